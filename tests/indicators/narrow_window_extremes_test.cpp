#include "indicators/narrow_window_extremes.h"

#include "indicators/block_extremes.h"
#include "platform/cpu_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The scan of each window against the block form it stands in for, for every narrow
// width, runs of window ends that are and are not a multiple of four long, with ties,
// infinities (a low of 0 is laid out as +infinity) and negative values; in the four-lane
// form and, where the processor has it, the eight-lane one, whichever the entry picks.
TEST(NarrowWindowExtremes, SameAsTheBlockForm) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> price(-8, 40);
    std::vector<float> v(300);
    for (float& x : v) {
        const int p = price(random);
        x = p == 40 ? std::numeric_limits<float>::infinity() : static_cast<float>(p) / 2.0f;
    }
    std::vector<float> out(v.size());
    for (int32_t width = 1; width <= NarrowWindowLimit; ++width) {
        for (int32_t from : {width - 1, width + 2}) {
            for (int32_t to : {from, from + 2, from + 3, from + 4, from + 8, from + 12, 298}) {
                for (bool highest : {true, false}) {
                    TBlockExtremes blocks;
                    blocks.Build(v.data(), from, to, width, highest);
                    for (bool wide : {false, true}) {
                        if (wide && !CpuHasAvx2()) continue;
                        NarrowWindowExtremesIn(wide, v.data(), from, to, width, highest,
                                               out.data());
                        for (int32_t i = from; i <= to; ++i)
                            ASSERT_EQ(blocks.At(i), out[i])
                                << width << " " << from << " " << i << " " << wide;
                    }
                }
            }
        }
    }
}

// A NaN anywhere in the range, in the four-at-a-time part or the rest, is found; one
// just outside it is not.
TEST(NarrowWindowExtremes, AnyNaNLooksAtEveryValueOfTheRange) {
    std::vector<float> v(23, 1.0f);
    EXPECT_FALSE(AnyNaN(v.data(), 0, 22));
    for (int32_t at = 0; at < 23; ++at) {
        v[at] = std::numeric_limits<float>::quiet_NaN();
        EXPECT_TRUE(AnyNaN(v.data(), 0, 22)) << at;
        EXPECT_EQ(at >= 3 && at <= 20, AnyNaN(v.data(), 3, 20)) << at;
        v[at] = 1.0f;
    }
}

}  // namespace
