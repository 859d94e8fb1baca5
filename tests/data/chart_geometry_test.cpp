/*
 * Checks the conversions between chart values and pixels: angles, price and volume to rows, a
 * mouse column to a bar, percentages of the image, and the text that sets a fixed price scale.
 * Most of these functions take their scale from global variables, so the fixture sets up one
 * simple scale and each test alters only what it needs. One conversion also writes back: in the
 * composite displays, finding a bar makes the range of the chart under the mouse the current one.
 */
#include "data/chart_geometry.h"

#include "data/chart_globals.h"
#include "state/settings_record.h"
#include "data/price_model.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a known linear scale, on which a price lies at row 240 - 2 * (price - 100): 100
// at 240, 150 at 140.
class ChartGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        *savedSettings_ = Settings;
        // The copy above has to come first, since TearDown() restores the settings from it.
        // Zeroing switches off the log and upside-down charts unless a test asks for them.
        std::memset(&Settings, 0, sizeof Settings);
        InitMainState();
        Settings.DispMode = 8;
        Settings.DataKind = 3;
        savedKabukaCount_ = KabukaCount;
        // A linear price scale 100..200 over 200 pixels, drawn from row 20.
        ScaleLow = 100;
        ScaleHigh = 200;
        ScaleRange = 100;
        PricePaneHeight = 200;
        PriceAreaMargin = 10;
        PricePaneTop = 0;
        PricePaneBottom = 220;
        MainState.ChartTopY = 20;
        MainState.ScaleY = 1.0f;
    }
    void TearDown() override {
        Settings = *savedSettings_;
        KabukaCount = savedKabukaCount_;
        // The scale variables are set to 0 and not restored, so a later test must set up its own
        // scale.
        ScaleLow = ScaleHigh = ScaleRange = PricePaneHeight = PriceAreaMargin = 0;
        PricePaneTop = PricePaneBottom = 0;
        VolumeDigits = 0;
        VolumeScaleMax = VolumePaneHeight = 0;
        VolumePaneBottom = 0;
        InitMainState();
    }

private:
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
    int32_t savedKabukaCount_ = 0;
};

}  // namespace

TEST(ChartAngles, UseTheChartsValueOfPi) {
    // 3.141592 falls short of pi: sin 90 stays below 1 and sin 180 above 0.
    EXPECT_LT(SinDeg(90), 1.0);
    EXPECT_GT(SinDeg(90), 0.9999999);
    // The expected value is the gap between pi and 3.141592. With a more exact pi the result would
    // be near 1e-16 and fail, so the constant must not be replaced; the slope of 45.0000094
    // depends on it in the same way.
    EXPECT_NEAR(SinDeg(180), 6.5359e-7, 1e-10);
    EXPECT_NEAR(CosDeg(90), 3.2679e-7, 1e-10);
    EXPECT_DOUBLE_EQ(CosDeg(0), 1.0);
    EXPECT_NEAR(SlopeToAngle(1), 45.0000094, 1e-6);
    EXPECT_NEAR(SlopeToAngle(-1), -45.0000094, 1e-6);
    // An argument with no angle gives 0 instead of NaN.
    EXPECT_EQ(SinDeg(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(CosDeg(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST_F(ChartGeometryTest, LinearPriceScale) {
    struct Case {
        const char* what;
        float price;
        uint8_t dispMode;
        bool reverse;
        float scaleY;
        int32_t expected;
    };
    // One price unit is two pixels. A price of 215 lies 230 pixels above row 240, at 10, which is
    // above the chart's top row of 20; only display 8 lets it stay there. At 300 the sum is -160,
    // and the result is 0. The printer scale doubles the distance from the top row but not that
    // row itself: 20 + 2 * 120 = 260.
    const std::vector<Case> cases = {
        {"middle", 150, 8, false, 1.0f, 140},
        {"low end", 100, 8, false, 1.0f, 240},
        {"below the scale lies below the area", 50, 8, false, 1.0f, 340},
        {"printer scale", 150, 8, false, 2.0f, 260},
        {"above the top in the normal display", 215, 8, false, 1.0f, 10},
        {"above the top elsewhere is held at the top", 215, 5, false, 1.0f, 20},
        {"far above: negative row", 300, 8, false, 1.0f, 0},
        {"far above, held at the top", 300, 5, false, 1.0f, 20},
        {"upside down", 150, 8, true, 1.0f, 141},
        {"upside down low end", 100, 8, true, 1.0f, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings.DispMode = c.dispMode;
        Settings.ReverseChartFlag = c.reverse;
        MainState.ScaleY = c.scaleY;
        EXPECT_EQ(c.expected, PriceToY(c.price));
    }
}

TEST_F(ChartGeometryTest, NoScaleOrFailedArithmeticGivesZero) {
    // Neither value can be turned into a row number, so 0 is returned instead of a failed
    // conversion.
    EXPECT_EQ(0, PriceToY(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(0, PriceToY(std::numeric_limits<float>::infinity()));
    // The range is a divisor, so a chart without a scale has to be caught as well.
    ScaleRange = 0;
    EXPECT_EQ(0, PriceToY(150));
}

TEST_F(ChartGeometryTest, LogarithmicPriceScale) {
    // 100..1000 is one decade over 220 - 0 - 20 = 200 pixels.
    Settings.DispLogChartFlag = true;
    ScaleHigh = 1000;
    PriceAreaMargin = 20;
    MainState.LogChartBaseY = 10;
    EXPECT_EQ(230, PriceToY(100));
    EXPECT_EQ(30, PriceToY(1000));
    // The square root of 100000 is 10 to the power 2.5, half a decade above 100, so it lies
    // halfway between 230 and 30.
    EXPECT_EQ(130, PriceToY(std::sqrt(100000.0f)));
    // A price of 0 gets the logarithm 0, as a price of 1 would: two decades below 100, so 230 + 2
    // * 200 = 630.
    EXPECT_EQ(630, PriceToY(0));  // no logarithm: taken as log 0 = 1

    // The log scale needs stock or text series, the chart the right way up, a positive
    // low and a display other than the multi-issue one; otherwise the linear scale (100
    // wide) serves, on which 1000 lies far above the top.
    struct Case {
        const char* what;
        uint8_t dataKind;
        uint8_t dispMode;
        bool reverse;
        float low;
        int32_t expected;
    };
    // ScaleRange is still 100, so on the linear scale 1000 lies 900 units or 1800 pixels from the
    // low. That is above the image and gives 0, is held at row 20 in display 4, and runs downwards
    // to 1861 when the chart is upside down.
    const std::vector<Case> cases = {
        {"US text series", 0, 8, false, 100, 30},
        {"text series", 7, 8, false, 100, 30},
        {"DPAC packs", 5, 8, false, 100, 0},
        {"commodities", 6, 8, false, 100, 0},
        {"multi-issue view", 3, 4, false, 100, 20},
        {"upside down", 3, 8, true, 100, 1861},
        {"low of 0", 3, 8, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings.DataKind = c.dataKind;
        Settings.DispMode = c.dispMode;
        Settings.ReverseChartFlag = c.reverse;
        ScaleLow = c.low;
        EXPECT_EQ(c.expected, PriceToY(1000));
    }
}

TEST_F(ChartGeometryTest, LogScaleWithoutSpanGivesZero) {
    Settings.DispLogChartFlag = true;
    ScaleHigh = ScaleLow;  // no decade to divide by
    EXPECT_EQ(0, PriceToY(150));
    ScaleHigh = 50;  // high below low: negative pixels per decade
    EXPECT_EQ(0, PriceToY(150));
    // A negative high has no logarithm at all, a different failure from the empty and the reversed
    // span above.
    ScaleHigh = -5;
    EXPECT_EQ(0, PriceToY(150));
}

TEST_F(ChartGeometryTest, VolumeArea) {
    VolumeDigits = 3;  // units of 1,000
    VolumeScaleMax = 50;
    VolumePaneHeight = 100;
    VolumePaneBottom = 400;
    EXPECT_DOUBLE_EQ(1000.0, DekidakaUnitVolume());
    // 25000 is 25 units of 1,000, half of the scale's 50 and so half of the 100 pixels: 400 + 20 -
    // 50 = 370.
    EXPECT_EQ(370, DekidakaToY(25000));
    EXPECT_EQ(420, DekidakaToY(0));
    EXPECT_EQ(320, DekidakaToY(50000));
    MainState.ScaleY = 2.0f;
    // Only the part inside the chart is scaled: 20 + 2 * 350 = 720.
    EXPECT_EQ(720, DekidakaToY(25000));

    VolumeDigits = -2;  // small volumes count in hundredths
    MainState.ScaleY = 1.0f;
    EXPECT_NEAR(0.01, DekidakaUnitVolume(), 1e-15);
    // 0.25 is again 25 units, now of 0.01, so the row is the same as for 25000.
    EXPECT_EQ(370, DekidakaToY(0.25f));

    // A maximum of 0 or less cannot be divided by sensibly and gives row 0.
    VolumeScaleMax = 0;
    EXPECT_EQ(0, DekidakaToY(25000));
    VolumeScaleMax = -1;
    EXPECT_EQ(0, DekidakaToY(25000));
}

// The rounded number counts bars from 1, so the index is 100 + n - 1. At x = 3, 5 / 6 rounds to 1
// and gives bar 100; at x = 0 it rounds to 0 and gives 99, one before the first bar shown. The
// ties show the rounding: 0.5 at x = 1 goes to 0, 1.5 at x = 7 goes to 2.
TEST_F(ChartGeometryTest, BarUnderPixel) {
    Settings.AshiDot = 6;
    Settings.RangeStartDno = 100;
    struct Case {
        int32_t x;
        int32_t expected;
    };
    // (x + 2) / 6 rounded, halves to even, from the first bar shown.
    const std::vector<Case> cases = {{0, 99}, {1, 99}, {3, 100}, {7, 101}, {9, 101}, {600, 199}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.expected, XToBarIndex(c.x));
    }
    // Column 100 is the 17th bar, and adding 16 to INT_MAX would overflow, so 0 is returned.
    Settings.RangeStartDno = INT_MAX;
    EXPECT_EQ(0, XToBarIndex(100));
}

TEST_F(ChartGeometryTest, BarUnderPixelInCompositeDisplays) {
    Settings.AshiDot = 6;
    for (int k = 1; k <= 3; ++k) {
        MainState.ThreeChartGeom[k].SlotLeft = 100 * k;
        MainState.ThreeChartGeom[k].SlotStartDno = 10 * k;
        // Span and start differ for each chart, so taking the values of the wrong one shows up.
        MainState.ThreeChartGeom[k].SlotDnoSpan = 40 + k;
        MainState.ThreeChartGeom[k].SlotBarCount = 500;
    }
    struct Case {
        uint8_t mode;
        int32_t chart;
        bool onChart;
    };
    // Display 5 accepts charts 2 and 3, display 6 all three, and display 7 charts 1 and 3. Chart 0
    // means that the mouse is on none.
    const std::vector<Case> cases = {
        {5, 1, false}, {5, 2, true},  {5, 3, true},  {6, 1, true}, {6, 2, true},
        {6, 3, true},  {7, 1, true},  {7, 2, false}, {7, 3, true}, {6, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " chart " << c.chart);
        Settings.DispMode = c.mode;
        MainState.ThreeChartMouseNo = c.chart;
        // These values match none of the charts, so both a missing update and an unwanted one are
        // noticed.
        Settings.RangeStartDno = 7;
        Settings.RangeEndDno = 8;
        KabukaCount = 9;
        const int32_t x = 100 * c.chart + 30;  // five bars right of the chart's left edge
        if (c.onChart) {
            // 30 pixels from the chart's left edge, (30 + 2) / 6 rounds to 5, so the bar is the
            // start plus 5 - 1.
            EXPECT_EQ(10 * c.chart + 4, XToBarIndex(x));
            // The chart's own range becomes the shown range.
            EXPECT_EQ(10 * c.chart, Settings.RangeStartDno);
            EXPECT_EQ(10 * c.chart + 40 + c.chart, Settings.RangeEndDno);
            // KabukaCount follows the end of the range, not the 500 bars of the slot.
            EXPECT_EQ(10 * c.chart + 40 + c.chart, KabukaCount);
        } else {
            EXPECT_EQ(0, XToBarIndex(x));
            // A refused chart must leave the shown range and the count alone, as callers go on
            // using them.
            EXPECT_EQ(7, Settings.RangeStartDno);
            EXPECT_EQ(8, Settings.RangeEndDno);
            EXPECT_EQ(9, KabukaCount);
        }
    }
}

TEST_F(ChartGeometryTest, PercentOfChartImage) {
    MainState.ChartBox.SetSize(801, 300);
    EXPECT_EQ(400, ChartWidthPercent(50));  // 400.5: halves to even
    EXPECT_EQ(801, ChartWidthPercent(100));
    EXPECT_EQ(75, ChartHeightPercent(25));
    EXPECT_EQ(0, ChartHeightPercent(0));
}

TEST_F(ChartGeometryTest, FixedPriceScale) {
    ScaleLow = 1000;
    ScaleHigh = 1600;
    struct Case {
        const char* text;
        bool ok;
        float low;
        float high;
        float step;
    };
    // With two prices the step is a sixth of the span, rounded: 700 / 6 gives 117. With a
    // percentage the step is that share of the low, and the high lies seven steps up: 5% of 500 is
    // 25, and 500 + 7 * 25 = 675. Refused are a high not above the low, a negative low, and text
    // without exactly two filled parts.
    const std::vector<Case> cases = {
        {"L,10%", true, 1000, 1700, 100},
        {"900,1500", true, 900, 1500, 100},
        {"", true, 1000, 1600, 100},          // the chart's own range
        {"l,h", true, 1000, 1600, 100},       // letters in either case
        {" L , H ", true, 1000, 1600, 100},
        {"900,H", true, 900, 1600, 117},      // 700 / 6 rounded
        {"L,1300", true, 1000, 1300, 50},
        {"1000,1003", true, 1000, 1003, 0},   // 0.5 rounds to even
        {"500,5%", true, 500, 675, 25},
        {"1500,900", false, 0, 0, 0},
        {"900,900", false, 0, 0, 0},
        {"-100,500", false, 0, 0, 0},
        {"900", false, 0, 0, 0},
        {"900,", false, 0, 0, 0},
        {",1500", false, 0, 0, 0},
        {"900,1500,2000", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float low = -1, high = -1, step = -1;
        const bool ok = ParseMemoriText(c.text, low, high, step);
        EXPECT_EQ(c.ok, ok);
        // After a refusal the three outputs are not checked, so callers should not count on them.
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(c.low, low);
        EXPECT_FLOAT_EQ(c.high, high);
        EXPECT_FLOAT_EQ(c.step, step);
    }
    // The chart has no scale yet: "L" gives no positive low.
    ScaleLow = 0;
    float low = 0, high = 0, step = 0;
    EXPECT_FALSE(ParseMemoriText("L,H", low, high, step));
}
