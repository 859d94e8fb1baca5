// The lane helpers give exactly what the plain per-bar forms give.
#include "indicators/indicator_lanes.h"

#include <gtest/gtest.h>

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

}  // namespace
