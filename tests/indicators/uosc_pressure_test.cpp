// The ultimate oscillator's buying pressure and true range, bars side by side, against
// the one-bar form: every comparison of the true high and low, including NaN, zero and
// negative prices, lows at the cap and runs of any length, and the largest size found;
// the eight-bar form too where the processor has it.
#include "indicators/uosc_pressure.h"

#include "platform/cpu_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

bool SameValue(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(UoscPressure, BarsSideBySideEqualOneByOne) {
    constexpr int32_t kCount = 4000;
    auto bars = std::make_unique<TKabukaRec[]>(kCount + 1);
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> price(10, 30);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Prices that meet the comparisons' edges: NaN, infinities, signed zeros, negatives,
    // the low cap and just below it.
    const float odd[] = {nan, inf, -inf, 0.0f, -0.0f, -3.0f, 1.0e10f, 2.0e10f,
                         std::nextafter(1.0e10f, 0.0f), 20.0f};
    auto pick = [&]() { return rng() % 6 == 0 ? odd[rng() % 10] : price(rng); };
    for (int32_t i = 0; i <= kCount; ++i) {
        TKabukaRec& bar = bars[i];
        bar.Open = pick();
        bar.High = pick();
        bar.Low = pick();
        // Some closes tie with the close before.
        bar.Close = rng() % 8 == 0 ? bars[i > 0 ? i - 1 : 0].Close : pick();
    }
    std::vector<double> expected(2 * (kCount + 1)), actual(2 * (kCount + 1));
    // Past bar 3000 no infinities: the largest size is then a finite value of some bar.
    const auto finite = [](float v) { return std::isinf(v) ? 25.0f : v; };
    for (int32_t i = 3000; i <= kCount; ++i) {
        bars[i].High = finite(bars[i].High);
        bars[i].Low = finite(bars[i].Low);
        bars[i].Close = finite(bars[i].Close);
    }
    for (int32_t from : {1, 2, 3, 5, 3001, 3002})
        for (int32_t to :
             {from - 1, from, from + 2, from + 3, from + 7, from + 8, kCount - 1, kCount}) {
            std::fill(expected.begin(), expected.end(), -1.0);
            const double largest = FillPressureRangeOneByOne(bars.get(), from, to, expected.data());
            // Both forms, whichever the processor picks.
            for (bool wide : {false, true}) {
                if (wide && !CpuHasAvx2()) continue;
                std::fill(actual.begin(), actual.end(), -1.0);
                ASSERT_EQ(largest, FillPressureRangeIn(wide, bars.get(), from, to, actual.data()))
                    << "from " << from << " to " << to << (wide ? ", wide" : "");
                for (size_t k = 0; k < expected.size(); ++k)
                    ASSERT_TRUE(SameValue(expected[k], actual[k]))
                        << "from " << from << " to " << to << (wide ? ", wide" : "") << " at " << k
                        << ": " << expected[k] << " vs " << actual[k];
            }
        }
}

}  // namespace
