/*
 * Exercises the cycle measurement one bar at a time, from bare history shifts up to whole
 * synthetic price series. Measuring a bar takes two calls in a fixed order: the shift moves each
 * row one entry back and leaves entry 0 at zero, then the calculation writes the bar's results
 * into entry 0. Both work on one shared record that starts zeroed for each test, so results depend
 * only on the bars a test feeds in. The last two tests hold the side-by-side phase calculation,
 * and the check on which periods it accepts, to the one-bar form.
 */
#include "indicators/hilbert_cycle.h"

#include "data/price_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

class HilbertCycle : public ::testing::Test {
protected:
    void SetUp() override {
        bars = std::make_unique<TKabukaDataBlock>();
        ClearBlock(*bars);
        work = std::make_unique<THilbertWork>();
        std::memset(work.get(), 0, sizeof(THilbertWork));
    }

    // Bars 1..count with the median price price(i).
    void SetPrices(int32_t count, const std::function<double(int32_t)>& price) {
        for (int32_t i = 1; i <= count; ++i) {
            const float p = static_cast<float>(price(i));
            // High and low lie evenly around p, so their mean is p again: 115 gives 116 and 114.
            bars->Rec[i].High = p + 1;
            bars->Rec[i].Low = p - 1;
            bars->Rec[i].Close = p;
        }
    }
    // The first bar of the run is also handed to each calculation as its start, so a run beginning
    // later warms up from there and not from bar 1.
    void Run(int32_t from, int32_t to, bool trendMode) {
        for (int32_t i = from; i <= to; ++i) {
            ShiftHilbertHistory(*work);
            CalcHilbertCycle(*bars, i, from, trendMode, *work);
        }
    }
    float Newest(int32_t row) const { return work->Row[row][0]; }

    std::unique_ptr<TKabukaDataBlock> bars;
    std::unique_ptr<THilbertWork> work;
};

TEST_F(HilbertCycle, DelayLinesMoveOneBarBack) {
    // Each entry gets a value of its own, row 9 entry 99 holding 9099, so a shift by the wrong
    // distance or into another row shows up.
    for (int32_t r = 0; r < HilbertRowCount; ++r)
        for (int32_t k = 0; k < HilbertDepth; ++k) work->Row[r][k] = static_cast<float>(r * 1000 + k);
    work->DCPeriod = 17;
    ShiftHilbertHistory(*work);
    for (int32_t r : {0, 9, 22}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(0.0f, work->Row[r][0]);
        EXPECT_EQ(static_cast<float>(r * 1000), work->Row[r][1]);
        EXPECT_EQ(static_cast<float>(r * 1000 + 99), work->Row[r][100]);
    }
    // The period is a single value beside the rows, and the shift must leave it alone.
    EXPECT_EQ(17, work->DCPeriod);
}

TEST_F(HilbertCycle, DelayLinesKeepTheirHistoryOverManyShifts) {
    // Past the buffer's slack the rows are copied back once; every entry must survive it.
    for (int32_t bar = 1; bar <= 3 * HilbertSlack + 7; ++bar) {
        ShiftHilbertHistory(*work);
        // The value encodes bar and row: at bar 150, entry 57 of row 13 must read (150 - 57) * 100
        // + 13 = 9313.
        for (int32_t r = 0; r < HilbertRowCount; ++r) work->Row[r][0] = static_cast<float>(bar * 100 + r);
        // Until HilbertDepth bars have been written, the far entries still hold the initial zeros.
        if (bar < HilbertDepth) continue;
        for (int32_t r : {0, 13, 22})
            for (int32_t k : {0, 1, 57, 100})
                ASSERT_EQ(static_cast<float>((bar - k) * 100 + r), work->Row[r][k])
                    << "bar " << bar << " row " << r << " entry " << k;
    }
}

TEST_F(HilbertCycle, CrossingUpwardsAtTheNewestBar) {
    // A crossing needs a strictly below b one bar ago and at or above it now: 1 to 2 against 2
    // counts, while 2 to 3 does not because a already touched b.
    struct {
        float a1, a0, b1, b0;
        bool crossed;
    } const cases[] = {
        {1, 3, 2, 2, true}, {1, 2, 2, 2, true}, {2, 3, 2, 2, false},
        {1, 1.5f, 2, 2, false}, {3, 1, 2, 2, false},
    };
    for (const auto& c : cases) {
        THilbertRow a{}, b{};
        a[1] = c.a1;
        a[0] = c.a0;
        b[1] = c.b1;
        b[0] = c.b0;
        EXPECT_EQ(c.crossed, CrossedAbove(a, b)) << c.a1 << "->" << c.a0;
    }
}

TEST_F(HilbertCycle, MeasuresTheCycleOfASineWave) {
    constexpr double pi = 3.14159265358979;
    // One full swing takes 20 bars around a mean of 1000, which gives the expected period and
    // trend line below.
    SetPrices(400, [&](int32_t i) { return 1000 + 50 * std::sin(2 * pi * i / 20.0); });
    Run(1, 400, false);
    EXPECT_NEAR(20.0, Newest(hrSmoothPeriod), 2.5);
    EXPECT_NEAR(20, work->DCPeriod, 2);
    EXPECT_NEAR(1000.0, Newest(hrTrendline), 10.0);  // the trend of a pure cycle is flat
    EXPECT_LE(std::fabs(Newest(hrSine)), 1.0f);
    EXPECT_EQ(0.0f, Newest(hrTrend));  // only the trend mode sets the flag
}

TEST_F(HilbertCycle, TrendLineFollowsThePriceAtFirst) {
    SetPrices(40, [](int32_t i) { return 100.0 + 3 * i; });
    // With bar 5 as the start, the trend line equals the price for twelve bars, 5 to 16, and first
    // departs from it at bar 17. The steady slope makes that departure visible.
    for (int32_t i = 5; i <= 16; ++i) {
        ShiftHilbertHistory(*work);
        CalcHilbertCycle(*bars, i, 5, false, *work);
        EXPECT_EQ(Newest(hrPrice), Newest(hrTrendline)) << i;
        EXPECT_EQ(static_cast<float>(100 + 3 * i), Newest(hrPrice));
    }
    ShiftHilbertHistory(*work);
    CalcHilbertCycle(*bars, 17, 5, false, *work);
    EXPECT_NE(Newest(hrPrice), Newest(hrTrendline));
}

TEST_F(HilbertCycle, TrendModeFlagsAStrongTrend) {
    // Growth of 2% a bar takes the price from 102 to about 5,250 at bar 200 without a single
    // falling bar.
    SetPrices(200, [](int32_t i) { return 100.0 * std::pow(1.02, i); });
    Run(1, 200, true);
    EXPECT_EQ(1.0f, Newest(hrTrend));
    EXPECT_GT(work->DaysInTrend, 0.0f);
}

TEST_F(HilbertCycle, FaultsEndTheBarQuietly) {
    // Zero prices give a zero trend line: the trend test divides by it.
    Run(1, 30, true);
    EXPECT_EQ(0.0f, Newest(hrTrend));
    EXPECT_EQ(0.0f, Newest(hrTrendline));
    // A bar outside the block measures nothing.
    SetPrices(3, [](int32_t) { return 10.0; });
    Run(1, 3, false);
    ShiftHilbertHistory(*work);
    // Neither call may write entry 0, which the shift left at 0. No shift separates them, so bar
    // 3's price of 10 stays at entry 1.
    EXPECT_NO_THROW(CalcHilbertCycle(*bars, 12001, 1, true, *work));
    EXPECT_NO_THROW(CalcHilbertCycle(*bars, -1, 1, true, *work));
    EXPECT_EQ(0.0f, Newest(hrPrice));
    EXPECT_EQ(10.0f, work->Row[hrPrice][1]);
}

// The few-bars-at-once phase gives each bar's slots exactly what the one-bar form gives:
// random smoothed prices with NaN, infinite, flat and all-zero windows, periods at the edges of
// the table's range, and a phase slot that does not start from 0.
TEST_F(HilbertCycle, PhasesSideBySideEqualTheOneBarForm) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> price(50, 5000), unit(0, 1), periodIn(0.5f, 50.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float edges[] = {0.5f, std::nextafter(50.5f, 0.0f), 50.0f, 1.5f, 20.5f,
                           std::nextafter(0.5f, 1.0f), std::nextafter(20.5f, 0.0f), 1.0f};
    // The lanes read overlapping windows that start up to HilbertPhaseLanes - 1 entries in, and
    // the extra length leaves a full HilbertDepth entries behind each start.
    std::vector<float> prices(HilbertDepth + HilbertPhaseLanes);
    for (int32_t round = 0; round < 20000; ++round) {
        const float kind = unit(rng);
        // Flat windows: the sums nearly cancel, so their last bits show up in the parts.
        const float flat = price(rng);
        // About 5% of the rounds are all zero, 35% flat and the rest random; the NaN or infinity
        // below goes only into random ones.
        for (float& p : prices) p = kind < 0.05f ? 0.0f : kind < 0.4f ? flat : price(rng);
        if (kind > 0.95f) prices[rng() % 30] = unit(rng) < 0.5f ? nan : -inf;
        const float* smoothPrice[HilbertPhaseLanes];
        float smoothPeriod[HilbertPhaseLanes];
        float start[HilbertPhaseLanes];
        for (int32_t b = 0; b < HilbertPhaseLanes; ++b) {
            // Bar b is one bar older than bar b - 1, as the rows hold them.
            smoothPrice[b] = prices.data() + HilbertPhaseLanes - 1 - b;
            smoothPeriod[b] = unit(rng) < 0.1f ? edges[rng() % 8] : periodIn(rng);
            start[b] = unit(rng) < 0.5f ? 0.0f : price(rng) / 20;
            ASSERT_TRUE(HilbertPhaseFromTable(smoothPeriod[b])) << smoothPeriod[b];
        }
        int32_t dcPeriod[HilbertPhaseLanes];
        float imag[HilbertPhaseLanes], real[HilbertPhaseLanes], phase[HilbertPhaseLanes];
        // The phase array is both input and output, so the starting values are kept apart for the
        // one-bar form to begin from the same ones.
        std::copy(start, start + HilbertPhaseLanes, phase);
        MeasureHilbertPhases(smoothPrice, smoothPeriod, dcPeriod, imag, real, phase);
        for (int32_t b = 0; b < HilbertPhaseLanes; ++b) {
            int32_t oneDc = -1;
            float oneImag = 0, oneReal = 0, onePhase = start[b];
            MeasureHilbertPhase(smoothPrice[b], smoothPeriod[b], oneDc, oneImag, oneReal, onePhase);
            // Comparing bytes tells 0 from -0, which == would not; two NaNs match whatever their
            // bits.
            const auto same = [](float a, float b) {
                return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
            };
            ASSERT_EQ(oneDc, dcPeriod[b]) << round << " " << b;
            ASSERT_TRUE(same(oneImag, imag[b])) << round << " " << b << ": " << oneImag;
            ASSERT_TRUE(same(oneReal, real[b])) << round << " " << b << ": " << oneReal;
            ASSERT_TRUE(same(onePhase, phase[b])) << round << " " << b << ": " << onePhase;
        }
    }
}

// The periods the side-by-side form takes are exactly those the one-bar form rounds to
// 1..50 without a fault.
TEST_F(HilbertCycle, PhaseFromTableWhereThePeriodRoundsIntoTheTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> periods = {nan, -0.0f, 0.0f, -1.0f, 3.0e9f, 1.0e-30f};
    for (float edge : {0.5f, 1.5f, 49.5f, 50.5f, 51.0f})
        for (float p = std::nextafter(edge, 0.0f), n = 0; n < 3; ++n, p = std::nextafter(p, 100.0f))
            periods.push_back(p);
    const std::vector<float> ones(HilbertDepth, 1.0f);
    for (float p : periods) {
        // Starting at -1, outside 1..50, keeps a call that never sets the period from passing as
        // an accepted one.
        int32_t dc = -1;
        float imag = 0, real = 0, phase = 0;
        bool fault = false;
        try {
            MeasureHilbertPhase(ones.data(), p, dc, imag, real, phase);
        } catch (...) {
            fault = true;
        }
        // Equality checks both directions: a period wrongly accepted fails just as one wrongly
        // refused does.
        EXPECT_EQ(!fault && dc >= 1 && dc <= 50, HilbertPhaseFromTable(p)) << p;
    }
}

}  // namespace
