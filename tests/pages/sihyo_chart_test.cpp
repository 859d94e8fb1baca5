/*
 * Tests the indicator chart from both ends: drawing series onto a bitmap, and loading them from
 * CSV files. Drawing tests fill slot 1 of the global SihyoSeries, call DrawSihyoChart and judge
 * the result by counting or reading pixels. Loader tests write small files and inspect the slot,
 * the point count and the fields of the last line. Slots and points count from 1, and because the
 * series are global both fixtures clear them before and after each test.
 */
#include "pages/sihyo_chart.h"

#include "data/small_file_fixture.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "pages/sihyo_test_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Slot 1 with n points dated from 24/01/01 on, values from first to last in equal steps.
void FillRamp(int32_t n, float first, float last) {
    for (int32_t j = 1; j <= n; ++j) {
        char date[16];
        // Months are given 28 days so that every date is valid: point 28 is 240128, point 29 is
        // 240201 and point 200 is 240804. Beyond 336 points the month would pass 12.
        std::snprintf(date, sizeof date, "24%02d%02d", 1 + (j - 1) / 28, 1 + (j - 1) % 28);
        SihyoSeries[1][j].Date = date;
        // A single point takes the first value, which avoids dividing by n - 1 = 0.
        SihyoSeries[1][j].Value = n == 1 ? first : first + (last - first) * (j - 1) / (n - 1);
    }
}

// All three colour channels must be below 128, so black text and frame count as dark while the
// pure red line does not.
bool IsDark(TColor c) { return (c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128; }

// Dark pixels in the box [x1, x2] x [y1, y2].
int DarkPixels(TBitmap& image, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (IsDark(image.Canvas().GetPixel(x, y))) ++n;
    return n;
}

class SihyoChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSeries();
        image_.SetSize(960, 400);
    }
    void TearDown() override { ClearSeries(); }
    TBitmap image_;
};

TEST_F(SihyoChartTest, TwoHundredPointsLabelEveryThirdStepOnly) {
    FillRamp(200, 100, 150);
    TSihyoNames names;
    names[1] = "騰落ﾚｼｵ";
    DrawSihyoChart(6, image_.Canvas(), 200, 960, 400, 10, 0, "title", names);
    // C = 220, S = 11, X = (930 - 50) div 220 = 4: point j stands at x = 50 + 4 (j - 1).
    const int b = 400 - 40;
    // Counts the ink in a box 17 wide and 13 high centred under point j, starting 8 dots below the
    // frame's bottom edge. For j = 33 the centre is x = 178.
    auto labelInk = [&](int j) {
        const int x = 50 + 4 * (j - 1);
        return DarkPixels(image_, x - 8, b + 8, x + 8, b + 20);
    };
    for (int j : {1, 33, 66, 99, 132, 165, 198}) EXPECT_GT(labelInk(j), 10) << j;
    // These are the steps of 11 that are not multiples of 33; their places must stay blank.
    for (int j : {11, 22, 44, 55, 77, 88, 110}) EXPECT_EQ(labelInk(j), 0) << j;
    EXPECT_EQ(MainState.SihyoScaleExponent, 0);
}

TEST_F(SihyoChartTest, ValuesStayInsideTheFrameWhateverTheirRange) {
    struct TCase {
        float First;
        float Last;
        int32_t Unit;
    };
    // 96.5 .. 123.4 once lost its top above the frame; negative minimums lowered the top.
    const TCase cases[] = {{96.5f, 123.4f, 10}, {-30.0f, 80.0f, 10}, {9.0f, 10.0f, 1}, {0.5f, 15.0f, 1}};
    for (const TCase& c : cases) {
        ClearSeries();
        FillRamp(50, c.First, c.Last);
        TSihyoNames names;
        names[1] = "x";
        DrawSihyoChart(6, image_.Canvas(), 50, 960, 400, c.Unit, 0, "", names);
        // C = 55, X = 16; the line runs from x = 50 to x = 50 + 49 X; labels stand right of it.
        int red = 0;
        int outside = 0;
        // The scan stops at x = 786, three steps short of the line's end at 834, so that the
        // labels to the right are not searched.
        for (int x = 51; x < 50 + 46 * 16; ++x)
            for (int y = 0; y < 400; ++y)
                if (image_.Canvas().GetPixel(x, y) == 0x0000FF) {
                    ++red;
                    // The frame runs from y = 20 to y = 400 - 40 = 360, and both edges still count
                    // as inside.
                    if (y < 20 || y > 360) ++outside;
                }
        // Without this a chart with no line at all would pass the check on stray pixels.
        EXPECT_GT(red, 100) << c.First;
        EXPECT_EQ(outside, 0) << c.First << " .. " << c.Last;
    }
}

TEST_F(SihyoChartTest, NothingToDrawLeavesTheClearedImage) {
    // The image is filled with another colour first, so white pixels afterwards prove that the
    // call clears it even with 0 points.
    image_.Canvas().Brush.Color = 0x123456;
    image_.Canvas().FillRect(0, 0, 960, 400);
    TSihyoNames names;
    names[1] = "x";
    DrawSihyoChart(6, image_.Canvas(), 0, 960, 400, 10, 0, "title", names);
    EXPECT_EQ(image_.Canvas().GetPixel(50, 360), 0xFFFFFF);  // no frame
    EXPECT_EQ(image_.Canvas().GetPixel(500, 200), 0xFFFFFF);

    // A first date of year 00 leaves the frame only.
    FillRamp(10, 100, 120);
    // Only the dates are overwritten. The values remain drawable, so the year alone decides that
    // the inside stays empty.
    for (int32_t j = 1; j <= 10; ++j) SihyoSeries[1][j].Date = "000101";
    DrawSihyoChart(6, image_.Canvas(), 10, 960, 400, 10, 0, "title", names);
    EXPECT_EQ(image_.Canvas().GetPixel(50, 360), 0x000000);
    EXPECT_EQ(DarkPixels(image_, 51, 21, 929, 359), 0);
}

TEST(SihyoDates, MonthAndDayWithoutLeadingZeros) {
    // An empty date yields 0 for both parts instead of failing.
    const std::pair<const char*, const char*> cases[] = {
        {"240305", "3月5日"}, {"241231", "12月31日"}, {"", "0月0日"}, {"31205", "1月5日"},
    };
    for (const auto& [date, text] : cases) EXPECT_EQ(DateToMonthDayText(date), text) << date;
}

class SihyoCsvTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        ClearSeries();
        Settings.DataKind = 3;
        Settings.TextDir = DirText();
        // The most points a load may keep; the first test has more data lines than this.
        Settings.MaxOtherDataNum = 200;
    }
    void TearDown() override {
        ClearSeries();
        SmallFileTest::TearDown();
    }
};

TEST_F(SihyoCsvTest, ReadsTheLastNLinesIntoTheSlot) {
    std::string text = "円ドル,USD\r\n";
    for (int i = 1; i <= 250; ++i) {
        char line[64];
        // Date and value both carry i, for example "200051,51.5,x", so a loaded point tells which
        // line it came from.
        std::snprintf(line, sizeof line, "%06d,%d.5,x\r\n", 200000 + i, i);
        text += line;
    }
    Write("series.csv", text);  // 251 lines
    TFieldTable last;
    int32_t count = -1;
    // With 251 lines and a limit of 200, reading starts at index 251 - 200 = 51. Index 0 is the
    // name line, so index 51 holds i = 51.
    ASSERT_TRUE(LoadSihyoCsvSeries("series.csv", SihyoSeries[1], last, count, 2));
    EXPECT_EQ(count, 200);
    EXPECT_EQ(SihyoSeries[1][1].Date, "200051");  // line index 51
    EXPECT_FLOAT_EQ(SihyoSeries[1][1].Value, 51.5f);
    EXPECT_EQ(SihyoSeries[1][200].Date, "200250");
    // The field table counts from 1 and holds the fields of the final line read.
    EXPECT_EQ(last[1], "200250");
    EXPECT_EQ(last[3], "x");

    // Fewer lines than N start after the name line.
    Settings.MaxOtherDataNum = 400;
    ASSERT_TRUE(LoadSihyoCsvSeries("series.csv", SihyoSeries[2], last, count, 2));
    EXPECT_EQ(count, 250);
    EXPECT_EQ(SihyoSeries[2][1].Date, "200001");
}

TEST_F(SihyoCsvTest, MissingFileOrOtherDataKindTouchesNothing) {
    // The slot, the field table and the count get recognisable values, so that a stray write by
    // either call would show.
    SihyoSeries[1][1].Date = "keep";
    SihyoSeries[1][1].Value = 7;
    TFieldTable last;
    SplitFields(',', "a,b", last);
    int32_t count = 77;
    // True is also returned when the file is absent, so the result does not tell whether anything
    // was loaded.
    EXPECT_TRUE(LoadSihyoCsvSeries("absent.csv", SihyoSeries[1], last, count, 2));
    // The file exists and has a data line, which leaves DataKind 6 as the only reason for not
    // reading it.
    Write("there.csv", "x\r\n240101,1\r\n");
    Settings.DataKind = 6;
    EXPECT_TRUE(LoadSihyoCsvSeries("there.csv", SihyoSeries[1], last, count, 2));
    EXPECT_EQ(count, 77);
    EXPECT_EQ(SihyoSeries[1][1].Date, "keep");
    EXPECT_EQ(last[1], "a");
}

}  // namespace
