/*
 * Runs the indicator dispatcher CalcKensakuSisu by code and mode, and PrecalcMacroSisu, which
 * finds indicator keywords in a macro text and computes their series beforehand. Both work on
 * global state: the bars in KabukaData, the periods in SisuPeriodTable, the level texts and the
 * shared series, so the fixture sets these before each test. The dispatcher fills the series first
 * and then compares the last bar with the levels, answering 1 for buy, 2 for sell and 0 for
 * neither. A call that carries a target uses its own bars, series and levels instead of the
 * globals.
 */
#include "lists/kensaku_codes.h"

#include "indicators/sisu_pane_env.h"
#include "macro/chartlib/macro_precalc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 60 rising bars with volume, RSI and RCI over 9 bars.
class KensakuCodesTest : public SisuGlobalsTest {
protected:
    // Closes run from 1000 to 1590 in steps of 10. Having no falling bar is what puts RSI and RCI
    // at 100. Only the first of the three periods is set; the other two stay 0.
    void SetUp() override {
        SisuGlobalsTest::SetUp();
        std::vector<float> closes;
        for (int32_t i = 0; i < 60; ++i) closes.push_back(1000.0f + 10 * static_cast<float>(i));
        SetCloses(closes);
        KabukaCount = 60;
        for (int k = 0; k < 3; ++k) {
            SisuPeriodTable.RsiPeriods[k] = k == 0 ? 9 : 0;
            SisuPeriodTable.RciPeriods[k] = k == 0 ? 9 : 0;
        }
        SisuPeriodTable.SumSisuHeikatu = 0;
        MainState.SisuBox.SetSize(400, 400);
    }
    void TearDown() override {
        KabukaCount = 0;
        SisuGlobalsTest::TearDown();
    }
};

}  // namespace

TEST_F(KensakuCodesTest, CodesWithoutAnIndicatorAndTheRiskIndicator) {
    for (uint8_t mode : {KensakuModeTurn, KensakuModeLevel, KensakuModeCompute}) {
        for (int32_t code : {15, 23, 25, 27, 31, 0, 32, 100, 105, -1})
            EXPECT_EQ(0, CalcKensakuSisu(kIssue, code, mode, 1, 60, 0)) << code << " mode " << int(mode);
        // Code 30 gives 1 in each of the three modes, unlike the codes above.
        EXPECT_EQ(1, CalcKensakuSisu(kIssue, 30, mode, 1, 60, 0)) << int(mode);
    }
}

TEST_F(KensakuCodesTest, VolumeAveragesAlwaysComputeOnly) {
    MainState.mnDispDekidaka = true;
    SisuPeriodTable.DekidakaIdoPeriod1 = 5;
    // Cleared first, so that the 1000 found below can only come from this call. The answer is 0
    // even in level mode, because this code has no level test.
    DekidakaIdoSeries1->Clear();
    EXPECT_EQ(0, CalcKensakuSisu(kIssue, 104, KensakuModeLevel, 1, 60, 0));
    EXPECT_FLOAT_EQ(1000, (*DekidakaIdoSeries1)[60]);
}

TEST_F(KensakuCodesTest, LevelTestOfTheRowThresholds) {
    // RSI of rising closes is 100: at or below a buy of 100, at or above a sell of 0.
    KensakuBuyKeisu = "100";
    // An empty text switches its side off: with no sell level, the RSI of 100 is compared only
    // with the buy level.
    KensakuSellKeisu = "";
    EXPECT_EQ(1, CalcKensakuSisu(kIssue, 7, KensakuModeLevel, 1, 60, 0));
    KensakuBuyKeisu = "";
    KensakuSellKeisu = "0";
    EXPECT_EQ(2, CalcKensakuSisu(kIssue, 7, KensakuModeLevel, 1, 60, 0));
    // The same dispatcher answers DispSisuByKind's callers: the level texts are shared.
    EXPECT_EQ(&KensakuBuyKeisu, &SisuLowLevelText);
}

TEST(KensakuPrecalcCodes, KeywordsNameTheirCodes) {
    // Names match as a whole and without regard to case: 'MACDSIG' does not also give the 11 of
    // 'MACD', and 'dx' is found. 'ADX' brings 18 along with 17. Repeated keywords give repeated
    // codes, as the three 101 show.
    const struct {
        const char* Text;
        std::vector<int32_t> Codes;
    } cases[] = {
        {"x := Ref('Kabu2IdoKairi', 1);", {9}},
        {"if RiskSisuUp(1, 5) then", {30}},
        {"Ref('dx', 1)", {18}},
        {"Ref('ADX', 1)", {17, 18}},
        {"'MACDSIG' 'WVR1'", {4, 12}},
        {"'MACD'", {11}},
        {"SinneAshiYo SinneAshiIn 'SINNEASHI'", {101, 101, 101}},
        {"'DK2' 'SPTEN' 'EROC'", {104, 15, 28}},
        {"x := close + 1;", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Codes, PrecalcMacroSisuCodes(c.Text)) << c.Text;
}

TEST_F(KensakuCodesTest, CompositeIsTheSameOnEveryRun) {
    Settings.AshiKind = 0;
    Settings.SimMaxDispSumSisu = 3;
    Settings.SisuKinds[1] = 10;
    Settings.SisuKinds[2] = 7;
    // The third pane has no indicator but still counts in the divisor: (100 + 50) / 3 = 50.
    Settings.SisuKinds[3] = 0;
    int32_t result = 0;
    PrecalcMacroSisu(result, kIssue, 0, "x := Ref('SISUSUM', 0);");
    // A copy is needed because the second run writes into the same series. Sums added onto old
    // values would make the two differ.
    const TSisuSeries first = *SumSisuSeries;
    // RCI 100 and RSI 100 (centred 50) over three panes.
    EXPECT_FLOAT_EQ((100.0f + 50.0f) / 3.0f, first.Value[60]);
    PrecalcMacroSisu(result, kIssue, 0, "x := Ref('SISUSUM', 0);");
    EXPECT_EQ(0, std::memcmp(first.Value, SumSisuSeries->Value, sizeof first.Value));

    // Smoothing over more bars than are dated leaves nothing.
    SisuPeriodTable.SumSisuHeikatu = 61;
    PrecalcMacroSisu(result, kIssue, 0, "'SISUSUM'");
    for (int32_t i = 0; i <= SisuSeriesLast; ++i) ASSERT_EQ(0, SumSisuSeries->Value[i]) << i;
}

TEST_F(KensakuCodesTest, InstalledHookLeavesTheRunStateAlone) {
    InstallPrecalcMacroSisu();
    MainState.MacroText.Lines = {"'SISUSUM'"};
    TMacroRunState state;
    state.MacroTradeFlags = 3;
    CallPrecalcMacroSisu(state, kIssue, 1, 60);
    EXPECT_EQ(3u, state.MacroTradeFlags);
    // The entry is global and would otherwise stay installed for later tests.
    SetPrecalcMacroSisuEntry(nullptr);
}

TEST_F(KensakuCodesTest, WorkerCallsUseTheirOwnLevelsBarsAndSeries) {
    // The program's texts would say sell; the call's own levels say buy.
    KensakuBuyKeisu = "";
    KensakuSellKeisu = "0";
    std::unique_ptr<TSisuSeriesTable> table(new TSisuSeriesTable());
    std::unique_ptr<TKabukaDataBlock> bars(new TKabukaDataBlock(*KabukaData));
    TKensakuSisuTarget target;
    target.Bars = bars.get();
    target.Series = table.get();
    const TSisuLevels buy = ParseSisuLevels("100", "");
    target.Levels = &buy;
    RsiSeries1->Clear();
    EXPECT_EQ(1, CalcKensakuSisu(kIssue, 7, KensakuModeLevel, 1, 60, 0, target));
    EXPECT_EQ("0", KensakuSellKeisu.Str());
    // The worker's series took the values; the program's stayed empty.
    EXPECT_FLOAT_EQ(100, table->Slot[RsiSeries1 - SisuSeriesTable->Slot].Value[60]);
    EXPECT_FLOAT_EQ(0, (*RsiSeries1)[60]);
    // Falling bars in the worker's block only: the call reads them, not KabukaData.
    for (int32_t i = 1; i <= 60; ++i) bars->Rec[i].Close = 2000.0f - 10 * static_cast<float>(i);
    const TSisuLevels sell = ParseSisuLevels("", "1");
    target.Levels = &sell;
    EXPECT_EQ(0, CalcKensakuSisu(kIssue, 7, KensakuModeLevel, 1, 60, 0, target));
    const TSisuLevels none = ParseSisuLevels("", "");
    target.Levels = &none;
    EXPECT_EQ(0, CalcKensakuSisu(kIssue, 7, KensakuModeLevel, 1, 60, 0, target));
}
