#include "indicators/sisu_pass.h"

#include "sisu_pane_env.h"

#include <gtest/gtest.h>

namespace {

class SisuPass : public SisuPaneEnv {};

TEST_F(SisuPass, FirstXLosesTheGraphAreaOnlyWithoutAChildWindow) {
    SisuBoxShiftX = 30;
    MainState.ScaleX = 1.5f;
    MainState.ChildFormCount = 1;
    EXPECT_EQ(10, SisuPassFirstX(10));
    MainState.ChildFormCount = 0;
    EXPECT_EQ(10 - 45, SisuPassFirstX(10));
}

TEST_F(SisuPass, XStepsFromTheFirstShownBarOnAndRowsComeFromPaneY) {
    Settings.RangeStartDno = 5;
    for (int32_t i = 0; i <= 20; ++i) AshiDotTable->Dot[i] = 3;
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 20);
    TSisuPass pass(args, 7);
    for (int32_t i = 1; i <= 5; ++i) pass.Advance(i);
    EXPECT_EQ(10, pass.X());  // only bar 5 (= RangeStartDno) moved it
    Settings.AshiDot = -2;    // two bars share one step
    pass.Advance(6);
    pass.Advance(7);
    EXPECT_EQ(13, pass.X());
    Settings.AshiDot = 0;
    pass.Advance(8);
    EXPECT_EQ(13, pass.X());

    EXPECT_EQ(200 - 25, pass.Row(12.5f, 2.0f));  // not moved by 2 units
    Settings.ReverseChartFlag = true;
    EXPECT_EQ(200 + 25, pass.Row(12.5f, 2.0f));

    Settings.RangeStartDno = 5;
    Settings.RangeEndDno = 9;
    EXPECT_FALSE(TSisuPass::Shown(6));
    EXPECT_TRUE(TSisuPass::Shown(7));
    EXPECT_TRUE(TSisuPass::Shown(9));
    EXPECT_FALSE(TSisuPass::Shown(10));
}

TEST_F(SisuPass, LevelTestEndsAtItsFirstBarAndTurnTestCoversTheWindow) {
    TSisuSeries s{};
    uint8_t direction = 0;
    SisuLowLevelText = "30";
    TSisuPaneArgs level = Args(SisuDrawLevelTest, 1, 20);
    level.Window = 3;
    TSisuPass pass(level, 0);
    EXPECT_TRUE(pass.Test(16, 10, 0, 0, 0, s, direction));  // before the window
    EXPECT_EQ(0, pass.Result);
    EXPECT_FALSE(pass.Test(17, 40, 0, 0, 0, s, direction));  // EndDno - 3: tested, ends
    EXPECT_EQ(0, pass.Result);
    TSisuPass hit(level, 0);
    EXPECT_FALSE(hit.Test(17, 30, 0, 0, 0, s, direction));
    EXPECT_EQ(1, hit.Result);

    // A trough at bar 18 below the buy level marks bar 19.
    const float values[] = {0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
                            50, 50, 50, 50, 40, 30, 20, 10, 20, 30};
    for (int32_t i = 1; i <= 20; ++i) s[i] = values[i];
    TSisuPaneArgs turn = Args(SisuDrawTurnTest, 1, 20);
    turn.Window = 2;
    TSisuPass turns(turn, 50);
    for (int32_t i = 10; i <= 20; ++i) EXPECT_TRUE(turns.Test(i, s[i], 100, 80, 15, s, direction));
    EXPECT_EQ(1, turns.Result);
    TSisuPaneArgs late = turn;
    late.Window = 0;  // bar 20 alone: no turn there
    TSisuPass none(late, 50);
    for (int32_t i = 10; i <= 20; ++i) none.Test(i, s[i], 100, 80, 15, s, direction);
    EXPECT_EQ(0, none.Result);
}

TEST_F(SisuPass, SegmentsAndSticksOnlyWhenDrawing) {
    SetSettingColor(58, RGB(0, 200, 0));
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 20);
    TSisuPass pass(args, 0);
    pass.Segment(RGB(0, 200, 0), {10, 100}, {30, 100});
    pass.Stick(RGB(200, 0, 0), 50, 150);
    EXPECT_EQ(RGB(0, 200, 0), Pixel(20, 100));
    EXPECT_EQ(RGB(200, 0, 0), Pixel(50, 180));  // between 150 and PaneY
    EXPECT_NE(RGB(200, 0, 0), Pixel(50, 140));

    Settings.DispMode = 3;  // printing: black
    pass.Segment(RGB(0, 200, 0), {10, 300}, {30, 300});
    EXPECT_EQ(clBlack, Pixel(20, 300));

    TSisuPaneArgs fill = Args(SisuDrawMacroFill, 1, 20);
    TSisuPass quiet(fill, 0);
    EXPECT_FALSE(quiet.Drawing());
    quiet.Segment(RGB(0, 200, 0), {10, 350}, {30, 350});
    EXPECT_EQ(kPaneBack, Pixel(20, 350));
}

}  // namespace
