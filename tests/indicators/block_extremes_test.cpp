#include "indicators/block_extremes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The block form against a scan of every window, for windows that start on a block
// boundary and ones that straddle two blocks, with ties and a run shorter than a block.
TEST(BlockExtremes, SameAsAScanOfEachWindow) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> price(90, 110);  // many ties
    std::vector<float> v(600);
    for (float& x : v) x = static_cast<float>(price(random)) / 4.0f;
    for (int32_t n : {1, 2, 5, 11, 26}) {
        for (int32_t from : {n, n + 3}) {
            for (int32_t to : {from, from + n - 2, 599}) {
                if (to < from) continue;
                TBlockExtremes highest, lowest;
                highest.Build(v.data(), from, to, n, true);
                lowest.Build(v.data(), from, to, n, false);
                for (int32_t i = from; i <= to; ++i) {
                    const auto first = v.begin() + (i - n + 1), last = v.begin() + i + 1;
                    ASSERT_EQ(*std::max_element(first, last), highest.At(i)) << n << " " << i;
                    ASSERT_EQ(*std::min_element(first, last), lowest.At(i)) << n << " " << i;
                }
            }
        }
    }
}

}  // namespace
