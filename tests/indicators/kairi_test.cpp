/*
 * Drives the deviation, two-average deviation and rate-of-change entries and checks the numbers
 * and pixels they leave behind. A test sets closes or whole average series, writes periods to the
 * global SisuPeriodTable, builds arguments and calls an entry in one of its draw modes. Results
 * come back through global series such as KairiSeries1, the pane bitmap, OutValue or the return
 * code. The tables and series are global, so a second call within a test starts from what the
 * first one left.
 */
#include "indicators/kairi.h"

#include "indicators/sample_issue_render.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"

#include <gtest/gtest.h>

namespace {

class Kairi : public SisuPaneEnv {
protected:
    // Red is the low byte of a pixel. It must exceed 150 with both other channels under 90, which
    // lets anti-aliased edges through but not white or grey, whose channels are equally high.
    static bool RedTextBelow(int32_t y) {
        for (int x = 3; x < 200; ++x)
            for (int r = y; r < y + 24; ++r)
                if ((Pixel(x, r) & 0xFF) > 150 && ((Pixel(x, r) >> 8) & 0xFF) < 90 &&
                    ((Pixel(x, r) >> 16) & 0xFF) < 90)
                    return true;
        return false;
    }
    // Both ends are written; bars outside keep their value, so the zeros before `from` stand for
    // an average not yet formed.
    static void FillSeries(TSisuSeries& s, int32_t from, int32_t to, float v) {
        for (int32_t i = from; i <= to; ++i) s[i] = v;
    }
};

TEST_F(Kairi, SteadyPriceHoldsMinus100UntilTheAverageAndSmoothingFill) {
    SetCloses(std::vector<float>(40, 500.0f));
    TSisuPaneArgs a = Args(SisuDrawMacroFill, 1, 40);
    a.Period1 = 13;
    a.Series1 = KairiSeries1;
    SisuPeriodTable.KairiIdoHeikatu[0] = 3;
    DispSisuKairi(a);
    const TSisuSeries& s = *KairiSeries1;
    // Without a full 13-bar average the ratio is 0, and 0 x 100 - 100 = -100. Smoothing over 3
    // then takes ratios 0, 0, 1 at bar 13, giving 33.333 - 100, and 0, 1, 1 at bar 14; bar 15 is
    // the first with three ratios of 1.
    for (int32_t i = 1; i <= 12; ++i) EXPECT_EQ(-100.0f, s[i]) << i;
    EXPECT_NEAR(-66.667f, s[13], 1e-3);  // the zero ratios of bars 11 and 12 averaged in
    EXPECT_NEAR(-33.333f, s[14], 1e-3);
    for (int32_t i = 15; i <= 40; ++i) EXPECT_NEAR(0.0f, s[i], 1e-4) << i;
}

TEST_F(Kairi, DeviationIsHundredTimesCloseOverAverageLessHundred) {
    SetCloses({900.0f, 1100.0f, 1000.0f, 1000.0f});
    TSisuPaneArgs a = Args(SisuDrawMacroFill, 1, 4);
    a.Period1 = 2;
    a.Series1 = KairiSeries1;
    SisuPeriodTable.KairiIdoHeikatu[0] = 0;
    DispSisuKairi(a);
    EXPECT_FLOAT_EQ(10.0f, (*KairiSeries1)[2]);  // 1100 over the average 1000
    // The average of 1100 and 1000 is 1050, so about -4.762. Smoothing is 0, which keeps bar 2's
    // ratio out of it.
    EXPECT_NEAR(100 * (1000 / 1050.0) - 100, (*KairiSeries1)[3], 1e-4);

    a.Period1 = 0;
    a.SisuDrawMode = SisuDrawChart;
    EXPECT_EQ(0, DispSisuKairi(a));
    EXPECT_TRUE(RedTextBelow(208));
}

TEST_F(Kairi, OnlyTheFirstLineDrawsTheScaleWhenItSetsTheUnit) {
    std::vector<float> closes;
    // Blocks of nine bars at 500 and 540 keep the price off its average; a flat price would give
    // deviation 0 and make the last check of this test fail.
    for (int k = 0; k < 200; ++k) closes.push_back(500.0f + 40.0f * ((k / 9) % 2));
    SetCloses(closes);
    SisuPeriodTable.KairiIdoHeikatu[0] = SisuPeriodTable.KairiIdoHeikatu[2] = 3;
    auto scaleDrawn = [](int32_t p1, int32_t p3) {
        // A new scale bitmap for each call, with its image kept beforehand, so that the comparison
        // shows just what this one call drew.
        MainState.SisuMemoriBox = TBitmap(60, 400);
        const QImage blank = MainState.SisuMemoriBox.Image();
        TSisuPaneArgs a = SisuKindArgs(2, 1, 200, SisuDrawChart, &MainState.SisuBox.Canvas(), 200);
        a.Period1 = p1;
        a.Period2 = 0;
        a.Period3 = p3;
        DispSisuKairi(a);
        return MainState.SisuMemoriBox.Image() != blank;
    };
    EXPECT_TRUE(scaleDrawn(13, 0));
    EXPECT_FALSE(scaleDrawn(13, 25));  // line 3 set the unit first
    EXPECT_NE(0.0f, (*KairiSeries3)[150]);
}

TEST_F(Kairi, TwoAverageIndexTakesTheFirstPairOfAverages) {
    MainState.mnKabukaido = true;
    Settings.ChartKind = 0;
    SisuPeriodTable.KabukaIdoPeriod1 = 25;
    SisuPeriodTable.KabukaIdoPeriod2 = 13;
    SisuPeriodTable.KabukaIdoPeriod3 = 9;
    // The three levels tell the pairs apart: 110 over 100 gives 10, 110 over 50 gives 120. Each
    // average starts one bar after its period, so bar 26 is the first where averages 1 and 2 both
    // exist.
    FillSeries(*KabukaIdoSeries1, 26, 100, 110.0f);
    FillSeries(*KabukaIdoSeries2, 14, 100, 100.0f);
    FillSeries(*KabukaIdoSeries3, 10, 100, 50.0f);
    TSisuPaneArgs a = SisuKindArgs(9, 1, 100, SisuDrawPrecalc, nullptr);
    DispSisuKabu2IdoKairi(a);
    EXPECT_EQ(0.0f, (*Kabu2IdoKairiSeries)[25]);
    EXPECT_FLOAT_EQ(10.0f, (*Kabu2IdoKairiSeries)[26]);
    EXPECT_FLOAT_EQ(20.0f, (*SumSisuSeries)[26]);

    // Periods 1 and 3 only: X = average 1, Y = average 3.
    SisuPeriodTable.KabukaIdoPeriod2 = 0;
    a.SisuDrawMode = SisuDrawMacroFill;
    DispSisuKabu2IdoKairi(a);
    EXPECT_FLOAT_EQ(120.0f, (*Kabu2IdoKairiSeries)[50]);

    // Use 3 at bar EndDno - Window: the high level 100 is reached.
    SisuHighLevelText = "100";
    a.SisuDrawMode = SisuDrawLevelTest;
    // With Window 0 the tested bar is EndDno itself, bar 100, where the deviation is 120.
    a.Window = 0;
    EXPECT_EQ(2, DispSisuKabu2IdoKairi(a));

    a.SisuDrawMode = SisuDrawChart;
    a.Canvas = &MainState.SisuBox.Canvas();
    a.PaneY = 100;
    // Period 2 is already 0, so this leaves a single average and no pair to compare.
    SisuPeriodTable.KabukaIdoPeriod3 = 0;
    EXPECT_EQ(0, DispSisuKabu2IdoKairi(a));
    EXPECT_TRUE(RedTextBelow(108));
}

TEST_F(Kairi, RateOfChangeAndItsUnit) {
    MainState.mnKabukaido = true;
    Settings.ChartKind = 0;
    SisuPeriodTable.IdoRatePeriods[0] = 7;
    SisuPeriodTable.IdoRatePeriods[1] = 0;
    SisuPeriodTable.IdoRatePeriods[2] = 0;
    SisuPeriodTable.IdoRateHeikatu[0] = 2;
    // The average grows by 2 % a bar from bar 10 on; flat before.
    float m = 100.0f;
    for (int32_t i = 1; i <= 60; ++i) {
        if (i > 10) m *= 1.02f;
        (*KabukaIdoSeries1)[i] = m;
    }
    // No expectation below uses -1, so an entry that failed to write through OutValue would show.
    float out = -1.0f;
    TSisuPaneArgs a = SisuKindArgs(22, 1, 60, SisuDrawMacroFill, nullptr);
    a.OutValue = &out;
    DispSisuIdoRate(a);
    const TSisuSeries& s = *IdoRateSeries1;
    EXPECT_EQ(0.0f, s[10]);
    EXPECT_NEAR(1.0f, s[11], 1e-4);  // (0 + 2) / 2
    EXPECT_NEAR(2.0f, s[30], 1e-3);
    // The largest change 2 lies in the band above 1.5: u = F x 2 / 2, out u / F = 1.
    EXPECT_NEAR(1.0f, out, 1e-3);

    // A flat average keeps the starting unit: 2 on daily bars, 4 for an index (market 5).
    for (int32_t i = 1; i <= 60; ++i) (*KabukaIdoSeries1)[i] = 100.0f;
    DispSisuIdoRate(a);
    EXPECT_EQ(0.0f, s[30]);
    EXPECT_FLOAT_EQ(2.0f, out);
    MeigaraInfo->Rec[kIssue].Sijo = 5;
    a.IssueIndex = kIssue;
    DispSisuIdoRate(a);
    EXPECT_FLOAT_EQ(4.0f, out);

    a.Period1 = a.Period2 = a.Period3 = 0;
    a.SisuDrawMode = SisuDrawChart;
    a.Canvas = &MainState.SisuBox.Canvas();
    a.PaneY = 100;
    EXPECT_EQ(0, DispSisuIdoRate(a));
    EXPECT_TRUE(RedTextBelow(108));
}

TEST_F(Kairi, KindRowsPassThePriceAveragesAndTheOutValue) {
    const TSisuPaneArgs a = SisuKindArgs(22, 1, 100, SisuDrawChart, nullptr);
    // The entries write through these pointers, so a wrong row would put one line's values into
    // another line's series.
    EXPECT_EQ(KabukaIdoSeries1, a.IdoSeries[0]);
    EXPECT_EQ(KabukaIdoSeries3, a.IdoSeries[2]);
    EXPECT_EQ(&IdoRateOutValue, a.OutValue);
    EXPECT_EQ(IdoRateSeries2, a.Series2);
    EXPECT_EQ(KairiSeries3, SisuKindArgs(2, 1, 100, 0, nullptr).Series3);
}

// Adds nothing to its base; it gives the test its own suite, as googletest wants one fixture class
// per suite.
class KairiSampleIssue : public SampleIssueRender {};

// Each deviation line is computed from the caller's bars, whichever lines ran before it on
// the working copy and rescaled it for the issue's rights-off: line 1 drawn after lines 3
// and 2 (and after a line without a period) holds what it holds drawn alone.
TEST_F(KairiSampleIssue, EachLineStartsFromTheCallersBars) {
    const int32_t bars = LoadSampleIssue(true);
    ASSERT_GT(bars, 80);
    MainState.mnHeikatuKenri = false;
    SisuPeriodTable.IdoKind = 1;
    for (int32_t& m : SisuPeriodTable.KairiIdoHeikatu) m = 3;
    const auto line1 = [&](int32_t p2, int32_t p3) {
        SisuPeriodTable.KairiPeriods[0] = 13;
        SisuPeriodTable.KairiPeriods[1] = p2;
        SisuPeriodTable.KairiPeriods[2] = p3;
        CallSisuEntry(2, SisuKindArgs(2, 1, bars, SisuDrawMacroFill, nullptr));
        // The end pointer is one past the last bar, so bars 1 to `bars` are all compared, and
        // exactly.
        return std::vector<float>(&KairiSeries1->Value[1], &KairiSeries1->Value[bars] + 1);
    };
    const std::vector<float> alone = line1(0, 0);
    EXPECT_EQ(alone, line1(25, 5));
    EXPECT_EQ(alone, line1(0, 5));
    EXPECT_EQ(alone, line1(25, 0));
}

}  // namespace
