#include "indicators/rsi.h"

#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class Rsi : public SisuPaneEnv {
protected:
    TSisuPaneArgs RsiArgs(uint8_t use, int32_t endDno, int32_t p1, int32_t p2 = 0) {
        TSisuPaneArgs a = Args(use, 1, endDno);
        a.Period1 = p1;
        a.Period2 = p2;
        a.Series1 = RsiSeries1;
        a.Series2 = RsiSeries2;
        a.Series3 = RsiSeries3;
        return a;
    }
};

TEST_F(Rsi, SimpleSumsOfTheUpAndDownChanges) {
    // Changes from bar 2: +2 -1 +3 0 -1 +4 +3 -2 0. Period 3: 100 x up / (up + down) over the
    // last three changes, from bar n + 3 = 6.
    SetCloses({100, 102, 101, 104, 104, 103, 107, 110, 108, 108});
    DispSisuRSI(RsiArgs(SisuDrawSeriesFill, 10, 3));
    const float expected[] = {0, 0, 0, 0, 0, 0, 75, 80, 87.5f, 700.0f / 9, 60};
    for (int32_t i = 1; i <= 10; ++i) EXPECT_FLOAT_EQ(expected[i], (*RsiSeries1)[i]) << i;
}

TEST_F(Rsi, WarmUpFlatWindowsAndShortIssuesStayZero) {
    std::vector<float> closes;
    for (int32_t i = 0; i < 30; ++i) closes.push_back(i % 3 == 0 ? 500.0f + i : 480.0f);
    closes.resize(60, 600);  // unchanged closes from bar 31 on
    SetCloses(closes);
    DispSisuRSI(RsiArgs(SisuDrawSeriesFill, 60, 14));
    for (int32_t i = 1; i <= 16; ++i) EXPECT_EQ(0, (*RsiSeries1)[i]) << i;
    EXPECT_GT((*RsiSeries1)[17], 0);
    EXPECT_EQ(100, (*RsiSeries1)[44]);  // the rise to 600 at bar 31 is the window's only change
    EXPECT_EQ(0, (*RsiSeries1)[45]);    // 14 unchanged closes: 0, not 50
    EXPECT_EQ(0, (*RsiSeries1)[60]);

    RsiSeries2->Value[5] = 7;  // a period not below EndDno leaves an all-zero series
    DispSisuRSI(RsiArgs(SisuDrawSeriesFill, 10, 3, 10));
    EXPECT_EQ(0, (*RsiSeries2)[5]);
}

TEST_F(Rsi, LevelTestAtEndDnoAndTheCompositeOnEveryComputedBar) {
    // Falling closes: RSI 0 at the end, rising once in the window: 100 x 1 / 15.
    std::vector<float> closes;
    for (int32_t i = 0; i < 30; ++i) closes.push_back(1000.0f - 5 * i);
    closes[29] = closes[28] + 1;
    SetCloses(closes);
    const float last = 100.0f * 1 / (1 + 13 * 5);
    SisuLowLevelText = "30";
    EXPECT_EQ(1, DispSisuRSI(RsiArgs(SisuDrawLevelTest, 30, 14)));
    EXPECT_FLOAT_EQ(last, (*RsiSeries1)[30]);
    SisuLowLevelText = "1";
    EXPECT_EQ(0, DispSisuRSI(RsiArgs(SisuDrawLevelTest, 30, 14)));
    SisuLowLevelText = "";
    SisuHighLevelText = "1";
    EXPECT_EQ(2, DispSisuRSI(RsiArgs(SisuDrawLevelTest, 30, 14)));

    // Window 5: bar 25 alone is tested and the calculation stops after it.
    SisuHighLevelText = "";
    SisuLowLevelText = "0";
    TSisuPaneArgs a = RsiArgs(SisuDrawLevelTest, 30, 14);
    a.Window = 5;
    EXPECT_EQ(1, DispSisuRSI(a));
    EXPECT_EQ(0, (*RsiSeries1)[26]);

    // Use 4 adds value - 50 on every bar with a close, -50 where there is no value yet;
    // a bar with close 0 is skipped.
    KabukaData->Rec[3].Close = 0;
    DispSisuRSI(RsiArgs(SisuDrawPrecalc, 30, 14));
    EXPECT_FLOAT_EQ(-50, (*SumSisuSeries)[1]);
    EXPECT_EQ(0, (*SumSisuSeries)[3]);
    EXPECT_FLOAT_EQ(last - 50, (*SumSisuSeries)[30]);
    SumSisuSeries->Clear();
    DispSisuRSI(RsiArgs(SisuDrawSeriesFill, 30, 14));
    EXPECT_EQ(0, (*SumSisuSeries)[30]);
}

TEST_F(Rsi, LinesAreDrawnOnTheZeroToHundredScaleOrTheMessageShown) {
    SetSettingColor(58, RGB(0, 200, 0));
    SetSettingColor(59, RGB(200, 0, 200));
    std::vector<float> closes;
    for (int32_t i = 0; i < 100; ++i) closes.push_back(1000.0f + 3 * i);  // RSI 100 from bar 6
    SetCloses(closes);
    // PaneY 200, unit 50: 0 lies at 300, 100 at 100 (one unit is 100 / 200 pixels).
    DispSisuRSI(RsiArgs(SisuDrawChart, 100, 3, 5));
    EXPECT_EQ(RGB(200, 0, 200), Pixel(60, 100));  // line 2 drawn last over line 1
    EXPECT_EQ(RGB(200, 0, 200), Pixel(4, 300));   // on the zero row before the first value

    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    Settings.ReverseChartFlag = true;
    DispSisuRSI(RsiArgs(SisuDrawChart, 100, 3));
    EXPECT_EQ(RGB(0, 200, 0), Pixel(60, 300));
    EXPECT_EQ(RGB(0, 200, 0), Pixel(4, 100));

    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    DispSisuRSI(RsiArgs(SisuDrawChart, 100, 0));
    EXPECT_TRUE(ColourInRows(clRed, 200, 230)) << "period message at PaneY";
}

}  // namespace
