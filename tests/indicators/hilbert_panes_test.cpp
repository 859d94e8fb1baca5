// Hilbert oscillator and sine wave panes: values from the cycle measurement, the warm-up
// bars that are never drawn, and the flat series that draws nothing.
#include "indicators/hilbert_panes.h"

#include "indicators/sisu_kinds.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// A float's bit pattern, so that NaN compares equal to the same NaN.
uint32_t Bits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

class HilbertPanes : public SisuPaneEnv {
protected:
    static void Cycle(int32_t count) {
        for (int32_t i = 1; i <= count; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            const float c = std::round(1000 + 60 * std::sin(2 * 3.14159265f * i / 18.0f));
            r.Date = "050301";
            r.Open = r.Close = c;
            r.High = c + 5;
            r.Low = c - 5;
        }
        KabukaCount = count;
    }
    static int Count(TColor color, int xFrom, int xTo) {
        int n = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = xFrom; x <= xTo; ++x) n += Pixel(x, y) == color;
        return n;
    }
    std::unique_ptr<THilbertWork> work = std::make_unique<THilbertWork>();
    TSisuSeries out{}, half{};
    const TColor line1 = RGB(255, 128, 0), line2 = RGB(0, 200, 80);
    void SetUp() override {
        SisuPaneEnv::SetUp();
        SetSettingColor(58, line1);
        SetSettingColor(59, line2);
    }
};

TEST_F(HilbertPanes, OscillatorAveragesTheDetrendedPrice) {
    Cycle(200);
    const THilbertOscResult res = CalcHilbertOscillator(*KabukaData, 1, 200, *work, out, half);
    EXPECT_EQ(1, res.First);
    // The same measurement by hand at bar 120: the detrended values of the last quarter
    // and half cycle, averaged.
    std::memset(work.get(), 0, sizeof(THilbertWork));
    std::vector<double> detrended(201, 0.0);
    for (int32_t i = 1; i <= 120; ++i) {
        ShiftHilbertHistory(*work);
        CalcHilbertCycle(*KabukaData, i, 1, false, *work);
        const double period = work->Row[hrSmoothPeriod][0];
        detrended[i] = static_cast<float>(0.5 * (work->Row[hrSmooth][0] - work->Row[hrSmooth][2]) *
                                          (0.1759 * period + 0.4607));
    }
    const double period = work->Row[hrSmoothPeriod][0];
    const int m = static_cast<int>(period / 4), n = static_cast<int>(period / 2);
    ASSERT_GT(m, 0);
    double quarter = 0, halfSum = 0;
    for (int k = 0; k < m; ++k) quarter += detrended[120 - k];
    for (int k = 0; k < n; ++k) halfSum += detrended[120 - k];
    EXPECT_NEAR(1.25 * quarter / m, out.Value[120], 1e-3);
    EXPECT_NEAR(1.57 * halfSum / n, half.Value[120], 1e-3);
    EXPECT_GT(res.Max, 0.0f);
}

TEST_F(HilbertPanes, OscillatorDrawsFromItsFourteenthBar) {
    Cycle(300);
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 300);
    Settings.RangeStartDno = 0;
    Settings.RangeEndDno = 300;
    EXPECT_EQ(0, CallSisuEntry(31, args));
    // Bar i lies at x = i: the first segment ends at bar 14.
    EXPECT_EQ(0, Count(line1, 0, 12) + Count(line2, 0, 12));
    EXPECT_GT(Count(line1, 14, 399), 100);
    EXPECT_GT(Count(line2, 14, 399), 100);
}

TEST_F(HilbertPanes, FlatPricesDrawNothing) {
    for (int32_t i = 1; i <= 200; ++i) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.Open = r.High = r.Low = r.Close = 500;
    }
    KabukaCount = 200;
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 200);
    CallSisuEntry(31, args);
    EXPECT_EQ(0, Count(line1, 0, 399) + Count(line2, 0, 399));
}

TEST_F(HilbertPanes, SineWaveIsThePhaseOfTheMeasuredCycle) {
    Cycle(200);
    const int32_t first = CalcSineWavePhase(*KabukaData, 20, 200, *work, out);
    EXPECT_EQ(20, first);
    for (int32_t i = 0; i <= 25; ++i) EXPECT_EQ(0.0f, out.Value[i]) << i;
    std::memset(work.get(), 0, sizeof(THilbertWork));
    for (int32_t i = 26; i <= 150; ++i) {
        ShiftHilbertHistory(*work);
        CalcHilbertCycle(*KabukaData, i, 20, false, *work);
        ASSERT_EQ(work->Row[hrPhase][0], out.Value[i]) << i;
    }
    // Both lines are drawn, from six candles into the pane.
    TSisuPaneArgs args = Args(SisuDrawChart, 20, 200);
    Settings.RangeStartDno = 0;
    CallSisuEntry(30, args);
    EXPECT_GT(Count(line1, 0, 399), 100);
    EXPECT_GT(Count(line2, 0, 399), 100);
}

// The panes measure only the rows they read; over a long random series with holes their
// values are those of the full measurement taken bar by bar, also after a NaN price.
TEST_F(HilbertPanes, PanesEqualTheFullMeasurement) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> step(-9, 9), spread(0, 6), hole(0, 79);
    float c = 800;
    const int32_t count = 3000;
    for (int32_t i = 1; i <= count; ++i) {
        TKabukaRec& r = KabukaData->Rec[i];
        c = std::max(30.0f, c + static_cast<float>(step(rng)) / 2);
        const bool isHole = hole(rng) == 0;
        r.Date = "050301";
        r.Open = r.Close = isHole ? 0.0f : c;
        r.High = isHole ? 0.0f : c + static_cast<float>(spread(rng));
        r.Low = isHole ? 0.0f : c - static_cast<float>(spread(rng));
    }
    // A NaN high late in the run: every measurement after it faults or is NaN.
    KabukaData->Rec[count - 300].High = std::numeric_limits<float>::quiet_NaN();
    KabukaData->Rec[count - 300].Close = 800;
    KabukaCount = count;
    for (int32_t start : {1, 40}) {
        CalcHilbertOscillator(*KabukaData, start, count, *work, out, half);
        TSisuSeries phase{};
        const auto phaseWork = std::make_unique<THilbertWork>();
        CalcSineWavePhase(*KabukaData, start, count, *phaseWork, phase);
        std::memset(work.get(), 0, sizeof(THilbertWork));
        std::vector<float> detrended;
        for (int32_t i = start; i <= count; ++i) {
            if (KabukaData->Rec[i].Close == 0.0f) continue;
            ShiftHilbertHistory(*work);
            CalcHilbertCycle(*KabukaData, i, start, false, *work);
            float period = work->Row[hrSmoothPeriod][0];
            if (!(period >= 0.0f && period <= 2.0f * HilbertDepth)) period = 0.0f;
            detrended.insert(detrended.begin(),
                             static_cast<float>(0.5L * (static_cast<long double>(work->Row[hrSmooth][0]) -
                                                        work->Row[hrSmooth][2]) *
                                                (0.1759L * period + 0.4607L)));
            const int32_t m = std::min(static_cast<int32_t>(period / 4), HilbertDepth);
            long double sum = 0;
            for (int32_t k = 0; k < m; ++k) sum += detrended[k];
            ASSERT_EQ(m > 0 ? static_cast<float>(1.25L * (sum / m)) : 0.0f, out.Value[i]) << i;
        }
        // The sine wave skips the first bars of its run; its own measurement starts after them.
        std::memset(work.get(), 0, sizeof(THilbertWork));
        for (int32_t i = start; i <= count; ++i) {
            if (KabukaData->Rec[i].Close == 0.0f || i - start <= 5) continue;
            ShiftHilbertHistory(*work);
            CalcHilbertCycle(*KabukaData, i, start, false, *work);
            ASSERT_EQ(work->Row[hrPhase][0], phase.Value[i]) << i;
        }
        // The sine wave's two passes leave the rows it measures as the bar-by-bar pass does.
        for (int32_t row = 0; row <= hrPhase; ++row)
            for (int32_t k = 0; k < HilbertDepth; ++k)
                ASSERT_EQ(Bits(work->Row[row][k]), Bits(phaseWork->Row[row][k])) << row << " " << k;
        EXPECT_EQ(work->DCPeriod, phaseWork->DCPeriod);
    }
}

}  // namespace
