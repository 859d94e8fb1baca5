#include "indicators/pv_ratio.h"

#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"
#include "indicators/sisu_work_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

class PvRatio : public SisuPaneEnv {
protected:
    static void SetBars(const std::vector<float>& closes, const std::vector<float>& volumes) {
        SetCloses(closes);
        for (size_t k = 0; k < volumes.size(); ++k) KabukaData->Rec[k + 1].Dekidaka = volumes[k];
    }
    static TSisuPaneArgs PvArgs(uint8_t use, int32_t end, int32_t p1, int32_t p2, int32_t p3) {
        TSisuPaneArgs a = SisuKindArgs(1, 1, end, use, &MainState.SisuBox.Canvas(), 200);
        a.Period1 = p1;
        a.Period2 = p2;
        a.Period3 = p3;
        return a;
    }
    // The deviation of the close from the volume-weighted average, in per mille.
    static double Dev(double close, double spv, double sv) {
        return (close - spv / sv) / (spv / sv) * 1000;
    }
};

TEST_F(PvRatio, CumulativeWarmUpThenWindowOfCountedBars) {
    SetBars({100, 110, 120, 130, 125, 0, 140}, {10, 20, 30, 40, 0, 5, 10});
    DispSisuPvRatio(PvArgs(SisuDrawMacroFill, 7, 3, 0, 0));
    const TSisuSeries& s = *PvRatioSeries1;
    // Warm-up over bars 1..3, the average cumulative from bar 1.
    double p = 0;
    EXPECT_EQ(0.0f, s[1]);  // deviation 0 keeps the previous value
    p = p + (Dev(110, 3200, 30) - p) * 0.2;
    EXPECT_NEAR(p, s[2], 1e-3);
    p = p + (Dev(120, 6800, 60) - p) * 0.2;
    EXPECT_NEAR(p, s[3], 1e-3);
    // Bar 4: the window of bars 2..4.
    p = p + (Dev(130, 2200 + 3600 + 5200, 20 + 30 + 40) - p) * 0.2;
    EXPECT_NEAR(p, s[4], 1e-3);
    // Bar 5 has no volume: it takes bar 4's 40.
    p = p + (Dev(125, 3600 + 5200 + 40 * 125, 30 + 40 + 40) - p) * 0.2;
    EXPECT_NEAR(p, s[5], 1e-3);
    // Bar 6 has no close: its deviation is -1000. It is not counted, yet its volume stays in
    // the sums: bar 7's window runs back over it to bar 4, its third counted bar.
    p = p + (-1000 - p) * 0.2;
    EXPECT_NEAR(p, s[6], 1e-3);
    p = p + (Dev(140, 5200 + 40 * 125 + 0 + 1400, 40 + 40 + 5 + 10) - p) * 0.2;
    EXPECT_NEAR(p, s[7], 1e-3);
    // Only P1 set: the other lines stay empty.
    for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(0.0f, (*PvRatioSeries2)[i]);
}

TEST_F(PvRatio, CompositeAndPeriodMessage) {
    std::vector<float> closes, volumes;
    for (int k = 0; k < 80; ++k) {
        closes.push_back(500.0f + 20.0f * ((k / 5) % 2));
        volumes.push_back(1000.0f + k);
    }
    SetBars(closes, volumes);
    DispSisuPvRatio(PvArgs(SisuDrawPrecalc, 80, 0, 5, 0));
    for (int32_t i : {20, 50, 80})
        EXPECT_FLOAT_EQ(2.0f * (*PvRatioSeries2)[i], (*SumSisuSeries)[i]) << i;

    EXPECT_EQ(0, DispSisuPvRatio(PvArgs(SisuDrawChart, 80, 0, 0, 0)));
    bool red = false;
    for (int x = 3; x < 200; ++x)
        for (int y = 208; y < 230; ++y) red = red || (Pixel(x, y) & 0xFF) > 150;
    EXPECT_TRUE(red);
}

TEST_F(PvRatio, RowsFollowTheUpsideDownChart) {
    std::vector<float> closes, volumes;
    for (int k = 0; k < 120; ++k) {
        closes.push_back(k < 60 ? 500.0f : 560.0f);  // a step up: positive values after it
        volumes.push_back(1000.0f);
    }
    SetBars(closes, volumes);
    SetSettingColor(58, RGB(0, 210, 0));
    auto rowsWithLine = [](bool above) {
        int n = 0;
        for (int x = 0; x < 400; ++x)
            for (int y = above ? 0 : 201; y < (above ? 199 : 400); ++y)
                n += Pixel(x, y) == RGB(0, 210, 0);
        return n;
    };
    DispSisuPvRatio(PvArgs(SisuDrawChart, 120, 10, 0, 0));
    EXPECT_GT(rowsWithLine(true), 0);
    EXPECT_EQ(0, rowsWithLine(false));
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    Settings.ReverseChartFlag = true;
    DispSisuPvRatio(PvArgs(SisuDrawChart, 120, 10, 0, 0));
    EXPECT_EQ(0, rowsWithLine(true));
    EXPECT_GT(rowsWithLine(false), 0);
}



// The pane computes its lines one after the other on one working copy, refreshed before a
// line only when the line before it changed it (a rescale or a volume filled in): each line
// must come out as from the caller's bars.
TEST_F(PvRatio, EachLineOfThePaneComputesFromTheCallersBars) {
    auto expected = std::make_unique<TSisuSeries>();
    for (const bool mark : {true, false}) {
        for (const bool holes : {true, false}) {
            SCOPED_TRACE(testing::Message() << (mark ? "rights-off" : "none") << ", "
                                            << (holes ? "holes" : "no holes"));
            RandomPaneBars(mark ? std::initializer_list<int32_t>{150} : std::initializer_list<int32_t>{}, holes);
            TSisuPaneArgs a = PvArgs(SisuDrawMacroFill, 300, 10, 21, 5);
            a.IssueIndex = kIssue;
            DispSisuPvRatio(a);
            const int32_t periods[3] = {10, 21, 5};
            TSisuSeries* const series[3] = {a.Series1, a.Series2, a.Series3};
            for (int32_t k = 0; k < 3; ++k) {
                TSisuWorkCopy copy(*KabukaData);
                const TPvRatioRange range = CalcSisuPvRatio(a, copy.Bars(), periods[k], *expected);
                EXPECT_EQ(mark || holes, range.CopyChanged);
                int32_t differ = 0;
                for (int32_t i = 0; i <= 300; ++i)
                    differ += expected->Value[i] != series[k]->Value[i];
                EXPECT_EQ(0, differ) << "line " << k + 1;
            }
        }
    }
}

}  // namespace
