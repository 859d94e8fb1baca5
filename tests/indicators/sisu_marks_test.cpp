/*
 * Checks the marks drawn on indicator panes where a line turns or two lines cross.
 * DrawSisuTenkanMarks and DrawCrossMarks look at the bars up to bar h, return 1, 2 or 0 for no
 * mark, and keep a direction byte that belongs to the caller. DrawTenkanMark is the painting step,
 * tested on its own first, and places a mark one pixel left of the given x. Colours, candle width
 * and pen scale come from globals, which the fixture sets before each test and restores
 * afterwards.
 */
#include "indicators/sisu_marks.h"

#include "core/color_table.h"
#include "state/settings_record.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The colours all differ, so a single pixel shows which colour setting was used.
constexpr TColor kAlarmUp = RGB(0, 200, 0);
constexpr TColor kAlarmDn = RGB(200, 0, 0);
constexpr TColor kAshiUp = RGB(255, 0, 255);
constexpr TColor kBkChart = RGB(10, 20, 30);
constexpr int32_t kX = 40;
constexpr int32_t kY = 60;

class SisuMarks : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings = std::make_unique<TSettingsRec>(Settings);
        savedScalePen = MainState.ScalePen;
        // The circle sizes expected below hold at pen scale 1 only.
        MainState.ScalePen = 1.0f;
        Settings.AshiDot = 4;
        Settings.DispMode = 0;
        SetSettingColor(77, kAlarmUp);
        SetSettingColor(78, kAlarmDn);
        SetSettingColor(13, kAshiUp);
        SetSettingColor(2, kBkChart);
        series = std::make_unique<TSisuSeries>();
        other = std::make_unique<TSisuSeries>();
        series->Clear();
        other->Clear();
    }
    void TearDown() override {
        Settings = *savedSettings;
        MainState.ScalePen = savedScalePen;
    }

    // The first value goes to bar 1, so {5, 6, 8} fills bars 1..3. Clearing first removes what a
    // longer earlier case left behind.
    static void Fill(TSisuSeries& s, const std::vector<float>& values) {
        s.Clear();
        for (size_t k = 0; k < values.size(); ++k) s[static_cast<int64_t>(k + 1)] = values[k];
    }
    // Converts the image's pixel format to TColor, whose red and blue bytes are the other way
    // round, so results compare directly with RGB constants.
    TColor At(int x, int y) const { return QRgbToTColor(box.Image().pixel(x, y)); }

    TBitmap box{100, 100};
    std::unique_ptr<TSisuSeries> series;
    std::unique_ptr<TSisuSeries> other;
    std::unique_ptr<TSettingsRec> savedSettings;
    float savedScalePen = 1.0f;
};

// At x = 10 nothing may be drawn, and at x = 11 the mark appears at column 10. The last call only
// has to survive a null canvas.
TEST_F(SisuMarks, MarkNeedsRoomLeftOfIt) {
    const QImage blank = box.Image();
    DrawTenkanMark(1, &box.Canvas(), 10, kY, "");
    EXPECT_EQ(blank, box.Image());
    DrawTenkanMark(1, &box.Canvas(), 11, kY, "");
    EXPECT_EQ(kAlarmUp, At(10, kY));
    DrawTenkanMark(1, nullptr, 50, kY, "");
}

TEST_F(SisuMarks, BuyAndSellMarksAreCirclesAroundTheBarBefore) {
    struct {
        int32_t kind;
        TColor colour;
    } const cases[] = {{1, kAlarmUp}, {2, kAlarmDn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        box = TBitmap(100, 100);
        DrawTenkanMark(c.kind, &box.Canvas(), kX, kY, "");
        // x' = 39; the circle spans 36..42 and 57..63 at pen scale 1.
        EXPECT_EQ(c.colour, At(kX - 1, kY));
        EXPECT_EQ(c.colour, At(kX - 3, kY));
        EXPECT_EQ(c.colour, At(kX + 1, kY));
        // Columns 35 and 45 lie just outside the circle at scale 1, and the doubled scale below
        // must reach both.
        EXPECT_EQ(clWhite, At(kX - 5, kY));
        EXPECT_EQ(clWhite, At(kX + 5, kY));
        // The brush is left in the chart background colour, which code drawing on the same canvas
        // afterwards will find.
        EXPECT_EQ(kBkChart, box.Canvas().Brush.Color);
    }
    // A larger printer scale gives a larger circle.
    box = TBitmap(100, 100);
    MainState.ScalePen = 2.0f;
    DrawTenkanMark(1, &box.Canvas(), kX, kY, "");
    EXPECT_EQ(kAlarmUp, At(kX - 5, kY));
    EXPECT_EQ(kAlarmUp, At(kX + 5, kY));
}

TEST_F(SisuMarks, BarDirectionMarkIsATickAndTextAtTheTop) {
    box.Canvas().Pen.Color = clBlack;
    DrawTenkanMark(3, &box.Canvas(), kX, kY, "WWWW");
    // The tick covers rows 30..49 at column 39. Its place does not depend on the given y, so row
    // 60 stays white.
    EXPECT_EQ(clBlack, At(kX - 1, 30));
    EXPECT_EQ(clBlack, At(kX - 1, 49));
    EXPECT_EQ(clWhite, At(kX - 1, 50));
    EXPECT_EQ(clWhite, At(kX - 1, kY));
    // The text stands on the chart background from row 13, centred on the tick.
    int backLeft = 100, backRight = -1, inked = 0;
    for (int y = 13; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            const TColor c = At(x, y);
            if (c == kBkChart) {
                backLeft = std::min(backLeft, x);
                backRight = std::max(backRight, x);
            } else if (c != clWhite) {
                // A pixel that is neither background nor untouched white belongs to the letters.
                ++inked;
            }
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_LE(std::abs((backLeft + backRight) / 2 - (kX - 1)), 2);
    EXPECT_EQ(clWhite, At(kX - 1, 12));

    // An unknown kind draws nothing.
    box = TBitmap(100, 100);
    const QImage blank = box.Image();
    DrawTenkanMark(9, &box.Canvas(), kX, kY, "x");
    EXPECT_EQ(blank, box.Image());
}

// In the flat top 5, 6, 8, 8, 7 the search from bar 5 goes back over the equal 8s to the lower 6,
// so it is a peak. A level of 8 is met by equality and gives 2, while 8.5 gives no mark but still
// sets the direction. A flat run that reaches bar 2 gives no mark, even though bar 1 is lower.
TEST_F(SisuMarks, TurnsAreMarkedOneBarAfterAPeakOrTrough) {
    struct {
        const char* name;
        std::vector<float> values;
        int32_t h;
        float sell, buy;
        int32_t result;
        uint8_t direction;  // from 7
    } const cases[] = {
        {"peak over a flat top", {5, 6, 8, 8, 7}, 5, 8, 0, 2, 1},
        {"peak below the sell level", {5, 6, 8, 8, 7}, 5, 8.5f, 0, 0, 1},
        {"flat run reaches bar 2", {5, 7, 7, 6}, 4, 0, 0, 0, 1},
        {"trough", {9, 8, 4, 4, 5}, 5, 100, 4, 1, 0},
        {"trough above the buy level", {9, 8, 4, 4, 5}, 5, 100, 3.9f, 0, 0},
        {"still rising", {1, 2, 3, 4, 5}, 5, 0, 100, 0, 0},
        {"level keeps the direction", {1, 2, 3, 3}, 4, 0, 100, 0, 7},
        {"too early", {5, 9, 1}, 2, 0, 100, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(*series, c.values);
        box = TBitmap(100, 100);
        const QImage blank = box.Image();
        // Falling sets 1 and rising sets 0, so a 7 that survives shows the byte was not written.
        uint8_t direction = 7;
        EXPECT_EQ(c.result, DrawSisuTenkanMarks(&box.Canvas(), c.h, kY, kX, c.sell, c.buy,
                                                *series, direction));
        EXPECT_EQ(c.direction, direction);
        if (c.result == 0) {
            EXPECT_EQ(blank, box.Image());
        }
        if (c.result == 1) {
            EXPECT_EQ(kAlarmUp, At(kX - 1, kY));
        }
        if (c.result == 2) {
            EXPECT_EQ(kAlarmDn, At(kX - 1, kY));
        }
    }
}

TEST_F(SisuMarks, TurnsNeedACandleWidthAndBarsInRange) {
    Fill(*series, {5, 6, 8, 8, 7});
    uint8_t direction = 0;
    // A candle width of 0 suppresses the mark, although the same bars give 2 at width 1. The null
    // canvas shows that the result does not depend on drawing.
    Settings.AshiDot = 0;
    EXPECT_EQ(0, DrawSisuTenkanMarks(nullptr, 5, kY, kX, 0, 0, *series, direction));
    Settings.AshiDot = 1;
    EXPECT_EQ(2, DrawSisuTenkanMarks(nullptr, 5, kY, kX, 0, 0, *series, direction));
    // A bar number beyond the series must raise an error and not quietly return 0.
    EXPECT_THROW(DrawSisuTenkanMarks(nullptr, 12001, kY, kX, 0, 0, *series, direction),
                 ERangeError);
    EXPECT_THROW(DrawCrossMarks(nullptr, 12001, kY, kX, *series, *other, direction), ERangeError);
}

// The first line rising through the second returns 2 and falling through it returns 1. In the
// first case it goes from 2 against 3 at bar 2 to 3 against 2 at bar 3. Equal values at bar 2 also
// count as the start of a crossing.
TEST_F(SisuMarks, CrossingsOfTwoLines) {
    struct {
        const char* name;
        std::vector<float> a, b;
        int32_t h, result;
        uint8_t direction;
    } const cases[] = {
        {"a rises through b", {1, 2, 3}, {1, 3, 2}, 3, 2, 0},
        {"a rises from touching b", {1, 3, 4}, {1, 3, 3}, 3, 2, 0},
        {"a falls through b", {5, 4, 1}, {1, 3, 2}, 3, 1, 1},
        {"no crossing", {5, 6, 7}, {1, 2, 3}, 3, 0, 0},
        {"too early", {1, 5}, {5, 1}, 2, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(*series, c.a);
        Fill(*other, c.b);
        box = TBitmap(100, 100);
        // The value 9 is never a result, so the too-early case proves that bar 2 leaves the byte
        // alone, while the case without a crossing still writes 0.
        uint8_t direction = 9;
        EXPECT_EQ(c.result, DrawCrossMarks(&box.Canvas(), c.h, kY, kX, *series, *other, direction));
        EXPECT_EQ(c.direction, direction);
        if (c.result == 1) {
            EXPECT_EQ(kAlarmUp, At(kX - 1, kY));
        }
        if (c.result == 2) {
            EXPECT_EQ(kAlarmDn, At(kX - 1, kY));
        }
    }
}

}  // namespace
