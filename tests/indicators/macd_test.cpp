#include "indicators/macd.h"

#include "indicators/sisu_kinds.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

class Macd : public SisuPaneEnv {
protected:
    TSisuPaneArgs MacdArgs(int32_t kind, uint8_t use, int32_t startDno, int32_t endDno,
                           int32_t p1, int32_t p2, int32_t p3) {
        TSisuPaneArgs a = Args(use, startDno, endDno);
        a.Kind = kind;
        a.Period1 = p1;
        a.Period2 = p2;
        a.Period3 = p3;
        a.Series1 = kind == 29 ? MacdHistSeries : MacdSeries;
        a.Series2 = kind == 29 ? nullptr : MacdSignalSeries;
        return a;
    }
    // Closes that wander up and down, never equal to each other for long.
    static void SetWanderingCloses(int32_t count, uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> step(-20, 20);
        std::vector<float> closes;
        float c = 1000;
        for (int32_t i = 0; i < count; ++i) closes.push_back(c += static_cast<float>(step(rng)) + 0.5f);
        SetCloses(closes);
    }
};

TEST_F(Macd, ExponentialDifferenceAndSimpleSignalByHand) {
    // P 2, 3, 2 from bar 1. E1 seeds at bar 2 with 11, E2 at bar 3 with 11; then
    // E1 += (C - E1) x 2/3, E2 += (C - E2) x 1/2. Signal: mean of the last two MACD values.
    SetCloses({10, 12, 11, 14, 13, 16});
    DispSisuMACD(MacdArgs(11, SisuDrawSeriesFill, 8, 6, 2, 3, 2));
    const float macd[] = {0, 0, 0, 0, 0.5f, 0.25f, 0.625f};
    const float signal[] = {0, 0, 0, 0, 0, 0.375f, 0.4375f};
    for (int32_t i = 1; i <= 6; ++i) {
        EXPECT_NEAR(macd[i], (*MacdSeries)[i], 1e-5) << i;
        EXPECT_NEAR(signal[i], (*MacdSignalSeries)[i], 1e-5) << i;
    }
    // The histogram: 0, the MACD while the signal forms, then MACD - signal.
    DispSisuMacdHist(MacdArgs(29, SisuDrawSeriesFill, 8, 6, 2, 3, 2));
    const float hist[] = {0, 0, 0, 0, 0.5f, -0.125f, 0.1875f};
    for (int32_t i = 1; i <= 6; ++i) EXPECT_NEAR(hist[i], (*MacdHistSeries)[i], 1e-5) << i;
}

TEST_F(Macd, FirstBarsAndTheUsualMacdDefinition) {
    EXPECT_EQ(53, MacdFirstBar(100, 12, 26, 9));
    EXPECT_EQ(27, MacdFirstBar(30, 12, 26, 9));
    EXPECT_EQ(1, MacdHistFirstBar(30, 12, 26, 9));
    EXPECT_EQ(53, MacdHistFirstBar(100, 12, 26, 9));
    // Periods far beyond the bars compute nothing and overflow nothing.
    EXPECT_EQ(INT32_MAX, MacdFirstBar(10, INT32_MAX, 26, 9));
    EXPECT_EQ(1, MacdHistFirstBar(10, INT32_MAX, INT32_MAX, INT32_MAX));
    SetWanderingCloses(200, 1);
    DispSisuMACD(MacdArgs(11, SisuDrawChart, 100, 200, INT32_MAX, 26, 9));
    DispSisuMacdHist(MacdArgs(29, SisuDrawChart, 100, 200, 12, INT32_MAX, INT32_MAX));
    EXPECT_EQ(0, (*MacdSeries)[200]);
    EXPECT_EQ(0, (*MacdHistSeries)[200]);

    SetWanderingCloses(200, 7);
    DispSisuMACD(MacdArgs(11, SisuDrawSeriesFill, 100, 200, 12, 26, 9));
    EXPECT_EQ(0, (*MacdSeries)[77]);
    EXPECT_NE(0, (*MacdSeries)[78]);  // the 26th bar counted from 53
    EXPECT_EQ(0, (*MacdSignalSeries)[86]);
    EXPECT_NE(0, (*MacdSignalSeries)[87]);  // the 35th

    // EMA(12) - EMA(26), each seeded with the simple mean of its first bars from bar 53.
    auto ema = [](int32_t p, int32_t upTo) {
        double e = 0;
        for (int32_t k = 53; k < 53 + p; ++k) e += KabukaData->Rec[k].Close;
        e /= p;
        for (int32_t k = 53 + p; k <= upTo; ++k) e += (KabukaData->Rec[k].Close - e) * 2.0 / (p + 1);
        return e;
    };
    for (int32_t i : {78, 120, 200}) EXPECT_NEAR(ema(12, i) - ema(26, i), (*MacdSeries)[i], 1e-2) << i;
    double mean = 0;
    for (int32_t k = 192; k <= 200; ++k) mean += (*MacdSeries)[k];
    EXPECT_FLOAT_EQ(static_cast<float>(mean / 9), (*MacdSignalSeries)[200]);
}

TEST_F(Macd, SeriesFillWritesOnlyTheArraysPassed) {
    SetWanderingCloses(200, 3);
    Settings.SignFlags[0] = true;
    (*SumSisuSeries)[150] = 4;
    auto macd = std::make_unique<TSisuSeries>();
    auto signal = std::make_unique<TSisuSeries>();
    TSisuPaneArgs a = MacdArgs(11, SisuDrawSeriesFill, 100, 200, 12, 24, 9);
    a.Series1 = macd.get();
    a.Series2 = signal.get();
    EXPECT_EQ(0, DispSisuMACD(a));
    EXPECT_NE(0, (*macd)[150]);
    EXPECT_NE(0, (*signal)[150]);
    EXPECT_EQ(0, (*MacdSeries)[150]);
    EXPECT_EQ(4, (*SumSisuSeries)[150]);

    // Drawing with the first sign flag on adds 2 x MACD and the signal.
    DispSisuMACD(MacdArgs(11, SisuDrawChart, 100, 200, 12, 24, 9));
    EXPECT_FLOAT_EQ(4 + 2 * (*MacdSeries)[150] + (*MacdSignalSeries)[150], (*SumSisuSeries)[150]);
}

TEST_F(Macd, LevelTestReadsTheMacdForKind11AndTheSignalForKind12) {
    SetWanderingCloses(200, 11);
    DispSisuMACD(MacdArgs(11, SisuDrawSeriesFill, 100, 200, 12, 24, 9));
    const float m = (*MacdSeries)[200];
    const float s = (*MacdSignalSeries)[200];
    ASSERT_GT(std::fabs(m - s), 0.01f);
    // A low level between the two hits the lower one only.
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", (m + s) / 2);
    SisuLowLevelText = text;
    const int32_t kind11 = DispSisuMACD(MacdArgs(11, SisuDrawLevelTest, 100, 200, 12, 24, 9));
    const int32_t kind12 = DispSisuMACD(MacdArgs(12, SisuDrawLevelTest, 100, 200, 12, 24, 9));
    EXPECT_EQ(m < s ? 1 : 0, kind11);
    EXPECT_EQ(s < m ? 1 : 0, kind12);
}

TEST_F(Macd, MissingPeriodsShowTheMessageAndOtherKindsDrawNothing) {
    SetWanderingCloses(200, 5);
    // A negative period counts as missing: it would divide by zero or reach past the bars.
    for (int32_t kind : {11, 29}) {
        for (int32_t p2 : {0, -26}) {
            SCOPED_TRACE(p2);
            MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
            TSisuPaneArgs a = MacdArgs(kind, SisuDrawChart, 100, 200, 12, p2, 9);
            EXPECT_EQ(0, CallSisuEntry(kind, a));
            EXPECT_TRUE(ColourInRows(clRed, 200, 230)) << kind;  // at PaneY, not moved
            EXPECT_FALSE(ColourInRows(clRed, 231, 399)) << kind;
            EXPECT_EQ(0, (*MacdSeries)[150]);
        }
    }
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    TSisuPaneArgs other = MacdArgs(5, SisuDrawChart, 100, 200, 12, 24, 9);
    EXPECT_EQ(0, DispSisuMACD(other));
    EXPECT_NE(0, (*MacdSeries)[150]);
    EXPECT_TRUE(PaneIsBlank());
}

}  // namespace
