/*
 * Keeps one constant row per indicator pane kind and answers lookups by kind number from it.
 * SisuKindArgs turns a row and the current settings into an argument block, PointSisuKindSeries
 * can aim that block at another series table, and CallSisuEntry hands it to the row's function or,
 * for the user kinds, to the installed hook. Kind numbers start at 1 and rows at 0, so the lookups
 * check the range first and then subtract one. The hook pointer is the only state here that
 * changes after start-up.
 */
#include "indicators/sisu_kinds.h"

#include "core/rounding.h"
#include "indicators/dmi.h"
#include "indicators/eroc.h"
#include "indicators/hilbert_panes.h"
#include "indicators/kairi.h"
#include "indicators/kalman.h"
#include "indicators/macd.h"
#include "indicators/momentum.h"
#include "indicators/psycho.h"
#include "indicators/pv_ratio.h"
#include "indicators/rci.h"
#include "indicators/rsi.h"
#include "indicators/sotai_ido.h"
#include "indicators/stochastics.h"
#include "indicators/tenzoko_ratio.h"
#include "indicators/uosc.h"
#include "indicators/volume_ratio.h"
#include "indicators/williams_r_vola.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

namespace {

// A row carries no kind number: its position is the kind, so inserting or moving a row renumbers
// the kinds after it and breaks the user range 23..27. Too many rows fail to compile, but a
// missing one leaves null texts at the end of the table.
struct TKindRow {
    const char* Name;
    const char* Label;
    const char* Key;
    TSisuEntry Entry;
    TSisuKindInfo Info;
};

// Serves for an absent period element, level index and result slot alike; 0 can't, since it is a
// real index (the first user kind starts at period element 0).
constexpr int8_t kNone = -1;

// Row columns: periods (first element, count, shown only), level index, result slots, Kind.
constexpr TSisuKindInfo Periods(int8_t first, int8_t count, int8_t level,
                                int8_t s1 = kNone, int8_t s2 = kNone, int8_t s3 = kNone,
                                int8_t entryKind = 0) {
    // MoreSlots is left to its default of -1, so Series4 and Series5 stay null unless
    // WithMoreSlots fills them in.
    return TSisuKindInfo{first, count, false, level, {s1, s2, s3}, entryKind};
}
// A row whose entry fills two more result series (Series4, Series5).
constexpr TSisuKindInfo WithMoreSlots(TSisuKindInfo info, int8_t s4, int8_t s5) {
    info.MoreSlots[0] = s4;
    info.MoreSlots[1] = s5;
    return info;
}
// Used by kinds 30 and 31 and as the answer for an unknown kind. Its count of 0 keeps the period
// loop from ever using element -1.
constexpr TSisuKindInfo NoPeriods = {kNone, 0, false, kNone, {kNone, kNone, kNone}, 0};

// Kinds 1..31 in order.
const TKindRow KindRows[SisuKindCount] = {
    {"P/V･ﾚｼｵ", "PV", "PvRatio", DispSisuPvRatio,
     Periods(63, 3, 11, PvRatioSeriesSlot1, PvRatioSeriesSlot1 + 1, PvRatioSeriesSlot1 + 2)},
    {"ｶｲﾘ率", "ｶｲ", "Kairi", DispSisuKairi,
     Periods(60, 3, 12, KairiSeries1Slot, KairiSeries2Slot, KairiSeries3Slot)},
    {"ﾎﾞﾘｭｰﾑ･ﾚｼｵ", "VR", "VR", DispSisuVR,
     Periods(57, 3, 13, VrSeries1Slot, VrSeries2Slot, VrSeries3Slot)},
    {"ﾜｺｰﾎﾞﾘｭｰﾑﾚｼｵ", "WVR", "WVR", DispSisuWVR,
     Periods(57, 3, 14, WvrSeries1Slot, WvrSeries2Slot, WvrSeries3Slot)},
    {"ｻｲｺﾛｼﾞｶﾙ", "ｻｲｺﾛ", "ｻｲｺﾛ", DispSisuPsycho,
     Periods(78, 1, 17, PsychoSeriesSlot)},
    {"ﾓﾒﾝﾀﾑ", "ﾓﾒﾝ", "MomentumSaishu/MomentumHojo", DispSisuMomentum,
     Periods(66, 3, 15, MomentumSeries1Slot, MomentumSeries2Slot, kNone, 6)},
    {"RSI", "RSI", "RSI", DispSisuRSI,
     Periods(79, 3, 18, RsiSeries1Slot, RsiSeries2Slot, RsiSeries3Slot)},
    {"STC(slow)", "STC", "STC", DispSisuSTC,
     Periods(82, 3, 19, StcSeriesSlot1, StcSeriesSlot1 + 1, StcSeriesSlot1 + 2)},
    {"短/中期移動平均間ｶｲﾘ", "2IDO", "Kabu2IdoKairi", DispSisuKabu2IdoKairi,
     TSisuKindInfo{48, 6, true, 27, {Kabu2IdoKairiSeriesSlot, kNone, kNone}, 0}},
    {"RCI", "RCI", "RCI", DispSisuRCI,
     Periods(85, 3, 22, RciSeries1Slot, RciSeries2Slot, RciSeries3Slot)},
    {"MACD", "MACD", "MACD", DispSisuMACD,
     Periods(93, 3, 25, MacdSeriesSlot, MacdSignalSeriesSlot, kNone, 11)},
    {"MACDｼｸﾞﾅﾙ", "MACDSig", "MACDSig", DispSisuMACD,
     Periods(93, 3, 25, MacdSeriesSlot, MacdSignalSeriesSlot, kNone, 12)},
    {"ｶﾙﾏﾝ平滑", "ｶﾙﾏﾝ", "Kalman", DispSisuKalman,
     Periods(99, 1, 20, KalmanSeriesSlot)},
    {"相対移動平均", "RIDO", "KabuSotaiIdo", DispSisuKabuSotaiIdo,
     Periods(77, 1, 28, KabuSotaiIdoSeriesSlot)},
    {"天底ﾚｼｵ", "天底", "Tenzoko", DispSisuTenzokoEntry,
     Periods(109, 1, kNone, TenzokoRateSeriesSlot)},
    {"究極ｵｼﾚｰﾀｰ", "究極", "U-OSC", DispSisuUOSC,
     Periods(98, 1, 21, UoscSeriesSlot)},
    {"DMI1(+DI/-DI/ADX)", "ADX", "DMI_PDI/DMI_MDI/DMI_Adx", DispSisuDMI,
     WithMoreSlots(Periods(96, 1, 30, DmiPlusDiSeriesSlot, DmiMinusDiSeriesSlot, DmiDxSeriesSlot, 1),
                   DmiAdxSeriesSlot, DmiAdxrSeriesSlot)},
    {"DMI2(DX,ADX,ADXR)", "ADXR", "DMI2", DispSisuDMI,
     WithMoreSlots(Periods(96, 1, 31, DmiPlusDiSeriesSlot, DmiMinusDiSeriesSlot, DmiDxSeriesSlot, 2),
                   DmiAdxSeriesSlot, DmiAdxrSeriesSlot)},
    {"ｳｲﾘｱﾑ％R", "Wi%R", "WilliamsR", DispSisuWilliamsR,
     Periods(97, 1, 29, WilliamsRSeriesSlot)},
    {"ﾎﾞﾗﾃｲﾘﾃｲ", "ﾎﾞﾗﾃ", "Vola", DispSisuVola,
     Periods(40, 1, 6, VolaSeriesSlot)},
    {"各移動平均のﾓﾒﾝﾀﾑ(n日前比)", "ﾓﾒﾝ2", "Momentum2", DispSisuMomentum2,
     Periods(69, 3, 16, MaMomentumSeries1Slot, MaMomentumSeries2Slot, MaMomentumSeries3Slot)},
    {"株価移動平均変化率", "IdoR", "IdoRate", DispSisuIdoRate,
     Periods(31, 3, 5, IdoRateSeries1Slot, IdoRateSeries2Slot, IdoRateSeries3Slot)},
    {"ユーザー定義指数１", "UserA", "UserSisuA", nullptr,
     Periods(0, 3, 0)},
    {"ユーザー定義指数２", "UserB", "UserSisuB", nullptr,
     Periods(3, 3, 1)},
    {"ユーザー定義指数３", "UserC", "UserSisuC", nullptr,
     Periods(6, 3, 2)},
    {"ユーザー定義指数４", "UserD", "UserSisuD", nullptr,
     Periods(9, 3, 3)},
    {"ユーザー定義指数５", "UserE", "UserSisuE", nullptr,
     Periods(12, 3, 4)},
    {"E-ROC", "E-ROC", "E-ROC", DispSisuEROC,
     Periods(91, 2, 23, ERocSeriesSlot)},
    {"MACDﾋｽﾄｸﾞﾗﾑ", "Macdﾋｽﾄ", "Macdﾋｽﾄ", DispSisuMacdHist,
     Periods(88, 3, 26, MacdHistSeriesSlot, kNone, kNone, 29)},
    // Kinds 30 and 31 write the scratch series the caller passes.
    {"正弦波ｲﾝｼﾞｹｰﾀｰ", "正弦波", "正弦波", DispSisuSineWave,
     NoPeriods},
    {"ﾋﾙﾍﾞﾙﾄ･ｵｼﾚｰﾀｰ", "ﾋﾙﾍﾞﾙﾄ", "ﾋﾙﾍﾞﾙﾄ", DispSisuHilbert,
     NoPeriods},
};

using TKindTexts = TRangeArray<ShortString<30>, 1, 31>;

// The member pointer picks the column to copy. The result is indexed from 1, so texts[1] comes
// from KindRows[0].
TKindTexts MakeTexts(const char* TKindRow::*field) {
    TKindTexts texts{};
    for (int32_t k = 1; k <= SisuKindCount; ++k) texts[k] = KindRows[k - 1].*field;
    return texts;
}

// Null until SetUserSisuPaneHook is called; user panes give 0 until then.
TUserSisuPaneHook UserSisuPaneHook = nullptr;

}  // namespace

const TKindTexts SisuKindNames = MakeTexts(&TKindRow::Name);
const TKindTexts SisuKindLabels = MakeTexts(&TKindRow::Label);
const TKindTexts SisuKindKeys = MakeTexts(&TKindRow::Key);

// The reference stays valid for the whole run, as both the rows and the empty fallback row have
// static storage.
const TSisuKindInfo& SisuKindInfo(int32_t kind) {
    static const TSisuKindInfo none = NoPeriods;
    if (kind < 1 || kind > SisuKindCount) return none;
    return KindRows[kind - 1].Info;
}

TSisuPaneArgs SisuKindArgs(int32_t kind, int32_t startDno, int32_t endDno, uint8_t use,
                           TCanvas* canvas, int32_t paneY, int32_t paneNo) {
    const TSisuKindInfo& info = SisuKindInfo(kind);
    TSisuPaneArgs args;
    args.StartDno = startDno;
    args.EndDno = endDno;
    args.Bars = KabukaData;
    args.Canvas = canvas;
    // This is the entry's own mode, not the pane kind: kind 18 gives 2, and kinds whose row has 0
    // leave it at 0.
    args.Kind = info.EntryKind;
    args.SisuDrawMode = use;
    args.PaneY = paneY;
    args.PaneNo = paneNo;
    args.IssueIndex = MainState.MeigaraIndex;
    int32_t* const periods[3] = {&args.Period1, &args.Period2, &args.Period3};
    // The cap matters for kind 9, whose row names six elements from 48: only 48, 49 and 50 reach
    // the arguments, the other three being for the dialog. With fewer than three periods, the
    // remaining fields keep their defaults.
    for (int32_t k = 0; k < info.PeriodCount && k < 3; ++k) {
        // Single elements must be read through SingleAt and rounded, the others through IntAt; the
        // element number decides which.
        const int n = info.PeriodElement + k;
        *periods[k] = TSisuPeriodTable::IsSingleElement(n) ? SafeRound(SisuPeriodTable.SingleAt(n))
                                                           : SisuPeriodTable.IntAt(n);
    }
    // Without a table the series pointers keep the defaults of TSisuPaneArgs.
    if (SisuSeriesTable != nullptr) PointSisuKindSeries(args, kind, *SisuSeriesTable);
    args.OutValue = &IdoRateOutValue;
    return args;
}

// Every series pointer is overwritten, with null where the row has no slot. A caller with its own
// series, as kinds 30 and 31 need, must therefore set them after this call and after SisuKindArgs.
// The table must outlive the arguments, which only point into it. OutValue isn't changed.
void PointSisuKindSeries(TSisuPaneArgs& args, int32_t kind, TSisuSeriesTable& table) {
    const TSisuKindInfo& info = SisuKindInfo(kind);
    auto slot = [&table](int8_t n) { return n >= 0 ? &table.Slot[n] : nullptr; };
    args.Series1 = slot(info.SeriesSlots[0]);
    args.Series2 = slot(info.SeriesSlots[1]);
    args.Series3 = slot(info.SeriesSlots[2]);
    // Beyond the common block.
    args.Series4 = slot(info.MoreSlots[0]);
    args.Series5 = slot(info.MoreSlots[1]);
    // Set for every kind, whatever its row says, from three consecutive slots.
    for (int32_t k = 0; k < 3; ++k) args.IdoSeries[k] = &table.Slot[KabukaIdoSeriesSlot1 + k];
}

TSisuEntry SisuKindEntry(int32_t kind) {
    if (kind < 1 || kind > SisuKindCount) return nullptr;
    return KindRows[kind - 1].Entry;
}

int32_t CallSisuEntry(int32_t kind, const TSisuPaneArgs& args) {
    if (kind < 1 || kind > SisuKindCount) return 0;
    // Must come before the null test below, because the user rows have a null entry and would end
    // there with 0. Kind 25, for example, becomes slot 25 - 23 + 1 = 3.
    if (kind >= FirstUserSisuKind && kind <= LastUserSisuKind)
        return DispUserSisuPane(kind - FirstUserSisuKind + 1, args);
    const TSisuEntry entry = KindRows[kind - 1].Entry;
    if (entry == nullptr) return 0;
    const int8_t entryKind = KindRows[kind - 1].Info.EntryKind;
    if (entryKind != 0) {
        // The caller's block is const, so Kind is set in a copy; the copied series pointers still
        // lead to the caller's series, where the results arrive. With an entry kind of 0 the
        // caller's own Kind passes through untouched.
        TSisuPaneArgs shared = args;
        shared.Kind = entryKind;
        return entry(shared);
    }
    return entry(args);
}

// Replaces the previous hook; passing null makes the user panes empty again.
void SetUserSisuPaneHook(TUserSisuPaneHook hook) { UserSisuPaneHook = hook; }

// Checks the slot itself because it can be called directly, not just through CallSisuEntry. A
// result of 0 doesn't tell a bad slot, a missing hook and a failed indicator apart.
int32_t DispUserSisuPane(int32_t slot, const TSisuPaneArgs& args) {
    if (slot < 1 || slot > 5 || UserSisuPaneHook == nullptr) return 0;
    try {
        return UserSisuPaneHook(slot, args);
    } catch (...) {
        return 0;  // the user indicator ends where it failed; the redraw goes on
    }
}
