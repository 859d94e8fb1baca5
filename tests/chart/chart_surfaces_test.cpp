/*
 * Checks the clearing and preparing of the chart's images by reading single pixels back, and the
 * switch to full-canvas mode and back through the state of the controls. The fixture gives each
 * colour setting it uses its own value, so a pixel tells which setting painted it. Where something
 * must stay untouched, a test first fills it with a colour outside that set and looks for it
 * afterwards. The recorded service calls show which updates a clearing asks for and in what order.
 */
#include "chart/chart_surfaces.h"

#include "chart/chart_colors.h"
#include "chart/redraw_chart.h"
#include "chart_fixture.h"
#include "core/color_table.h"

namespace {

TColor Pixel(const TBitmap& b, int x, int y) { return QRgbToTColor(b.Image().pixel(x, y)); }

// Rows of column x that have colour c.
std::vector<int> RowsOf(const TBitmap& b, int x, TColor c) {
    // Rows are collected from top to bottom, so the result can be compared directly with a list of
    // expected rows in ascending order.
    std::vector<int> rows;
    for (int y = 0; y < b.Height(); ++y)
        if (Pixel(b, x, y) == c) rows.push_back(y);
    return rows;
}

}  // namespace

class ChartSurfacesTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // The values must stay different from one another, or a pixel could no longer be traced to
        // its setting. Their three bytes are equal, so the order of red, green and blue cannot
        // affect a comparison.
        const std::pair<uint8_t, TColor> colours[] = {
            {ciChartBkData, 0x010101},  {ciChartBk, 0x020202},       {ciChartBkSisu, 0x030303},
            {ciChartDataWaku, 0x050505}, {ciChartWaku, 0x060606},    {ciChartSisuWaku, 0x070707},
            {ciChartBkDataBox2, 0x828282}, {ciChartBkMemori, 0x898989}, {ciChartBkTab, 0x909090}};
        for (const auto& [index, colour] : colours) SetSettingColor(index, colour);
    }
};

TEST_F(ChartSurfacesTest, ClearsTheImagesOfTheDisplayMode) {
    MainState.GraphBox.SetSize(100, 50);
    ClearChartCanvases(true, 1);
    EXPECT_EQ(0x020202, Pixel(MainState.ChartBox, 300, 250));
    EXPECT_EQ(0x898989, Pixel(MainState.ChartMemoriBox, 30, 250));
    EXPECT_EQ(0x898989, Pixel(MainState.YYMMDateBox, 300, 10));
    EXPECT_EQ(0x030303, Pixel(MainState.SisuBox, 300, 200));
    // The corner pixel shows the frame colour, while the pixel inside shows the background, so
    // both steps of the clearing are covered.
    EXPECT_EQ(0x070707, Pixel(MainState.SisuBox, 0, 0));
    EXPECT_EQ(0x898989, Pixel(MainState.SisuMemoriBox, 30, 200));
    EXPECT_EQ(0x060606, Pixel(MainState.GraphBox, 1, 1));
    EXPECT_EQ(0x020202, Pixel(MainState.GraphBox, 50, 25));
    EXPECT_EQ(0x909090, MainState.Controls.PageColor);
    EXPECT_EQ(std::string(17, ' '), MainState.CommentPanel.Text);
    // The whole list is compared, so an extra, missing or reordered call fails. The outer
    // parentheses are needed because the preprocessor would otherwise split the macro's arguments
    // at the commas inside the braces.
    EXPECT_EQ((std::vector<std::string>{"UpdateChartImages", "RepaintCommentPanel", "LayoutMainWindow(0,1)",
                                        "UpdateChartImages"}),
              Services.Calls);

    // Without clear the pictures are dropped, not filled.
    ClearChartCanvases(false, 1);
    EXPECT_EQ(clWhite, Pixel(MainState.ChartBox, 300, 250));
    EXPECT_EQ(clWhite, Pixel(MainState.YYMMDateBox, 300, 10));

    // Price chart only: no indicator images, no layout of the panes.
    Settings.SisuPaneMode = 0;
    // This colour belongs to no setting, so finding it after the clearing proves that the
    // indicator image was left alone.
    MainState.SisuBox.Canvas().Brush.Color = 0x123456;
    MainState.SisuBox.Canvas().FillRect(0, 0, 600, 400);
    Services.Clear();
    ClearChartCanvases(true, 1);
    EXPECT_EQ(0x123456, Pixel(MainState.SisuBox, 300, 200));
    EXPECT_EQ(0, Services.Count("LayoutMainWindow(0,1)"));

    // The multi-issue display only clears the page.
    Settings.DispMode = 4;
    // The indicator pane is switched on again, so the display mode alone has to account for the
    // images being skipped.
    Settings.SisuPaneMode = 2;
    MainState.ChartBox.Canvas().Brush.Color = 0x123456;
    MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
    Services.Clear();
    ClearChartCanvases(true, 1);
    EXPECT_EQ(0x123456, Pixel(MainState.ChartBox, 300, 250));
    EXPECT_EQ((std::vector<std::string>{"UpdateChartImages", "UpdateChartImages"}), Services.Calls);
}

// A macro's axis labels leave the font of the chart and of the graph area turned; the
// next clearing sets it upright again, cleared or dropped.
TEST_F(ChartSurfacesTest, ClearingSetsTheFontUpright) {
    MainState.GraphBox.SetSize(100, 50);
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear);
        for (TBitmap* image : {&MainState.ChartBox, &MainState.GraphBox, &MainState.YYMMDateBox})
            image->Canvas().Font.Orientation = 900;
        ClearChartCanvases(clear, 1);
        EXPECT_EQ(0, MainState.ChartBox.Canvas().Font.Orientation);
        EXPECT_EQ(0, MainState.GraphBox.Canvas().Font.Orientation);
        EXPECT_EQ(0, MainState.YYMMDateBox.Canvas().Font.Orientation);
        // The call above has already set this font upright, so it is turned once more; otherwise
        // the check on ClearGraphBox would pass even if that function did nothing.
        MainState.GraphBox.Canvas().Font.Orientation = 900;
        ClearGraphBox(clear);
        EXPECT_EQ(0, MainState.GraphBox.Canvas().Font.Orientation);
        EXPECT_EQ(9, MainState.GraphBox.Canvas().Font.Size);
    }
}

TEST_F(ChartSurfacesTest, DataBoxesAreRuledWhileTheDataButtonIsDown) {
    MainState.DataBox1.SetSize(120, 200);
    // Made only 10 high on purpose, so that taking over the height of 200 from the first box can
    // be seen.
    MainState.DataBox2.SetSize(120, 10);
    MainState.DataBox3.SetSize(120, 200);
    ClearDataBoxes();
    EXPECT_EQ(clWhite, Pixel(MainState.DataBox1, 60, 100));

    MainState.sbDispData = true;
    ClearDataBoxes();
    TCanvas& c = MainState.DataBox1.Canvas();
    const int h = c.TextHeight("ABC");
    // The loop below divides by h, so the test has to stop here if the font reports no height.
    ASSERT_GT(h, 0);
    std::vector<int> expected;
    // The first rule lies at h + 2 and the next ones h + 4 further down, with 200 / h tries. For h
    // = 16 that is 12 tries from row 18 in steps of 20; row 198 is the last inside the image,
    // which leaves ten rules.
    for (int k = 0, y = h + 2; k < 200 / h; ++k, y += h + 4)
        if (y < 200) expected.push_back(y);
    EXPECT_EQ(expected, RowsOf(MainState.DataBox1, 60, 0x050505));
    EXPECT_EQ(0x010101, Pixel(MainState.DataBox1, 60, 1));
    EXPECT_EQ(200, MainState.DataBox2.Height());  // takes the first column's height
    EXPECT_EQ(expected, RowsOf(MainState.DataBox2, 60, 0x050505));
    EXPECT_EQ(0x828282, Pixel(MainState.DataBox2, 60, 1));
    // The third column is ruled with its pen as it is.
    EXPECT_EQ(expected, RowsOf(MainState.DataBox3, 60, MainState.DataBox3.Canvas().Pen.Color));
    EXPECT_EQ(0x828282, Pixel(MainState.DataBox3, 60, 1));
}

TEST_F(ChartSurfacesTest, MainFormCanvasAndGraphArea) {
    MainState.MainFormImage.SetSize(300, 200);
    Settings.UseToolBarFlag = true;
    MainState.Controls.ToolBarHeight = 40;
    ClearMainFormCanvas(ciChartBkTab);
    // With a tool bar of 40 the painting begins at row 70, which is 30 rows below the bar's
    // height. Row 69 and column 0 keep the untouched white.
    EXPECT_EQ(clWhite, Pixel(MainState.MainFormImage, 10, 69));
    EXPECT_EQ(0x909090, Pixel(MainState.MainFormImage, 10, 70));
    EXPECT_EQ(clWhite, Pixel(MainState.MainFormImage, 0, 100));

    MainState.GraphBox.SetSize(200, 80);
    MainState.Controls.GraphBoxLeft = 64;
    MainState.Controls.GraphBoxTop = 300;
    PrepareGraphBoxChart();
    EXPECT_EQ(0x060606, Pixel(MainState.GraphBox, 1, 1));
    EXPECT_EQ(0x020202, Pixel(MainState.GraphBox, 100, 40));
    EXPECT_EQ(clWhite, Pixel(MainState.GraphBox, 0, 0));
    // The first two fields come from the position of the control, and the last two are the width
    // and height of the image, without the position added.
    EXPECT_EQ((TRect{64, 300, 200, 80}), MainState.ChartRect);
}

// Full-canvas mode hides the strips and menus and stops the paint handler; the first
// redraw after it brings them back.
TEST_F(ChartSurfacesTest, FullCanvasModeAndBack) {
    TChartControls& ctl = MainState.Controls;
    MainState.ClientWidth = 1000;
    ctl.PageClientWidth = 900;
    ctl.PageClientHeight = 700;
    ctl.DataBookWidth = 100;
    MainState.ChartAreaRate = 0.5f;
    // This setting stays on for the whole test, so it is the user chart's own switch that leads
    // into the mode and out of it.
    Settings.FullCanvas2Flag = true;
    MainState.mnUserChart[2] = true;
    int32_t index = 1;
    RedrawChart(true, index);
    EXPECT_EQ(1, MainState.SuppressPaint);
    // The joined condition is false only when all four strips are hidden; the counterpart after
    // the return uses "and", so that all four must be visible.
    EXPECT_FALSE(ctl.ChartMemoriBoxVisible || ctl.SisuBoxVisible || ctl.YYMMDateBoxVisible || ctl.DataBookVisible);
    EXPECT_TRUE(ctl.MenusDisabled && ctl.PageTabsHidden);
    EXPECT_EQ(890, MainState.ChartBox.Width());
    EXPECT_EQ(700 - 30 - 28, MainState.ChartBox.Height());

    MainState.mnUserChart[2] = false;
    // Set back by hand, so the checks after the second redraw speak for the controls and sizes and
    // not for this flag.
    MainState.SuppressPaint = 0;
    RedrawChart(true, index);
    EXPECT_TRUE(ctl.ChartMemoriBoxVisible && ctl.SisuBoxVisible && ctl.YYMMDateBoxVisible && ctl.DataBookVisible);
    EXPECT_FALSE(ctl.MenusDisabled || ctl.PageTabsHidden);
    // The client width of 1000 less 100 for the data book leaves 900, and the page control starts
    // at 100, right beside the book.
    EXPECT_EQ(900, ctl.PageControlWidth);
    EXPECT_EQ(100, ctl.PageControlLeft);
    EXPECT_EQ(900 - 60 - 8, MainState.ChartBox.Width());
    EXPECT_EQ(335, MainState.ChartBox.Height());
    EXPECT_FALSE(MainState.UseGraphCanvas);
}
