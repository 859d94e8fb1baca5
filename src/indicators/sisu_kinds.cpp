#include "indicators/sisu_kinds.h"

#include "core/rounding.h"
#include "indicators/eroc.h"
#include "indicators/hilbert_panes.h"
#include "indicators/kalman.h"
#include "indicators/macd.h"
#include "indicators/rci.h"
#include "indicators/rsi.h"
#include "indicators/stochastics.h"
#include "indicators/uosc.h"
#include "indicators/williams_r_vola.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

namespace {

// Stands in for the entries of the kinds whose indicators are not in the program yet.
int32_t EntryNotBuilt(const TSisuPaneArgs&) { return 0; }

struct TKindRow {
    const char* Name;
    const char* Label;
    const char* Key;
    TSisuEntry Entry;
    TSisuKindInfo Info;
};

constexpr int8_t kNone = -1;

// Row columns: periods (first element, count, shown only), level index, result slots, Kind.
constexpr TSisuKindInfo Periods(int8_t first, int8_t count, int8_t level,
                                int8_t s1 = kNone, int8_t s2 = kNone, int8_t s3 = kNone,
                                int8_t entryKind = 0) {
    return TSisuKindInfo{first, count, false, level, {s1, s2, s3}, entryKind};
}
constexpr TSisuKindInfo NoPeriods = {kNone, 0, false, kNone, {kNone, kNone, kNone}, 0};

// Kinds 1..31 in order.
const TKindRow KindRows[SisuKindCount] = {
    {"P/V･ﾚｼｵ", "PV", "PvRatio", EntryNotBuilt,
     Periods(63, 3, 11)},
    {"ｶｲﾘ率", "ｶｲ", "Kairi", EntryNotBuilt,
     Periods(60, 3, 12)},
    {"ﾎﾞﾘｭｰﾑ･ﾚｼｵ", "VR", "VR", EntryNotBuilt,
     Periods(57, 3, 13)},
    {"ﾜｺｰﾎﾞﾘｭｰﾑﾚｼｵ", "WVR", "WVR", EntryNotBuilt,
     Periods(57, 3, 14)},
    {"ｻｲｺﾛｼﾞｶﾙ", "ｻｲｺﾛ", "ｻｲｺﾛ", EntryNotBuilt,
     Periods(78, 1, 17)},
    {"ﾓﾒﾝﾀﾑ", "ﾓﾒﾝ", "MomentumSaishu/MomentumHojo", EntryNotBuilt,
     Periods(66, 3, 15)},
    {"RSI", "RSI", "RSI", DispSisuRSI,
     Periods(79, 3, 18, RsiSeries1Slot, RsiSeries2Slot, RsiSeries3Slot)},
    {"STC(slow)", "STC", "STC", DispSisuSTC,
     Periods(82, 3, 19, StcSeriesSlot1, StcSeriesSlot1 + 1, StcSeriesSlot1 + 2)},
    {"短/中期移動平均間ｶｲﾘ", "2IDO", "Kabu2IdoKairi", EntryNotBuilt,
     TSisuKindInfo{48, 6, true, 27, {kNone, kNone, kNone}, 0}},
    {"RCI", "RCI", "RCI", DispSisuRCI,
     Periods(85, 3, 22, RciSeries1Slot, RciSeries2Slot, RciSeries3Slot)},
    {"MACD", "MACD", "MACD", DispSisuMACD,
     Periods(93, 3, 25, MacdSeriesSlot, MacdSignalSeriesSlot, kNone, 11)},
    {"MACDｼｸﾞﾅﾙ", "MACDSig", "MACDSig", DispSisuMACD,
     Periods(93, 3, 25, MacdSeriesSlot, MacdSignalSeriesSlot, kNone, 12)},
    {"ｶﾙﾏﾝ平滑", "ｶﾙﾏﾝ", "Kalman", DispSisuKalman,
     Periods(99, 1, 20, KalmanSeriesSlot)},
    {"相対移動平均", "RIDO", "KabuSotaiIdo", EntryNotBuilt,
     Periods(77, 1, 28)},
    {"天底ﾚｼｵ", "天底", "Tenzoko", EntryNotBuilt,
     Periods(109, 1, kNone)},
    {"究極ｵｼﾚｰﾀｰ", "究極", "U-OSC", DispSisuUOSC,
     Periods(98, 1, 21, UoscSeriesSlot)},
    {"DMI1(+DI/-DI/ADX)", "ADX", "DMI_PDI/DMI_MDI/DMI_Adx", EntryNotBuilt,
     Periods(96, 1, 30, kNone, kNone, kNone, 1)},
    {"DMI2(DX,ADX,ADXR)", "ADXR", "DMI2", EntryNotBuilt,
     Periods(96, 1, 31, kNone, kNone, kNone, 2)},
    {"ｳｲﾘｱﾑ％R", "Wi%R", "WilliamsR", DispSisuWilliamsR,
     Periods(97, 1, 29, WilliamsRSeriesSlot)},
    {"ﾎﾞﾗﾃｲﾘﾃｲ", "ﾎﾞﾗﾃ", "Vola", DispSisuVola,
     Periods(40, 1, 6, VolaSeriesSlot)},
    {"各移動平均のﾓﾒﾝﾀﾑ(n日前比)", "ﾓﾒﾝ2", "Momentum2", EntryNotBuilt,
     Periods(69, 3, 16)},
    {"株価移動平均変化率", "IdoR", "IdoRate", EntryNotBuilt,
     Periods(31, 3, 5)},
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

TKindTexts MakeTexts(const char* TKindRow::*field) {
    TKindTexts texts{};
    for (int32_t k = 1; k <= SisuKindCount; ++k) texts[k] = KindRows[k - 1].*field;
    return texts;
}

TUserSisuPaneHook UserSisuPaneHook = nullptr;

}  // namespace

const TKindTexts SisuKindNames = MakeTexts(&TKindRow::Name);
const TKindTexts SisuKindLabels = MakeTexts(&TKindRow::Label);
const TKindTexts SisuKindKeys = MakeTexts(&TKindRow::Key);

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
    args.Kind = info.EntryKind;
    args.SisuDrawMode = use;
    args.PaneY = paneY;
    args.PaneNo = paneNo;
    args.IssueIndex = MainState.MeigaraIndex;
    int32_t* const periods[3] = {&args.Period1, &args.Period2, &args.Period3};
    TSisuSeries** const series[3] = {&args.Series1, &args.Series2, &args.Series3};
    for (int32_t k = 0; k < 3; ++k) {
        if (k < info.PeriodCount) {
            const int n = info.PeriodElement + k;
            *periods[k] = TSisuPeriodTable::IsSingleElement(n)
                              ? SafeRound(SisuPeriodTable.SingleAt(n))
                              : SisuPeriodTable.IntAt(n);
        }
        if (info.SeriesSlots[k] >= 0 && SisuSeriesTable != nullptr)
            *series[k] = &SisuSeriesSlot(info.SeriesSlots[k]);
    }
    return args;
}

TSisuEntry SisuKindEntry(int32_t kind) {
    if (kind < 1 || kind > SisuKindCount) return nullptr;
    return KindRows[kind - 1].Entry;
}

int32_t CallSisuEntry(int32_t kind, const TSisuPaneArgs& args) {
    if (kind < 1 || kind > SisuKindCount) return 0;
    if (kind >= FirstUserSisuKind && kind <= LastUserSisuKind)
        return DispUserSisuPane(kind - FirstUserSisuKind + 1, args);
    const TSisuEntry entry = KindRows[kind - 1].Entry;
    if (entry == nullptr) return 0;
    const int8_t entryKind = KindRows[kind - 1].Info.EntryKind;
    if (entryKind != 0) {
        TSisuPaneArgs shared = args;
        shared.Kind = entryKind;
        return entry(shared);
    }
    return entry(args);
}

void SetUserSisuPaneHook(TUserSisuPaneHook hook) { UserSisuPaneHook = hook; }

int32_t DispUserSisuPane(int32_t slot, const TSisuPaneArgs& args) {
    if (slot < 1 || slot > 5 || UserSisuPaneHook == nullptr) return 0;
    try {
        return UserSisuPaneHook(slot, args);
    } catch (...) {
        return 0;  // the user indicator ends where it failed; the redraw goes on
    }
}
