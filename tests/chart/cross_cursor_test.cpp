/*
 * Tests the cross that follows the mouse over the chart, its date and price labels, the rounding
 * to price ticks, and the cursors of the composite, multi-issue and series displays. The cross is
 * drawn by XOR, so drawing it again at the same place restores the picture. A move therefore
 * erases at the remembered position before it draws at the new one. On a single chart the caller
 * holds that position in two integers, which the move updates and where 0 means no cross. Results
 * are read as pixels of the in-memory images and as label fields.
 */
#include "chart/cross_cursor.h"

#include "chart/chart_colors.h"
#include "chart/main_layout.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr TColor Background = 0xE8E8E8;
// Over the background this gives 0xE8E8E8 ^ 0x202020 = 0xC8C8C8, which differs from both colours.
// A drawn pixel is thus told apart from an untouched one.
constexpr TColor CursorPen = 0x202020;

// The fixture's chart showing bars 401..500 on a plain background, a price pane where
// price p lies on row (800 - p) / 2, and the cross cursor switched on.
class CrossCursorTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Settings.RangeStartDno = 401;
        Settings.RangeEndDno = 500;
        Settings.PlusCursorPenWidth = 1;
        Settings.ChartMemoriFontSize = 9;
        Settings.AshiDot = 5;
        ScaleLow = 100;
        ScaleHigh = 800;
        ScaleStep = 100;
        PricePaneTop = 0;
        PricePaneBottom = 350;
        // 700 price units over 350 rows make two units a row, so row 150 stands for 800 - 300 =
        // 500.
        ScaleRange = 700;
        PricePaneHeight = 350;
        SetSettingColor(ciChartBk, Background);
        SetSettingColor(21, CursorPen);
        MainState.mnPlusCursor = true;
        MainState.MacroRunState.OrgAllChart = true;
        for (TBitmap* image : {&MainState.ChartBox, &MainState.SisuBox}) {
            TCanvas& c = image->Canvas();
            c.Brush.Color = Background;
            c.FillRect(0, 0, image->Width(), image->Height());
        }
        MainLayout[TMainControl::ChartBox] = TControlPlace{60, 20, 600, 500, true};
        MainLayout[TMainControl::ChartMemoriBox] = TControlPlace{0, 20, 60, 500, true};
    }
    // The scale values and the layout are globals, so they are put back here to keep them out of
    // other tests.
    void TearDown() override {
        MainLayout = TMainLayout{};
        ScaleLow = ScaleHigh = ScaleStep = ScaleRange = PricePaneHeight = 0;
        PricePaneTop = PricePaneBottom = 0;
        ChartFixture::TearDown();
    }
    // Row 5 lies away from the horizontal line wherever this is used, so a changed pixel there
    // belongs to the vertical line.
    static bool CrossedAt(int x) { return MainState.ChartBox.Canvas().Pixels(x, 5) != Background; }
    static int CrossedColumns() {
        int n = 0;
        for (int x = 0; x < 600; ++x)
            if (CrossedAt(x)) ++n;
        return n;
    }
    static void Move(int x, int y) { MoveCrossCursor(MainState.ChartMouseX, MainState.ChartMouseY, x, y); }
};

// The cross appears only once the mouse stands on a candle column; on even widths the
// column is one pixel left.
TEST_F(CrossCursorTest, TheCrossStartsOnACandleColumn) {
    struct Case {
        int AshiDot, X;
        int Shown;  // column of the cross, 0 none
    };
    // With width 5, x 100 is a multiple and shows the cross, while 101 is not. With width 4, x 104
    // is a multiple and the cross stands at 104 - 1 = 103.
    for (const Case& c : {Case{5, 101, 0}, Case{5, 100, 100}, Case{4, 102, 0}, Case{4, 104, 103}}) {
        Reset();
        Settings.AshiDot = c.AshiDot;
        Move(c.X, 200);
        EXPECT_EQ(MainState.ChartMouseX, c.Shown) << c.AshiDot << " " << c.X;
        EXPECT_EQ(CrossedColumns(), c.Shown ? 1 : 0) << c.AshiDot << " " << c.X;
        if (c.Shown) {
            EXPECT_TRUE(CrossedAt(c.Shown));
            EXPECT_EQ(MainState.ChartBox.Canvas().Pixels(300, 200), Background ^ CursorPen);
        }
    }
}

TEST_F(CrossCursorTest, AMoveErasesTheOldCrossAndUpdatesBothLabels) {
    Move(120, 100);
    const QImage withCross = MainState.ChartBox.Image().copy();
    Move(125, 150);
    EXPECT_EQ(CrossedColumns(), 1);
    EXPECT_TRUE(CrossedAt(125));
    // The indicator pane carries the vertical line too.
    EXPECT_EQ(MainState.SisuBox.Canvas().Pixels(125, 50), Background ^ CursorPen);
    // Candles are 5 pixels apart and bar 401 is the first, so column 125 is the 25th bar, number
    // 425.
    const std::string date = KabukaData->Rec[425].Date.Str();
    const TCursorLabel& lx = MainState.LabelX;
    EXPECT_TRUE(lx.Visible);
    EXPECT_EQ(lx.Caption, date.substr(0, 2) + "/" + date.substr(2, 2) + "/" + date.substr(4, 2));
    // Top of the chart box, plus its height, plus a gap of 5.
    EXPECT_EQ(lx.Top, 20 + 500 + 5);
    EXPECT_EQ(lx.FontSize, 10);
    const TCursorLabel& ly = MainState.LabelY;
    EXPECT_TRUE(ly.Visible);
    EXPECT_EQ(ly.Caption, " 500 ");
    EXPECT_LT(ly.Left + 5, 60);
    EXPECT_EQ(ly.FontSize, 8);

    // A move onto the same column and row changes nothing.
    const QImage now = MainState.ChartBox.Image().copy();
    // Once a cross is shown, x 126 is taken to candle column 125. Only the first appearance needs
    // the mouse exactly on a column.
    Move(126, 150);
    EXPECT_EQ(MainState.ChartBox.Image(), now);
    EXPECT_NE(now, withCross);

    // Near the edges the labels hide; out of the bars the labels stay as they were.
    Move(24, 5);
    EXPECT_FALSE(MainState.LabelX.Visible);
    EXPECT_FALSE(MainState.LabelY.Visible);
    Settings.RangeEndDno = 430;
    // Column 300 would be bar 460, past the new end at 430, so the date label stays hidden while
    // the price label returns at row 150.
    Move(300, 150);
    EXPECT_FALSE(MainState.LabelX.Visible);
    EXPECT_TRUE(MainState.LabelY.Visible);
}

TEST_F(CrossCursorTest, PriceLabelTexts) {
    struct Case {
        float Price;
        const char* Text;
    };
    // In the cases from 1000 up, the price is cut, not rounded, to three leading digits: 345678
    // becomes 345000, not 346000. Below 10 it is rounded to a whole number, 8.6 to 9.
    for (const Case& c : {Case{23456.7f, "23400 "}, Case{345678, "345000"}, Case{4321, " 4320 "},
                          Case{77.5f, " 77.5 "}, Case{8.6f, " 9 "}, Case{123456.7f, "123000"},
                          Case{12345, "12300 "}, Case{1234, " 1230 "}, Case{5.4f, " 5 "}})
        EXPECT_EQ(CursorPriceText(c.Price), c.Text) << c.Price;
}

TEST_F(CrossCursorTest, RoundToTickByTheReferenceBand) {
    struct Case {
        float Price, Reference, Rounded;
        int Step;
    };
    // The function returns the step and rewrites the price to a multiple of it. With step 50,
    // 40024 falls to 40000, while 40025, exactly halfway, rises to 40050. Step 1 drops the
    // fraction instead, so 2999.6 becomes 2999.
    for (const Case& c : {Case{40024, 40000, 40000, 50}, Case{40025, 40000, 40050, 50},
                          Case{4012, 4000, 4010, 5}, Case{4013, 4000, 4015, 5}, Case{2999.6f, 3000, 2999, 1},
                          Case{1.2345679e8f, 6e7f, 1.235e8f, 100000}}) {
        // A copy is needed because RoundToTick changes its argument and the case is const.
        float p = c.Price;
        EXPECT_EQ(RoundToTick(p, c.Reference), c.Step) << c.Price;
        EXPECT_EQ(p, c.Rounded) << c.Price;
    }
}

// In composite mode 7 the horizontal line spans the chart under the mouse only.
TEST_F(CrossCursorTest, CompositeChartsCarryTheirOwnHorizontalLine) {
    Settings.DispMode = 7;
    // Left and right edges of two charts. Column 100 lies in the first and column 400 in the
    // second, so these two pixels show which chart carries the horizontal line.
    MainState.ThreeChartGeom[1] = {10, 200};
    MainState.ThreeChartGeom[2] = {300, 590};
    DrawPlusCursor(350, 100, 1);
    TCanvas& c = MainState.ChartBox.Canvas();
    EXPECT_EQ(c.Pixels(400, 100), Background ^ CursorPen);
    EXPECT_EQ(c.Pixels(100, 100), Background);
    // The same call again removes the cross by XOR, so the next one starts from a plain
    // background.
    DrawPlusCursor(350, 100, 1);
    DrawPlusCursor(250, 100, 1);  // between the charts: the vertical line alone
    EXPECT_EQ(c.Pixels(250, 300), Background ^ CursorPen);
    EXPECT_EQ(c.Pixels(100, 100), Background);
    EXPECT_EQ(c.Pixels(400, 100), Background);
}

TEST_F(CrossCursorTest, EveryWidePanelGetsTheCrossAtTheSameOffset) {
    Settings.DispMode = 4;
    Settings.WideMeigaraX = 2;
    Settings.WideMeigaraY = 1;
    Settings.CursorAtWideFlag = true;
    Settings.AshiDot = 5;
    MainState.MainFormImage.SetSize(700, 300);
    TCanvas& c = MainState.MainFormImage.Canvas();
    c.Brush.Color = Background;
    c.FillRect(0, 0, 700, 300);
    MainState.WidePanel[1] = TWidePanelRec{10, 10, 300, 290, 1, 3, 0};
    MainState.WidePanel[2] = TWidePanelRec{350, 10, 640, 290, 1, 3, 0};
    EXPECT_EQ(WidePanelOffsetX(120), 110);
    // 320 lies in the gap between the panels, which end at 300 and start at 350.
    EXPECT_EQ(WidePanelOffsetX(320), 0);
    const int32_t w = CandleDotWidth();
    // Stops the test before the division by w below.
    ASSERT_GT(w, 0);
    int32_t ox = 0, oy = 0;
    MoveCrossCursor(ox, oy, 120, 100);
    // Rounds the offset 110 to the nearest whole number of candle widths; a width of 4, for
    // instance, gives 112 / 4 * 4 = 112.
    const int32_t offset = (110 + w / 2) / w * w;
    EXPECT_EQ(MainState.WidePanel[1].CursorX, 10 + offset);
    EXPECT_EQ(MainState.WidePanel[2].CursorX, 350 + offset);
    // In this display the positions are kept in the panels, so the caller's pair is left at 0.
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(c.Pixels(350 + offset, 50), Background ^ CursorPen);
    EXPECT_EQ(c.Pixels(500, 100), Background ^ CursorPen);
    // The window's canvas is back in copy mode.
    EXPECT_EQ(c.Pen.Mode, pmCopy);
}

TEST_F(CrossCursorTest, TheSeriesCursorLabelsThePointUnderIt) {
    MainState.OtherDataImage.SetSize(1180, 400);
    Settings.MaxOtherDataNum = 100;
    MainState.SihyoScaleExponent = -2;
    TSihyoSeries& s1 = SihyoSeries[1];
    TSihyoSeries& s2 = SihyoSeries[2];
    s1[22].Date = "240315";
    s1[22].Value = 12345;
    s2[22].Date = "240315";
    s2[22].Value = 500;
    // With 100 points, x 260 is point 22 and x 270 point 23, ten pixels a point. The label shows a
    // tenth of the value here, so 12345 gives 1234.5, rounded up to 1235. Kind 12 shows the first
    // series, 10 both series, and 14 the date alone.
    EXPECT_EQ(SeriesCursorLabel(260, 1180, 12, s1, s2), "24/03/15(1235)");
    EXPECT_EQ(SeriesCursorLabel(260, 1180, 10, s1, s2), "24/03/15(1235-50)");
    EXPECT_EQ(SeriesCursorLabel(260, 1180, 14, s1, s2), "24/03/15");
    EXPECT_EQ(SeriesCursorLabel(270, 1180, 12, s1, s2), "");  // point 23 is empty
    Settings.MaxOtherDataNum = 200;
    s1[21].Date = "240314";
    EXPECT_EQ(SeriesCursorLabel(110, 880, 14, s1, s2), "24/03/14");

    // Drawn twice, the cross and its label leave the image as it was.
    Settings.MaxOtherDataNum = 100;
    TCanvas& c = MainState.OtherDataImage.Canvas();
    c.Brush.Color = clBlack;
    c.FillRect(0, 0, 1180, 400);
    const QImage before = MainState.OtherDataImage.Image().copy();
    MainState.SihyoPageActive = true;
    int32_t ox = 0, oy = 0;
    MoveOtherDataCursor(ox, oy, 260, 200, 12, s1, s2);
    EXPECT_EQ(ox, 260);
    EXPECT_NE(MainState.OtherDataImage.Image(), before);
    // ox and oy now hold the position the move stored. Drawing there again must cancel both the
    // lines and the label text.
    DrawSeriesCursor(ox, oy, 12, 1, s1, s2);
    EXPECT_EQ(MainState.OtherDataImage.Image(), before);
    // s1 and s2 refer to this global array, which TearDown above does not clear.
    SihyoSeries = {};
}

}  // namespace
