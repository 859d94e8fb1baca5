#include "indicators/momentum.h"

#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"

#include <gtest/gtest.h>

namespace {

// A pixel of red message text (anti-aliased edges included).
bool IsRedText(TColor c) {
    return (c & 0xFF) > 150 && ((c >> 8) & 0xFF) < 90 && ((c >> 16) & 0xFF) < 90;
}

class Momentum : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        SetSettingColor(58, RGB(0, 200, 0));
        SetSettingColor(59, RGB(200, 0, 200));
    }
    static void Periods(int32_t p1, int32_t p2, int32_t p3) {
        SisuPeriodTable.MomentumPeriods[0] = p1;
        SisuPeriodTable.MomentumPeriods[1] = p2;
        SisuPeriodTable.MomentumPeriods[2] = p3;
    }
    static TSisuPaneArgs MomentumArgs(uint8_t use, int32_t start, int32_t end) {
        TSisuPaneArgs a = Args(use, start, end);
        a.Kind = 6;
        a.Series1 = MomentumSeries1;
        a.Series2 = MomentumSeries2;
        return a;
    }
    // Whether the pane shows red message text on its row y + 8.
    static bool MessageAt(int32_t y) {
        for (int x = 3; x < 200; ++x)
            for (int r = y; r < y + 24; ++r)
                if (IsRedText(Pixel(x, r))) return true;
        return false;
    }
};

TEST_F(Momentum, FirstBarDecidesWhetherThePeriodsFit) {
    Periods(5, 13, 25);
    SetCloses(std::vector<float>(200, 1000.0f));
    KabukaCount = 200;
    // StartDno 60: s = 60 - 35 = 25, and s - 25 = 0 leaves no bar before the long ratio.
    EXPECT_EQ(0, DispSisuMomentum(MomentumArgs(SisuDrawChart, 60, 200)));
    EXPECT_TRUE(MessageAt(200 + 8));
    EXPECT_EQ(0.0f, (*MomentumSeries1)[100]);

    // StartDno 20: s = 35 (longest + 10), the values are computed.
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    EXPECT_EQ(35, MomentumFirstBar(SisuDrawChart, 20, 5, 13, 25));
    DispSisuMomentum(MomentumArgs(SisuDrawChart, 20, 200));
    EXPECT_FALSE(MessageAt(200 + 8));
    EXPECT_EQ(-100.0f, (*MomentumSeries1)[20]);
    EXPECT_EQ(0.0f, (*MomentumSeries1)[150]);

    Periods(5, 0, 25);
    EXPECT_EQ(0, DispSisuMomentum(MomentumArgs(SisuDrawChart, 20, 200)));
    EXPECT_TRUE(MessageAt(200 + 8));
}

TEST_F(Momentum, ConstantClosesGiveMinus100UntilTheSecondSmoothedBar) {
    Periods(5, 13, 25);
    SetCloses(std::vector<float>(300, 500.0f));
    KabukaCount = 300;
    DispSisuMomentum(MomentumArgs(SisuDrawMacroFill, 100, 300));
    const TSisuSeries& mo1 = *MomentumSeries1;
    const TSisuSeries& mo2 = *MomentumSeries2;
    EXPECT_EQ(0.0f, mo1[99]);
    EXPECT_EQ(-100.0f, mo1[100]);
    EXPECT_EQ(-100.0f, mo1[114]);  // StartDno + P2 + 1
    EXPECT_EQ(0.0f, mo1[115]);
    EXPECT_FLOAT_EQ(-20.0f, mo2[118]);  // one -100 left in the last five
    EXPECT_EQ(0.0f, mo2[119]);          // StartDno + P2 + P1 + 1
}

TEST_F(Momentum, WeightedSmoothingByHand) {
    // Periods 2, 2, 1: A = C(i) / C(i - 1), B = C(i) / C(i - 2), each smoothed as
    // (1 x R[i - 1] + 1.25 x R[i]) / 2 from bar StartDno + 3. A step from 100 to 110 at bar 24:
    // A[24] = 1.1, B[24] = B[25] = 1.1, so M[23..27] = 1.125, 1.1875, 1.2, 1.145, 1.125.
    Periods(2, 2, 1);
    std::vector<float> closes(60, 100.0f);
    for (size_t k = 23; k < closes.size(); ++k) closes[k] = 110.0f;
    SetCloses(closes);
    KabukaCount = 60;
    DispSisuMomentum(MomentumArgs(SisuDrawMacroFill, 20, 60));
    const TSisuSeries& mo1 = *MomentumSeries1;
    EXPECT_EQ(-100.0f, mo1[23]);  // the first M has no M before it
    EXPECT_NEAR((1.1875 / 1.125 - 1) * 100, mo1[24], 1e-3);
    EXPECT_NEAR((1.2 / 1.1875 - 1) * 100, mo1[25], 1e-3);
    EXPECT_NEAR((1.145 / 1.2 - 1) * 100, mo1[26], 1e-3);
    EXPECT_NEAR(((1.1875 / 1.125 - 1) * 100 + (1.2 / 1.1875 - 1) * 100) / 2, (*MomentumSeries2)[25],
                1e-3);
}

TEST_F(Momentum, CompositeAddsFiftyTimesMo2AndDrawsBothLines) {
    Periods(5, 13, 25);
    std::vector<float> closes(300);
    for (size_t k = 0; k < closes.size(); ++k) closes[k] = 1000.0f + 30.0f * ((k / 7) % 2);
    SetCloses(closes);
    KabukaCount = 300;
    DispSisuMomentum(MomentumArgs(SisuDrawPrecalc, 100, 300));
    for (int32_t i : {130, 200, 290})
        EXPECT_FLOAT_EQ(50.0f * (*MomentumSeries2)[i], (*SumSisuSeries)[i]) << i;

    SumSisuSeries->Clear();
    DispSisuMomentum(MomentumArgs(SisuDrawChart, 100, 300));
    EXPECT_EQ(0.0f, (*SumSisuSeries)[200]);  // the pane is not among the composite panes
    bool line1 = false, line2 = false;
    for (int x = 0; x < 400; ++x)
        for (int y = 150; y < 250; ++y) {
            line1 = line1 || Pixel(x, y) == RGB(0, 200, 0);
            line2 = line2 || Pixel(x, y) == RGB(200, 0, 200);
        }
    EXPECT_TRUE(line1);
    EXPECT_TRUE(line2);
}

TEST_F(Momentum, MovingAverageMomentumIsThePercentChangeOverNMinusOneBars) {
    std::vector<float> closes;
    for (int k = 1; k <= 40; ++k) closes.push_back(10.0f * k);
    SetCloses(closes);
    KabukaCount = 40;
    MainState.mnKabukaido = true;
    Settings.ChartKind = 0;
    SisuPeriodTable.KabukaIdoPeriod1 = 2;
    SisuPeriodTable.KabukaIdoPeriod2 = 4;
    SisuPeriodTable.Momentum2Periods[0] = 3;
    SisuPeriodTable.Momentum2Periods[1] = 1;
    SisuPeriodTable.Momentum2Periods[2] = 0;
    TSisuPaneArgs a = SisuKindArgs(21, 1, 40, SisuDrawMacroFill, nullptr);
    DispSisuMomentum2(a);
    // Average of 2 at bar j: 10 j - 5; line 1 compares bar i with bar i - 2.
    EXPECT_EQ(0.0f, (*MaMomentumSeries1)[4]);  // i - N - m + 1 = 0
    EXPECT_FLOAT_EQ((45.0f / 25.0f - 1) * 100, (*MaMomentumSeries1)[5]);
    EXPECT_NEAR((395.0 / 375.0 - 1) * 100, (*MaMomentumSeries1)[40], 1e-4);
    for (int32_t i = 1; i <= 40; ++i) EXPECT_EQ(0.0f, (*MaMomentumSeries2)[i]) << i;  // N = 1

    // The price averages switched off: the message, whatever the periods.
    MainState.mnKabukaido = false;
    a.SisuDrawMode = SisuDrawChart;
    a.Canvas = &MainState.SisuBox.Canvas();
    a.PaneY = 100;
    EXPECT_EQ(0, DispSisuMomentum2(a));
    EXPECT_TRUE(MessageAt(108));
}

}  // namespace
