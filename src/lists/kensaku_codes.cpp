/*
 * Turns indicator codes into computed series, and works out which codes a macro's text needs
 * before it runs. CalcKensakuSisu sends a code to the movement charts, the risk indicator or the
 * pane kinds, on the program's own bars and series unless the target supplies others.
 * PrecalcMacroSisu finds the dated range, clears the composite, runs the dispatcher for the codes
 * in the text and then for the chart's kinds. The composite is divided and smoothed last, because
 * the compute calls add to it.
 */
#include "lists/kensaku_codes.h"

#include "chart/kagi_ashi.h"
#include "chart/neri_ashi.h"
#include "chart/risk_bands.h"
#include "chart/sinne_ashi.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "indicators/dekidaka_ido.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane.h"
#include "macro/chartlib/macro_precalc.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A reference, not a copy: a write through either name changes the same text.
ShortString<10>& KensakuBuyKeisu = SisuLowLevelText;
ShortString<10>& KensakuSellKeisu = SisuHighLevelText;

namespace {

// Codes inside the pane range that CalcKensakuSisu answers with 0 before it builds any arguments.
// PrecalcGroups still lists 15, so a macro naming 'SPTEN' yields that code but no computation.
bool IsSilentCode(int32_t code) {
    return code == 15 || (code >= FirstUserSisuKind && code <= LastUserSisuKind) || code == 31;
}

// Fills the series of one movement chart. Without bars or a table it does nothing, and the caller
// returns 0 either way.
void ComputeMoveChart(int32_t code, int32_t startDno, int32_t endDno, int32_t index,
                      const TKabukaDataBlock* bars, TSisuSeriesTable* table) {
    if (table == nullptr || bars == nullptr) return;
    switch (code) {
    case 101:
        DrawSinneAshi(startDno, endDno, bars, nullptr, nullptr, 1, 0, index,
                      table->Slot[SinneAshiSeriesSlot]);
        break;
    case 102:
        DrawKagiAshi(startDno, endDno, bars, nullptr, 1, 0, 0, table->Slot[KagiAshiSeriesSlot]);
        break;
    case 103:
        DrawNeriAshi(startDno, endDno, bars, nullptr, nullptr, 1, 0, table->Slot[NeriAshiSeriesSlot]);
        break;
    // The caller lets through only 101..104, so this branch is code 104.
    default: {
        TDekidakaIdoArgs args = DekidakaIdoGlobalArgs(startDno, endDno, KensakuModeCompute, nullptr);
        args.Bars = bars;
        args.IssueIndex = index;
        // Holds the addresses of the three pointer members so that the loop can set them: Series1
        // gets slot DekidakaIdoSeriesSlot1, Series3 the slot two further on.
        TSisuSeries** const series[3] = {&args.Series1, &args.Series2, &args.Series3};
        for (int32_t k = 0; k < 3; ++k) *series[k] = &table->Slot[DekidakaIdoSeriesSlot1 + k];
        DispDekidakaIdo(args);
    }
    }
}

}  // namespace

int32_t CalcKensakuSisu(int32_t index, int32_t code, uint8_t mode, int32_t startDno,
                        int32_t endDno, int32_t window, const TKensakuSisuTarget& target) {
    // Each member falls back separately, so a target that gives only Bars still writes into the
    // program's series table.
    const TKabukaDataBlock* bars = target.Bars != nullptr ? target.Bars : KabukaData;
    TSisuSeriesTable* table = target.Series != nullptr ? target.Series : SisuSeriesTable;
    if (code >= 101 && code <= 104) {
        ComputeMoveChart(code, startDno, endDno, index, bars, table);
        return 0;
    }
    // The mode plays no part here, and the 1 comes back even when a missing table or missing bars
    // meant nothing was computed.
    if (code == 30) {
        if (table != nullptr && bars != nullptr)
            DrawRiskSisu(startDno, endDno, bars, nullptr, true, index, table->Slot[RiskSeries1Slot],
                         table->Slot[RiskSeries1Slot + 1], table->Slot[RiskSeries1Slot + 2]);
        return 1;
    }
    if (code < 1 || code > SisuKindCount || IsSilentCode(code)) return 0;
    // The turn and level tests mark the indicator pane like the chart; a computation
    // alone, or one on a worker's own series, draws nothing.
    const bool draws = mode != KensakuModeCompute && target.Series == nullptr;
    // A null canvas is what keeps a compute-only or worker call from drawing.
    TCanvas* canvas = draws ? &MainState.SisuBox.Canvas() : nullptr;
    TSisuPaneArgs args = SisuKindArgs(code, startDno, endDno, mode, canvas);
    float outValue = 0;  // a worker's call keeps the rate of change's out value to itself
    if (target.Series != nullptr) {
        PointSisuKindSeries(args, code, *target.Series);
        // args keeps only the address, so outValue has to live until CallSisuEntry has returned.
        args.OutValue = &outValue;
    }
    args.Bars = bars;
    args.Window = window;
    args.IssueIndex = index;
    args.Levels = target.Levels;
    return CallSisuEntry(code, args);
}

namespace {

// Ties a set of keywords to one code. A group normally runs once, however many of its keywords the
// text holds.
struct TPrecalcGroup {
    int32_t Code;
    std::vector<const char*> Keywords;
    bool EachKeyword = false;  // every keyword present computes once more
};

// Tested in this order; quotes belong to the keywords, so 'MACD' misses 'MACDSIG'.
const std::vector<TPrecalcGroup>& PrecalcGroups() {
    // Built on the first call and kept. A keyword may stand in two groups: 'ADX' asks for both 17
    // and 18. The entries without quotes, such as SINNEASHIYO, match anywhere in the text, even
    // inside a longer word.
    static const std::vector<TPrecalcGroup> groups = {
        {104, {"'DEKIIDO1'", "'DEKIIDO2'", "'DEKIIDO3'", "'DK1'", "'DK2'", "'DK3'"}},
        {101, {"'SINNEASHI'", "SINNEASHIYO", "SINNEASHIIN"}, true},
        {102, {"'KAGIASHI'"}},
        {103, {"'NERIASHI'"}},
        {1, {"'PVRATIO1'", "'PVRATIO2'", "'PVRATIO3'", "'PV1'", "'PV2'", "'PV3'"}},
        {2, {"'KAIRI1'", "'KAIRI2'", "'KAIRI3'", "'KAI1'", "'KAI2'", "'KAI3'"}},
        {4, {"'WVR1'", "'WVR2'", "'WVR3'"}},
        {3, {"'VR1'", "'VR2'", "'VR3'"}},
        {5, {"'SAICO1'", "'SAICO2'", "'SAICO3'", "'SYCO1'", "'SYCO2'", "'SYCO3'"}},
        {6, {"'MO1'", "'MO2'"}},
        {7, {"'RSI1'", "'RSI2'", "'RSI3'"}},
        {8, {"'STC'", "'STCSLOW'", "'STCFAST'", "'STCSD'"}},
        {9, {"'KABU2IDOKAIRI'", "'IDOKAI'"}},
        {10, {"'RCI1'", "'RCI2'", "'RCI3'"}},
        {11, {"'MACD'"}},
        {12, {"'MACDSIG'"}},
        {13, {"'KALMAN'", "'KAL'"}},
        {14, {"'SOTAIIDO'"}},
        {15, {"'SPTEN'"}},
        {16, {"'OSC'"}},
        {17, {"'ADX'", "'DMI'", "'PDI'", "'MDI'"}},
        {18, {"'ADX'", "'ADXR'", "'DX'"}},
        {19, {"'WILLR'", "'WILLIAMSR'"}},
        {20, {"'VOLA'"}},
        {28, {"'EROC'"}},
        {29, {"'MACDOSC'"}},
        {30, {"'RISKSISU1'", "'RISKSISU2'", "'RISKSISU3'", "RISKSISUUP", "RISKSISUDN"}},
    };
    return groups;
}

// Gives both the number of chart kinds to add and the divisor of the composite, so the two stay in
// step; AshiKind 0 has its own setting.
int32_t SumSisuCount() {
    return Settings.AshiKind == 0 ? Settings.SimMaxDispSumSisu : Settings.SimShuashiMaxDispSumSisu;
}

// Each bar from start + k to end becomes the rounded mean of the k bars ending there; every
// other bar becomes 0.
void SmoothSumSisu(TSisuSeries& series, int32_t startDno, int32_t endDno, int32_t k) {
    // The means go into a separate buffer because each one reads unsmoothed bars; writing in place
    // would feed smoothed values into the bars that follow.
    std::vector<float> smoothed(SisuSeriesLast + 1, 0.0f);
    // With startDno 1 and k 5 the first mean is at bar 6, over bars 2..6, and bars 1..5 become 0.
    // Taking at least k keeps the lowest bar read at 1, and the upper limit keeps j inside the
    // buffer.
    for (int32_t j = std::max(startDno + k, k); j <= std::min(endDno, SisuSeriesLast); ++j) {
        double sum = 0;
        for (int32_t m = j - k + 1; m <= j; ++m) sum += series.Value[m];
        smoothed[j] = static_cast<float>(RoundHalfEven(sum / k));
    }
    std::copy(smoothed.begin(), smoothed.end(), series.Value);
}

}  // namespace

std::vector<int32_t> PrecalcMacroSisuCodes(const std::string& macroText) {
    // The keywords are upper case, so the text is raised first and a macro in small letters
    // matches too.
    const std::string text = Cp932Upper(macroText);
    std::vector<int32_t> codes;
    for (const TPrecalcGroup& group : PrecalcGroups()) {
        int32_t hits = 0;
        for (const char* keyword : group.Keywords)
            if (text.find(keyword) != std::string::npos) ++hits;
        if (hits == 0) continue;
        // hits counts the keywords found, not their occurrences. 'SINNEASHI' with SINNEASHIYO
        // gives 101 twice, while 'MO1' with 'MO2' gives 6 once.
        codes.insert(codes.end(), group.EachKeyword ? hits : 1, group.Code);
    }
    return codes;
}

void PrecalcMacroSisu(int32_t& result, int32_t index, int32_t window, const std::string& macroText) {
    // Without bars, result and the composite both keep their earlier values.
    if (KabukaData == nullptr || KabukaCount <= 0) return;
    const int32_t count = std::min(KabukaCount, MaxBarCount);
    // Bars count from 1. Only undated bars at the two ends are cut off; a gap in the middle stays
    // in the range. If no bar has a date, the walks stop at count and at 1.
    int32_t startDno = 1;
    while (startDno < count && KabukaData->Rec[startDno].Date.Empty()) ++startDno;
    int32_t endDno = count;
    while (endDno > 1 && KabukaData->Rec[endDno].Date.Empty()) --endDno;

    // The composite holds only what this call adds: repeated runs must not shrink it.
    if (SumSisuSeries != nullptr) SumSisuSeries->Clear();
    for (int32_t code : PrecalcMacroSisuCodes(macroText))
        result = CalcKensakuSisu(index, code, KensakuModeCompute, startDno, endDno, window);

    const int32_t n = SumSisuCount();
    // The quotes are part of the search, as with the group keywords. At most six kinds are run,
    // and a place whose kind is 0 is passed over.
    if (n > 0 && Cp932Upper(macroText).find("'SISUSUM'") != std::string::npos) {
        for (int32_t j = 1; j <= std::min(n, 6); ++j)
            if (Settings.SisuKinds[j] > 0)
                result = CalcKensakuSisu(index, Settings.SisuKinds[j], KensakuModeCompute,
                                         startDno, endDno, window);
    }
    if (SumSisuSeries == nullptr) return;
    if (n > 0)
        for (int32_t i = 1; i <= count; ++i) SumSisuSeries->Value[i] /= static_cast<float>(n);
    // Smoothing follows the division because it rounds: the rounding must act on the final scale.
    // A period of 0 leaves the divided values as they are.
    const int32_t k = SisuPeriodTable.SumSisuHeikatu;
    if (k > 0) SmoothSumSisu(*SumSisuSeries, startDno, endDno, k);
}

void InstallPrecalcMacroSisu() {
    // The result is not stored into the run state: its first word holds the trade flags.
    SetPrecalcMacroSisuEntry([](TMacroRunState&, int32_t index, int32_t, int32_t) {
        int32_t result = 0;
        // The text is read at each run, not at installation, so an edited macro is searched in its
        // current form.
        PrecalcMacroSisu(result, index, 0, JoinTextLines(MainState.MacroText.Lines));
    });
}
