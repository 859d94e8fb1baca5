/*
 * Checks the arithmetic behind a page of several charts without painting one: where a panel's
 * chart lies and at what scale, how a window is split into columns and rows, and how a list
 * position is corrected and worded. The grid and position helpers return their results, while the
 * panel layout writes into the shared MainState, so its checks read the rectangles and scales
 * there after the call.
 */
#include "chart/wide_display.h"
#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class WideDisplayTest : public ChartFixture {};

TEST_F(WideDisplayTest, PanelLayoutSetsTheChartRectangleAndScales) {
    MainState.ClientWidth = 1000;
    MainState.ChartBox.SetSize(600, 500);
    for (const int32_t x : {0, 40}) {
        const int32_t y = 2 * x + 7;
        LayoutWidePanel(x, y, 300, 200);
        const TRect& r = MainState.ChartRect;
        EXPECT_EQ(x + 27, r.Left);
        EXPECT_EQ(y, r.Top);
        EXPECT_EQ(x + 285, r.Right);
        EXPECT_EQ(y + 174, r.Bottom);
        EXPECT_FLOAT_EQ(0.273f, MainState.ScaleX);
        // The vertical scale is chart height over box height, 174 / 500.
        EXPECT_FLOAT_EQ(0.348f, MainState.ScaleY);
        const TRect& d = MainState.DataAreaRect;
        EXPECT_EQ(x, d.Left);
        EXPECT_EQ(y, d.Top);
        EXPECT_EQ(x - 20, d.Right);
        EXPECT_EQ(y + 200, d.Bottom);
    }
    // A window with no width leaves the panel as it was.
    MainState.ClientWidth = 0;
    LayoutWidePanel(500, 500, 300, 200);
    // 67 is 40 + 27 from the loop's last call; a layout at 500 would give 527.
    EXPECT_EQ(67, MainState.ChartRect.Left);
}

TEST_F(WideDisplayTest, GridColumnsRowsAndOrigins) {
    Settings.UseToolBarFlag = false;
    Settings.WideMeigaraX = 4;
    Settings.WideMeigaraY = 2;
    const TWideGrid g = WideGridGeometry(1200, 800, 30, 0);
    EXPECT_EQ(4, g.Columns);
    EXPECT_EQ(2, g.Rows);
    EXPECT_EQ(291, g.PanelWidth);
    std::vector<int32_t> xs;
    for (int32_t c = 0; c < g.Columns; ++c) xs.push_back(g.Left + c * g.PanelWidth);
    EXPECT_EQ((std::vector<int32_t>{22, 313, 604, 895}), xs);
    EXPECT_EQ(360, g.PanelHeight);
    EXPECT_EQ(72, g.Top);
    // Below the tool bar, with two rows of the user tool bar.
    Settings.UseToolBarFlag = true;
    const TWideGrid t = WideGridGeometry(1200, 800, 30, 2);
    EXPECT_EQ(30 + 20 + 72, t.Top);
    EXPECT_EQ(333, t.PanelHeight);  // (800 - 30 - 2 x 15) x 0.9 / 2
    for (const int32_t bad : {0, 101}) {
        // One bad count is enough to drop both: the 2 rows are valid, yet the grid becomes 3 by 3.
        Settings.WideMeigaraX = bad;
        Settings.WideMeigaraY = 2;
        const TWideGrid d = WideGridGeometry(1000, 800, 30, 0);
        EXPECT_EQ(3, d.Columns) << bad;
        EXPECT_EQ(3, d.Rows) << bad;
        EXPECT_EQ(323, d.PanelWidth);
        EXPECT_EQ(bad, Settings.WideMeigaraX);  // the setting itself stays
    }
}

TEST_F(WideDisplayTest, ListPositionsAndRepeatedIssues) {
    // A position counts the entries already passed, so 9 starts the page at entry 10. A position
    // at the list's end or below zero goes back to 0.
    EXPECT_EQ("(10-18/20)", WidePositionText(WideListPosition(9, 20), 9, 20));
    EXPECT_EQ("(1-9/20)", WidePositionText(WideListPosition(20, 20), 9, 20));
    EXPECT_EQ(0, WideListPosition(-3, 20));
    const int32_t shown[] = {5, 8, 13, 0, 21};
    EXPECT_TRUE(IsIndexShown(8, shown, 5));
    EXPECT_FALSE(IsIndexShown(21, shown, 5));  // past the first 0
    EXPECT_FALSE(IsIndexShown(9, shown, 5));
}

}  // namespace
