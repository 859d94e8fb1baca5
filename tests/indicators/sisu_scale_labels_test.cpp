#include "indicators/sisu_scale_labels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SisuScaleLabels, RangesAreRoundedOutToTheirBands) {
    struct {
        const char* name;
        uint8_t mode;
        float max, min, zoom;
        float wantMax, wantMin, wantMiddle, wantSpan;
        const char *top, *bottom, *middle;
    } const cases[] = {
        // Above 500 the built-in scale first shrinks by 1.2 (516.67 -> 550, 25 -> 20), but
        // a top below the values moves out again to the band step above 620.
        {"shrunk", 0, 620, 30, 1, 650, 20, 335, 630, "  650", "   20", "  335"},
        // User charts keep their max; R(2.5) rounds to even.
        {"user chart", 1, 620, 30, 1, 650, 20, 335, 630, "  650", "   20", "  335"},
        {"zoomed", 1, 310, 15, 2, 650, 20, 335, 630, "  650", "   20", "  335"},
        {"tens by text", 0, 50, 5, 1, 50, 4, 27, 46, "   50", "    4", "   27"},
        // Across 0 the range is made symmetric and then halved; a half that no longer
        // holds the values doubles until it does (4 -> 3 -> 6, 50 -> 25 -> 50, 40 -> 11 ->
        // 44).
        {"small symmetric", 0, 4, -4, 1, 6, -6, 0, 12, "    6", "   -6", "    0"},
        {"min wider", 0, 20, -50, 1, 50, -50, 0, 100, "   50", "  -50", "    0"},
        {"max 3 to 5 times", 0, 40, -10, 1, 44, -44, 0, 88, "   44", "  -44", "    0"},
        {"max 3 to 5 times, small", 0, 3, -1, 1, 4, -4, 0, 8, "    4", "   -4", "    0"},
        // Thousands get a K.
        {"thousands", 1, 250000, 0, 1, 260000, 0, 130000, 260000, "  260K", "    0K",
         "  130K"},
        {"deep minus", 1, 50, -150000, 1, 160000, -160000, 0, 320000, nullptr, nullptr, nullptr},
        // A middle that rounds to 0 halves the range too, and the top goes back to 0.8.
        {"below one", 0, 0.8f, 0.2f, 1, 0.8f, 0, 0, 0.8f, nullptr, nullptr, nullptr},
        // A bottom rounded above the values moves down to its band step.
        {"bottom rounded up", 1, 2000, 1010, 1, 2200, 1000, 1600, 1200, " 2200", " 1000", " 1600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float max = c.max, min = c.min, middle = -99, span = -99;
        std::string top = "x", bottom = "x", mid = "x";
        MakeScaleLabels(c.mode, max, min, c.zoom, middle, top, bottom, mid, span);
        EXPECT_FLOAT_EQ(c.wantMax, max);
        EXPECT_FLOAT_EQ(c.wantMin, min);
        EXPECT_FLOAT_EQ(c.wantMiddle, middle);
        EXPECT_FLOAT_EQ(c.wantSpan, span);
        if (c.top) {
            EXPECT_EQ(c.top, top);
            EXPECT_EQ(c.bottom, bottom);
            EXPECT_EQ(c.middle, mid);
        }
    }
}

TEST(SisuScaleLabels, ValuesBeyondThe32BitRangeLeaveTheRange) {
    for (float bad : {3e9f, -3e9f}) {
        float max = bad, min = 1, middle = 7, span = 8;
        std::string top = "x", bottom = "y", mid = "z";
        MakeScaleLabels(0, max, min, 1, middle, top, bottom, mid, span);
        EXPECT_EQ(bad, max);
        EXPECT_EQ(1.0f, min);
        EXPECT_EQ(7.0f, middle);
        EXPECT_EQ(8.0f, span);
        EXPECT_EQ("", top + bottom + mid);
    }
    float max = 100, min = 0, middle = 7, span = 8;
    std::string top, bottom, mid;
    MakeScaleLabels(1, max, min, 1e38f, middle, top, bottom, mid, span);
    EXPECT_EQ(100.0f, max);
    EXPECT_EQ(7.0f, middle);
}

}  // namespace
