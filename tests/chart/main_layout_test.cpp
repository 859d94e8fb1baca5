/*
 * Checks the figures of the main window's layout: where the speed bar, tool bar, data pages,
 * chart, scale strips and indicator panes stand for a given window size. Tests reach
 * ComputeMainLayout through Lay, and read the places by TMainControl; two of them also call
 * ComputeAreaRates or LayoutSisuPanes directly. The layout reads the globals Settings and
 * MainState and writes to them too, so a replaced percentage, data width or pane mode is still in
 * force at the next Lay of the same test.
 */
#include "chart/main_layout.h"

#include "chart/chart_range.h"
#include "data/chart_globals.h"
#include "chart_fixture.h"

namespace {

using C = TMainControl;

}  // namespace

class MainLayoutTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Settings.ChartAreaPercent = 60;
        Settings.GraphAreaPercent = 24;
        Settings.DataArea = 200;
        Settings.DispDataFlag = true;
        Settings.DispCommentFlag = true;
        MainState.Active = false;  // no company graph
        In.ClientWidth = 1300;
        In.ClientHeight = 900;
        In.OuterWidth = 1310;
        In.ButtonSize = 24;
    }
    // The layout writes the panes' shift, a global that the other suites start from at 0.
    void TearDown() override {
        SisuBoxShiftX = 0;
        ChartFixture::TearDown();
    }
    // Of the input, this changes the client width and nothing else; OuterWidth keeps the value
    // from SetUp unless the test sets it. Each call starts from a fresh TMainLayout but from
    // whatever the previous call left in Settings and MainState.
    TMainLayout Lay(int32_t width) {
        In.ClientWidth = width;
        TMainLayout layout;
        ComputeMainLayout(In, 1, layout);
        return layout;
    }
    TMainLayoutInput In;
};

// The bar is centred in one of three width classes; the class drops buttons as the
// window narrows.
TEST_F(MainLayoutTest, SpeedBarClassesAndFirstButton) {
    struct Case {
        int32_t Width;
        TBarClass Class;
        int32_t FirstX;
    };
    // The starts fit a centred bar of 1188 pixels: (1300 - 1188) / 2 = 56. At 1188 nothing is left
    // over and the bar starts at 1, not 0. One pixel less drops the ten wide buttons, 240 pixels,
    // and (1187 - 948) / 2 gives 119.
    const Case cases[] = {{1300, TBarClass::Full, 56},
                          {1188, TBarClass::Full, 1},
                          {1187, TBarClass::Medium, 119},
                          {700, TBarClass::Small, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        const TMainLayout L = Lay(c.Width);
        EXPECT_EQ(c.Class, L.BarClass);
        EXPECT_EQ(c.FirstX, L[C::sbLeftAllowButton].Left);
        EXPECT_EQ(24, L[C::sbLeftAllowButton].Width);
        EXPECT_EQ(26, L[C::SpeedNotebook].Height);
        // The chain: right arrow after left, 3 pixels before the forecast button.
        EXPECT_EQ(L[C::sbLeftAllowButton].Right(), L[C::sbRightAllowButton].Left);
        EXPECT_EQ(L[C::sbRightAllowButton].Right() + 3, L[C::sbYosoSimBtn].Left);
        EXPECT_EQ(30, L[C::sbStartThisPoint].Width);
        EXPECT_EQ(L[C::sbDay].Right(), L[C::sbRosokuAshi].Left);
        // The step through int relies on sbWideA to sbWideJ being consecutive in TMainControl. The
        // same holds for sbRosokuAshi to sbTandoku below.
        for (C k = C::sbWideA; k <= C::sbWideJ; k = static_cast<C>(static_cast<int>(k) + 1))
            EXPECT_EQ(c.Class == TBarClass::Full ? 24 : 0, L[k].Width);
        for (C k = C::sbRosokuAshi; k <= C::sbTandoku; k = static_cast<C>(static_cast<int>(k) + 1))
            EXPECT_EQ(c.Class == TBarClass::Small ? 0 : 24, L[k].Width);
        const int32_t kinds = c.Class == TBarClass::Small ? 0 : 6 * 24;
        const int32_t wide = c.Class == TBarClass::Full ? 10 * 24 : 0;
        // A dropped group keeps its place in the chain with width 0, so the 5 pixels of gaps
        // remain in every class. In the small class DotBtn1 therefore stands just 5 pixels after
        // sbDay.
        EXPECT_EQ(L[C::sbDay].Right() + 5 + kinds + wide, L[C::DotBtn1].Left);
        EXPECT_EQ(L[C::DotBtn8].Right() + 3, L[C::sbSearchCode].Left);
        EXPECT_TRUE(L[C::sbSearchName].Visible);
        EXPECT_FALSE(L[C::sbYear].Visible);
    }
    const TMainLayout full = Lay(1300);
    // Of those 5 pixels, 2 come after the last wide button; the other 3 lie before it.
    EXPECT_EQ(2, full[C::DotBtn1].Left - full[C::sbWideJ].Right());
}

TEST_F(MainLayoutTest, VirtualTradingMovesTheRightArrowAfterTheTradeButtons) {
    MainState.mnKasoTrade = true;
    const TMainLayout L = Lay(1300);
    EXPECT_EQ(0, L[C::sbLeftAllowButton].Width);
    // The left arrow has width 0 here, so the forecast button takes over the bar's start, the same
    // 56 as in the ordinary bar of this width.
    EXPECT_EQ(56, L[C::sbYosoSimBtn].Left);
    EXPECT_EQ(L[C::sbDotenBtn].Right(), L[C::sbRightAllowButton].Left);
    EXPECT_EQ(L[C::sbSearchCode].Right(), L[C::sbBuyBtn].Left);
    EXPECT_FALSE(L[C::sbSearchName].Visible);
    EXPECT_EQ(0, L[C::sbSearchName].Width);
}

TEST_F(MainLayoutTest, AvailableHeightAndToolBar) {
    In.ToolBarRows = 3;
    In.ToolBarPerRow = 20;
    Settings.UseToolBarFlag = true;
    Settings.SisuPaneMode = 0;
    // 26 is the height of the speed bar. With pane mode 0 the result is 789, with mode 2 it is
    // 873, although the window is the same.
    EXPECT_EQ(900 - 26 - 60 - 25, Lay(1300).AvailableHeight);
    Settings.SisuPaneMode = 2;
    TMainLayout L = Lay(1300);
    EXPECT_EQ(900 - 26 - 1, L.AvailableHeight);
    EXPECT_EQ(3 * 22, L[C::ToolBarPanel].Height);
    // The panel starts one pixel below the bar, while the data pages start at 26 + 66 = 92,
    // without that pixel.
    EXPECT_EQ(27, L[C::ToolBarPanel].Top);
    EXPECT_EQ(26 + 66, L[C::DataBook].Top);

    Settings.UseToolBarFlag = false;
    L = Lay(1300);
    // ToolBarRows is still 3; the flag alone takes the height away, and the data pages move up to
    // the bar.
    EXPECT_EQ(0, L[C::ToolBarPanel].Height);
    EXPECT_EQ(26, L[C::DataBook].Top);
    // The page control overlaps the last pixel row of the comment panel.
    EXPECT_EQ(L[C::CommentPanel].Top - 1 + L[C::CommentPanel].Height, L[C::PageControl1].Top);
    EXPECT_EQ(25, L[C::CommentPanel].Height);
    EXPECT_EQ(200, L[C::PageControl1].Left);
    EXPECT_EQ(1100, L[C::PageControl1].Width);
    // Data pages on the right: the page control starts at the left edge.
    Settings.DataPageRightFlag = true;
    L = Lay(1300);
    EXPECT_EQ(1100, L[C::DataBook].Left);
    EXPECT_EQ(0, L[C::PageControl1].Left);
    EXPECT_EQ(1, L[C::CommentPanel].Left);
    // A narrow window has the lower comment line; a too narrow data area becomes 120.
    Settings.DataArea = 50;
    // Lay does not touch the outer width, so it is set by hand to go with the client width of 920.
    In.OuterWidth = 930;
    L = Lay(920);
    EXPECT_EQ(20, L[C::CommentPanel].Height);
    EXPECT_EQ(25, L.ToolBarButtonWidth);
    // The replacement is written back to the setting and not just used in this layout.
    EXPECT_EQ(120, Settings.DataArea);
}

TEST_F(MainLayoutTest, ChartAreaRatesAndChartHeight) {
    Settings.ChartAreaPercent = 90;
    TMainLayout L = Lay(1300);
    const int32_t ph = L.PageClientHeight;
    // The rate is a float widened to double, and the test must do the same. With 815 pixels, 0.9
    // gives 733.5 and rounds to 734, but 0.9f lies slightly below 0.9 and gives 733.
    EXPECT_EQ(static_cast<int32_t>(std::nearbyint((ph - 30) * static_cast<double>(0.9f))), L[C::ChartBox].Height);
    // The layout with 90 percent still used 0.9 for the height above but leaves 55 behind, so the
    // same call made again gives a different chart.
    EXPECT_EQ(55, Settings.ChartAreaPercent);
    L = Lay(1300);
    EXPECT_FLOAT_EQ(0.55f, MainState.ChartAreaRate);
    // The canvas in MainState takes its size from the layout, so drawing and placing agree.
    EXPECT_EQ(MainState.ChartBox.Height(), L[C::ChartBox].Height);
    EXPECT_EQ(MainState.ChartBox.Width(), L[C::ChartBox].Width);
    EXPECT_EQ(L[C::ChartBox].Height, L[C::YYMMDateBox].Top);
    EXPECT_TRUE(L[C::SisuBox].Visible);

    Settings.ChartKind = 9;
    L = Lay(1300);
    // Chart kind 9 switches the panes off in the setting itself. Going back to another kind does
    // not bring them back, which is why the mode is set to 2 again further down.
    EXPECT_EQ(0, Settings.SisuPaneMode);
    EXPECT_FLOAT_EQ(0.96f, MainState.ChartAreaRate);
    // The expected height is the client height less a fixed 58 pixels, not a product with the 0.96
    // rate.
    EXPECT_EQ(L.PageClientHeight - 30 - 28, L[C::ChartBox].Height);
    EXPECT_FALSE(L[C::SisuBox].Visible);

    // Out-of-range percentages are replaced.
    Settings.ChartKind = 0;
    Settings.SisuPaneMode = 2;
    Settings.ChartAreaPercent = 5;
    Settings.GraphAreaPercent = 95;
    ComputeAreaRates();
    EXPECT_EQ(55, Settings.ChartAreaPercent);
    EXPECT_EQ(24, Settings.GraphAreaPercent);
    EXPECT_FLOAT_EQ(0.24f, MainState.GraphAreaRate);
}

TEST_F(MainLayoutTest, ScaleWidthAndSide) {
    In.ScaleTextWidth = 47;
    TMainLayout L = Lay(1300);
    // The scale strip is the text width plus 10, 47 + 10 = 57, and is stored in Settings, where
    // the pane layout finds it.
    EXPECT_EQ(57, Settings.MemoriArea);
    EXPECT_EQ(57, L[C::ChartBox].Left);
    EXPECT_EQ(L.PageClientWidth - 57 - 8, L[C::ChartBox].Width);
    EXPECT_EQ(0, L[C::ChartMemoriBox].Left);
    Settings.MemoriRightFlag = true;
    L = Lay(1300);
    EXPECT_EQ(0, L[C::ChartBox].Left);
    // With the scale on the right the chart moves to 0 and the strip follows directly after it.
    EXPECT_EQ(L[C::ChartBox].Width, L[C::ChartMemoriBox].Left);
    EXPECT_TRUE(MainState.mnMemoriRight);
    EXPECT_EQ(MainState.Controls.PageClientWidth, L.PageClientWidth);
}

TEST_F(MainLayoutTest, SisuPanesWithAndWithoutTheGraphArea) {
    TMainLayout L;
    // LayoutSisuPanes works from places already in the layout, so the test supplies what
    // ComputeMainLayout would have filled in: client height, chart, date box height, scale width
    // and graph rate.
    L.PageClientHeight = 700;
    L[C::ChartBox] = TControlPlace{60, 0, 800, 400, true};
    L[C::YYMMDateBox].Height = 30;
    Settings.MemoriArea = 60;
    MainState.GraphAreaRate = 0.24f;
    MainState.UseGraphCanvas = true;
    LayoutSisuPanes(1, L);
    // 800 * 0.24 = 192 for the graph area. Adding the scale strip of 60 gives the shift of 252, so
    // the pane starts at 60 + 252 = 312 and keeps 800 - 252 = 548. Its scale stands 60 pixels
    // before it, at 252.
    EXPECT_EQ(192, L[C::GraphBox].Width);
    EXPECT_EQ(252, SisuBoxShiftX);
    EXPECT_EQ(312, L[C::SisuBox].Left);
    EXPECT_EQ(548, L[C::SisuBox].Width);
    EXPECT_EQ(252, L[C::SisuMemoriBox].Left);
    EXPECT_EQ(430, L[C::SisuBox].Top);
    EXPECT_EQ(700 - 400 - 30 - 2, L[C::SisuBox].Height);
    EXPECT_EQ(L[C::SisuBox].Height, L[C::SisuMemoriBox].Height);

    MainState.UseGraphCanvas = false;
    // The same layout object is used again, so the graph width and the shift of the first call
    // must be reset, not merely left alone.
    LayoutSisuPanes(1, L);
    EXPECT_EQ(0, SisuBoxShiftX);
    EXPECT_EQ(800, L[C::SisuBox].Width);
    EXPECT_EQ(60, L[C::SisuBox].Left);
    EXPECT_EQ(0, L[C::GraphBox].Width);

    // The three-period displays have no graph area and no indicator scale.
    MainState.UseGraphCanvas = true;
    Settings.DispMode = 6;
    LayoutSisuPanes(1, L);
    EXPECT_EQ(0, SisuBoxShiftX);
    EXPECT_EQ(0, L[C::SisuMemoriBox].Width);
    EXPECT_EQ(800, L[C::SisuBox].Width);
}

// A macro's graph area stands beside the panes only: the large chart hides it with both of
// its scale strips, and the indicator screen lays its bars over the chart's whole width
// (the graph area covers the first of them) rather than over the narrower panes.
TEST_F(MainLayoutTest, GraphAreaGoesWithThePanes) {
    MainState.UseGraphCanvas = true;
    Settings.MemoriRightFlag = true;
    const C graphParts[] = {C::GraphBox, C::GraphLeftMemoriBox, C::GraphRightMemoriBox};

    Settings.SisuPaneMode = 2;
    TMainLayout L = Lay(1300);
    for (C c : graphParts) {
        EXPECT_TRUE(L[c].Visible) << MainControlName(c);
        EXPECT_GT(L[c].Width, 0) << MainControlName(c);
    }
    EXPECT_EQ(L[C::ChartBox].Width, ChartBarsWidth());

    Settings.SisuPaneMode = 0;
    L = Lay(1300);
    for (C c : graphParts) EXPECT_FALSE(L[c].Visible) << MainControlName(c);
    EXPECT_FALSE(L[C::SisuBox].Visible);

    Settings.SisuPaneMode = 1;
    L = Lay(1300);
    // With the indicator screen the chart's canvas is empty, so ChartBarsWidth cannot take its
    // answer from there. It has to agree with the place in the layout, which keeps its full width.
    ASSERT_EQ(0, MainState.ChartBox.Width());
    EXPECT_GT(SisuBoxShiftX, 0);
    EXPECT_LT(MainState.SisuBox.Width(), L[C::ChartBox].Width);
    EXPECT_EQ(L[C::ChartBox].Width, ChartBarsWidth());
}

TEST_F(MainLayoutTest, ControlNamesFollowTheTable) {
    EXPECT_STREQ("SpeedNotebook", MainControlName(C::SpeedNotebook));
    EXPECT_STREQ("sbWideJ", MainControlName(C::sbWideJ));
    EXPECT_STREQ("DotBtn8", MainControlName(C::DotBtn8));
    EXPECT_STREQ("sbYear", MainControlName(C::sbYear));
    EXPECT_TRUE(TakesSpeedBarTextColor(C::sbMonth));
    EXPECT_FALSE(TakesSpeedBarTextColor(C::sbSearchCode));
    EXPECT_FALSE(FollowsFlatLook(C::sbBuyBtn));
    EXPECT_TRUE(FollowsFlatLook(C::DotBtn3));
}
