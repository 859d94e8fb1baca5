#include "pages/side_panel_mouse.h"

#include "chart/chart_fixture.h"

#include <string>

class SidePanelMouseTest : public ChartFixture {
protected:
    std::string Caption() { return MainState.MenuItemStates.CaptionOf("mnDataAreaWidth"); }
};

TEST_F(SidePanelMouseTest, DraggingTheDataImageEdgeSetsTheDataArea) {
    TMainState& m = MainState;
    m.DataBox1.SetSize(200, 300);
    Settings.DataArea = 200;
    // Away from the edge: no splitter, and a drag does nothing.
    DataBox1MouseMove(150, false);
    EXPECT_FALSE(DataBoxShowsSplitter());
    m.SlideShowOn = true;
    EXPECT_FALSE(DataBox1MouseDown());
    EXPECT_FALSE(m.SlideShowOn);
    DataBox1MouseMove(190, true);
    EXPECT_EQ(200, Settings.DataArea);

    DataBox1MouseMove(183, false);  // within 18 dots of the edge
    EXPECT_TRUE(DataBoxShowsSplitter());
    EXPECT_TRUE(DataBox1MouseDown());
    m.ChartMouseX = m.ChartMouseY = 7;
    DataBox1MouseMove(185, true);
    EXPECT_EQ(185, Settings.DataArea);
    EXPECT_EQ(0, m.ChartMouseX + m.ChartMouseY);
    EXPECT_EQ("ﾃﾞｰﾀｴﾘｱ(画面左)の幅設定( 185 )", Caption());
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(0,1)"));
    // A jump far from the edge stops the drag.
    DataBox1MouseMove(100, true);
    EXPECT_EQ(185, Settings.DataArea);

    // Narrower than 120 dots the area stays 120 wide.
    m.DataBox1.SetSize(90, 300);
    DataBox1MouseMove(80, true);
    EXPECT_EQ(120, Settings.DataArea);
    EXPECT_EQ("ﾃﾞｰﾀｴﾘｱ(画面左)の幅設定( 120 )", Caption());
}

TEST_F(SidePanelMouseTest, DateStripAndDataBookKeepTheirState) {
    TMainState& m = MainState;
    m.LineEditArmed = true;
    m.ThreeChartMouseNo = 2;
    m.ChartMouseX = 40;
    m.ChartMouseY = 50;
    YYMMDateBoxMouseMove();
    EXPECT_FALSE(m.LineEditArmed);
    EXPECT_EQ(0, m.ThreeChartMouseNo);
    EXPECT_EQ(0, m.ChartMouseX + m.ChartMouseY);

    m.DataBookActivePage = 3;
    DataBookExit();
    m.DataBookActivePage = 0;  // the read-out chose the price page meanwhile
    DataBookEnter();
    EXPECT_EQ(3, m.DataBookActivePage);
}
