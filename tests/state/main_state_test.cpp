/*
 * Checks that InitMainState turns a used global state back into a fresh one, and that its chart
 * images can be drawn on in memory. The state is shared by the whole test program, so each test
 * calls the reset before it relies on any value.
 */
#include "state/main_state.h"

#include <gtest/gtest.h>

TEST(MainStateTest, InitStartsFromAFreshState) {
    // Leave traces of an earlier run everywhere, then reset.
    MainState.MeigaraIndex = 12;
    // The values differ from the ones expected after the reset, so a field that the reset forgets
    // shows up as a failure.
    MainState.DispStartDno = 3;
    MainState.DispEndDno = 400;
    MainState.ScaleX = 4.5f;
    MainState.ScalePen = 2.0f;
    MainState.SisuRect = Rect(1, 2, 3, 4);
    MainState.StartPointFlag[3] = true;
    MainState.ThreeChartGeom[2].SlotLeft = 99;
    MainState.ThreeChartGeom[2].SlotIdoCaption = "移動平均";
    MainState.ChartMsgRowText[1] = "メッセージ";
    MainState.mnHeikatuKenri = true;
    MainState.mnUserSisu[5] = true;
    MainState.MenuItemStates.Caption("mnTenzokoRatio") = "天底ﾚｼｵの設定";
    MainState.KenriList.Add("7203=20240328:1:200");
    MainState.CommentList.Add("comment");
    MainState.ChartBox.SetSize(40, 30);

    InitMainState();

    // Reading through a const reference keeps the checks from changing the state, for instance by
    // adding a menu entry while looking up its caption.
    const TMainState& s = MainState;
    EXPECT_EQ(s.MeigaraIndex, 0);
    EXPECT_EQ(s.DispStartDno, 0);
    EXPECT_EQ(s.DispEndDno, 0);
    EXPECT_EQ(s.YosoDays, 0);
    // Scales start at 1, not 0, so a reset that merely zeroes the fields would fail here.
    EXPECT_EQ(s.ScaleX, 1.0f);
    EXPECT_EQ(s.ScaleY, 1.0f);
    EXPECT_EQ(s.ScalePen, 1.0f);
    EXPECT_EQ(s.SisuRect, TRect());
    EXPECT_EQ(s.ChartRect, TRect());
    for (bool flag : s.StartPointFlag) EXPECT_FALSE(flag);
    for (int k = 0; k <= 3; ++k) {
        EXPECT_EQ(s.ThreeChartGeom[k].SlotLeft, 0);
        EXPECT_TRUE(s.ThreeChartGeom[k].SlotIdoCaption.empty());
        EXPECT_TRUE(s.ChartMsgRowText[k].empty());
        EXPECT_FALSE(s.ChartMsgRowUsed[k]);
    }
    EXPECT_FALSE(s.mnHeikatuKenri);
    for (bool flag : s.mnUserSisu) EXPECT_FALSE(flag);
    EXPECT_TRUE(s.MenuItemStates.CaptionOf("mnTenzokoRatio").empty());
    EXPECT_EQ(s.KenriList.Count(), 0);
    EXPECT_EQ(s.CommentList.Count(), 0);
    EXPECT_EQ(s.ChartBox.Width(), 0);
    EXPECT_FALSE(s.ListsChanged);
    EXPECT_EQ(s.ChildFormCount, 0);
}

// The chart images are plain bitmaps that logic draws on with no window.
TEST(MainStateTest, ChartImagesAreDrawableWithoutAWindow) {
    InitMainState();
    MainState.SisuBox.SetSize(20, 10);
    TCanvas& canvas = MainState.SisuBox.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FillRect(Rect(0, 0, 20, 10));
    // FillRect leaves out the right and bottom edges, so for a 20 by 10 rectangle the last painted
    // pixel is (19, 9).
    EXPECT_EQ(canvas.GetPixel(19, 9), clRed);
    EXPECT_EQ(MainState.SisuBox.Image().width(), 20);
}
