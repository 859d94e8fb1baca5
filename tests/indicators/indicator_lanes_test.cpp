// The lane helpers give exactly what the plain per-bar forms give.
#include "indicators/indicator_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Window sums from `from` on, windows cut at lo, against the sums taken afresh: series
// long enough for the side-by-side stretches and short ones, windows shorter and longer
// than a stretch.
TEST(IndicatorLanes, SplitWindowSumsMatchTheSumsTakenAfresh) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> price(0, 200000);
    std::vector<float> x(12001);
    for (float& v : x) v = price(random) / 8.0f;
    std::vector<double> out(12001);
    const struct {
        int32_t Lo, From, Hi, M;
    } cases[] = {{1, 1, 12000, 25}, {1, 300, 12000, 13}, {40, 100, 12000, 3},
                 {1, 1, 12000, 2000}, {5, 5, 400, 26}, {1, 1, 12000, 1}};
    for (const auto& k : cases) {
        std::fill(out.begin(), out.end(), -1.0);
        SplitWindowSums(x.data(), k.Lo, k.From, k.Hi, k.M, out.data());
        int32_t mismatches = 0;
        for (int32_t i = 0; i <= 12000; ++i) {
            double expected = -1.0;
            if (i >= k.From && i <= k.Hi) {
                expected = 0.0;
                for (int32_t j = std::max(k.Lo, i - k.M + 1); j <= i; ++j) expected += x[j];
            }
            mismatches += expected != out[i];
        }
        EXPECT_EQ(0, mismatches) << "window " << k.M << " from " << k.From;
    }
}

// Means of window sums, four at a time as Singles where the sums are Singles, against the
// double quotients rounded to Singles, bit for bit: sums that are Singles and sums that are
// not side by side in one group of four, sums that overflow a Single, zeros of both signs,
// infinities and NaN, the counts of the price averages and counts no Single holds.
TEST(IndicatorLanes, MeansOfSumsAreTheDoubleQuotientsRounded) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> whole(-3000000, 3000000), kind(0, 15);
    std::uniform_real_distribution<double> fraction(-1e6, 1e6);
    std::vector<double> sums(12001);
    for (double& s : sums) {
        switch (kind(random)) {
        case 0: s = fraction(random); break;                            // no Single
        case 1: s = whole(random) * 1e33; break;                        // beyond a Single
        case 2: s = std::ldexp(double(whole(random)), -140); break;     // subnormal Singles
        case 3: s = kind(random) < 8 ? 0.0 : -0.0; break;
        case 4: s = kind(random) < 8 ? HUGE_VAL : std::nan(""); break;
        default: s = whole(random) / 4.0; break;                        // window sums
        }
    }
    std::vector<float> out(12001), expected(12001);
    for (const int32_t count : {1, 9, 13, 25, 26, 1 << 24, (1 << 24) + 1, 100000007}) {
        for (const auto& range : {std::pair<int32_t, int32_t>{1, 12000}, {35, 12000}, {7, 9}}) {
            std::fill(out.begin(), out.end(), -1.0f);
            std::fill(expected.begin(), expected.end(), -1.0f);
            for (int32_t j = range.first; j <= range.second; ++j)
                expected[j] = static_cast<float>(sums[j] / count);
            MeansOfSums(sums.data(), count, range.first, range.second, out.data());
            EXPECT_EQ(0, std::memcmp(expected.data(), out.data(), out.size() * sizeof(float)))
                << "count " << count << " from " << range.first;
        }
    }
}

}  // namespace
