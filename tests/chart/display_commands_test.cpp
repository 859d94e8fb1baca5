/*
 * Drives the click handlers behind the chart's display buttons and menus: scrolling, candle
 * widths, periods, screen divisions, comments, averages, the multi-issue panels and the mouse
 * tools. A test sets the global Settings and MainState, calls a handler as a click would, and then
 * reads the state back. Window work is seen through the calls that Services records, and refusals
 * through recorded beeps and messages. Counts add up within a test unless it clears them, so the
 * order of the steps matters.
 */
#include "chart/display_commands.h"

#include "data/chart_globals.h"

#include "chart_fixture.h"
#include "platform/message_handler.h"
#include "state/kaso_trade.h"

// Sets up the width buttons and the scroll overlap that the expected numbers below are worked out
// from.
class DisplayCommandsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Buttons are numbered from 1, so entry 0 is only a filler. Button 3 has width 1 and
        // button 8 has width 6.
        const int32_t widths[9] = {0, -3, -2, 1, 2, 3, 4, 5, 6};
        for (int32_t n = 1; n <= 8; ++n) Settings.DotButtons[n] = widths[n];
        Settings.KasanariRate = 15;
    }
    TRecordingMessageHandler Messages;
    // Declared after Messages, so it is destroyed first and the handler is never installed after
    // its recorder is gone.
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(DisplayCommandsTest, PageScrollLeftAndRight) {
    MainState.ChartBox.SetSize(420, 300);
    Settings.AshiDot = 6;
    // 420 pixels at 6 per bar hold 70 bars. The overlap is 15 percent of them, 10.5 rounded to 10,
    // and a page moves by the remaining 60.
    TScrollPage p = ComputeScrollPage();
    EXPECT_EQ(70, p.Bars);
    EXPECT_EQ(10, p.Overlap);  // 10.5 rounds to even
    EXPECT_EQ(60, p.Page);

    Settings.RangeStartDno = 300;
    Settings.RangeEndDno = 369;
    // One page back takes 300 to 240 and 369 to 309, so the range keeps its length.
    LeftArrowClick();
    EXPECT_EQ(240, Settings.RangeStartDno);
    EXPECT_EQ(309, Settings.RangeEndDno);
    EXPECT_FALSE(MainState.ShowLatest);
    EXPECT_TRUE(MainState.LeftArrowPressed);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));

    // Past the first bar: the range restarts at 200 and the full series is read again.
    Settings.RangeStartDno = 30;
    Settings.RangeEndDno = 99;
    MainState.mnReadDataWithinChart = true;
    Settings.ReadDataWithinChartFlag = true;
    NowMeigaraNo = 1;
    // 30 less a page of 60 would be negative. The end becomes 200 plus the 70 bars that fit, and
    // the zeroed NowMeigaraNo makes the issue load again.
    LeftArrowClick();
    EXPECT_EQ(200, Settings.RangeStartDno);
    EXPECT_EQ(270, Settings.RangeEndDno);
    EXPECT_FALSE(MainState.mnReadDataWithinChart);
    EXPECT_FALSE(Settings.ReadDataWithinChartFlag);
    EXPECT_EQ(0, NowMeigaraNo);

    // Right past the newest page: the newest page.
    KabukaCount = 500;
    Settings.RangeStartDno = 400;
    Settings.RangeEndDno = 469;
    // 469 plus 60 is 529, beyond the 500 bars. A range of 0 to 0 stands for the newest page.
    RightArrowClick();
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(0, Settings.RangeEndDno);
    EXPECT_TRUE(MainState.RightArrowPressed);

    MainState.ChartBox.SetSize(450, 300);
    Settings.AshiDot = 5;
    // 450 pixels at 5 hold 90 bars, and 13.5 rounds to 14, leaving 76. Together with 10.5 giving
    // 10 above, this pins rounding to even: neither cutting off nor rounding halves up would pass
    // both.
    EXPECT_EQ(76, ComputeScrollPage().Page);
    // The multi-issue display refuses both.
    Settings.DispMode = 4;
    Messages.Clear();
    LeftArrowClick();
    RightArrowClick();
    EXPECT_EQ(2, Messages.BeepCount());
}

TEST_F(DisplayCommandsTest, VirtualTradingRightArrowStepsOneBar) {
    // The trade state is global and this test overwrites it, so it is saved here and restored at
    // the end. The checks are EXPECTs, which do not leave the test early, so the restore is
    // reached.
    const TKasoTradeState saved = KasoTradeState;
    KasoTradeState = TKasoTradeState{};
    MainState.mnKasoTrade = true;
    SisuBoxShiftX = 40;
    // No current record: only the step's message.
    RightArrowClick();
    EXPECT_EQ(std::vector<std::string>{"NowCode/NowNoがゼロです。"}, Messages.Texts());
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(1,1)"));
    EXPECT_EQ(0, SisuBoxShiftX);
    Messages.Clear();
    // One past the limit of 99 bars named in the message, so the step is refused before it looks
    // for a record.
    KasoTradeState.NowDno = 100;
    RightArrowClick();
    EXPECT_EQ(std::vector<std::string>{"最大仮想データ(99)を超えました。\r\nクリアしてから再開して下さい。"},
              Messages.Texts());
    KasoTradeState = saved;
}

TEST_F(DisplayCommandsTest, DotButtonsAndWidths) {
    SelectDotButton(3);
    EXPECT_EQ(1, Settings.AshiDot);
    EXPECT_TRUE(MainState.DotBtnDown[3]);
    EXPECT_TRUE(MainState.mnDotBtn[3]);
    EXPECT_EQ("DOT数=1", MainState.MenuItemStates.Caption("mnDotBtn3"));
    // Choosing one button releases the one that was down: only one width is selected at a time.
    SelectDotButton(1);
    EXPECT_EQ("DOT数=-3", MainState.MenuItemStates.Caption("mnDotBtn1"));
    EXPECT_FALSE(MainState.DotBtnDown[3]);

    std::string text;
    // Width 4 belongs to button 6. Width 7 has no button, so the lookup falls back to button 5 and
    // puts that button's width, 3, in the text.
    EXPECT_EQ(6, DotButtonOfWidth(4, text));
    EXPECT_EQ("4", text);
    EXPECT_EQ(5, DotButtonOfWidth(7, text));
    EXPECT_EQ("3", text);

    // Virtual trading refuses the narrow widths.
    Settings.AshiDot = 4;
    MainState.mnKasoTrade = true;
    // The button is already down when its handler runs, as after a real click, so a refusal has to
    // release it again.
    MainState.DotBtnDown[1] = true;
    DotButtonClick(1);
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ(std::vector<std::string>{"仮想トレードでは、３ドット以下は使用出来ません。"}, Messages.Texts());
    EXPECT_FALSE(MainState.DotBtnDown[1]);
    EXPECT_EQ(4, Settings.AshiDot);
    // Wide buttons are taken: the range ends at the newest bar and only the drawn bars load.
    Settings.RangeStartDno = 50;
    // Button 7 has width 5, above the limit of 3 that virtual trading sets.
    DotButtonClick(7);
    EXPECT_EQ(5, Settings.AshiDot);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_TRUE(MainState.mnReadDataWithinChart);
    EXPECT_TRUE(MainState.ShowLatest);
    EXPECT_EQ(1, Services.Count("FormPaint"));
}

// A change of period also replaces a width that is too narrow for the candles: -2 becomes 1 for
// monthly bars, and 2 becomes 3 for daily bars. The button and its caption follow the new width.
TEST_F(DisplayCommandsTest, PeriodsWidenNarrowCandles) {
    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    Settings.AshiDot = -2;
    MonthButtonClick();
    EXPECT_EQ(1, Settings.AshiDot);
    EXPECT_TRUE(MainState.DotBtnDown[3]);
    EXPECT_EQ("DOT数=1", MainState.MenuItemStates.Caption("mnDotBtn3"));
    EXPECT_EQ(2, Settings.AshiKind);
    Settings.AshiDot = 2;
    DayButtonClick();
    EXPECT_EQ(0, Settings.AshiKind);
    EXPECT_EQ(3, Settings.AshiDot);
    EXPECT_EQ(2, Services.Count("FormPaint"));
}

TEST_F(DisplayCommandsTest, ScreenDivisions) {
    Settings.ChartKind = 12;
    // Chart kind 12 refuses the division with a beep and leaves the window alone, so no service
    // call may be recorded.
    DispStandardClick();
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_TRUE(Services.Calls.empty());

    Settings.ChartKind = 0;
    Settings.SisuPaneMode = 0;
    Settings.ChartAreaPercent = 95;
    // The standard division replaces the 95 percent set above with 55, and the rate used for the
    // layout is the same number as a fraction.
    DispStandardClick();
    EXPECT_EQ(2, Settings.SisuPaneMode);
    EXPECT_EQ(55, Settings.ChartAreaPercent);
    EXPECT_FLOAT_EQ(0.55f, MainState.ChartAreaRate);
    // The direct paint only consumes the skip; the window's queued paint draws.
    EXPECT_EQ((std::vector<std::string>{"LayoutMainWindow(1,1)", "FormPaint"}), Services.Calls);
    EXPECT_TRUE(MainState.ChildFormsClosing);

    MainState.ChildFormsClosing = false;
    // The large chart is a toggle: the first click gives the chart 96 percent, and the second
    // returns to the standard 55.
    DispLargClick();
    EXPECT_EQ(0, Settings.SisuPaneMode);
    EXPECT_FLOAT_EQ(0.96f, MainState.ChartAreaRate);
    DispLargClick();
    EXPECT_EQ(2, Settings.SisuPaneMode);
    EXPECT_FLOAT_EQ(0.55f, MainState.ChartAreaRate);

    // The indicator view toggles in the same way, but leaves the chart no height at all.
    DispSisuClick();
    EXPECT_EQ(1, Settings.SisuPaneMode);
    EXPECT_FLOAT_EQ(0.0f, MainState.ChartAreaRate);
    DispSisuClick();
    EXPECT_EQ(2, Settings.SisuPaneMode);

    Settings.DispDataFlag = false;
    DispDataClick();
    EXPECT_TRUE(Settings.DispDataFlag);
    EXPECT_TRUE(MainState.sbDispData);
    EXPECT_TRUE(MainState.mnDispDataBox);
    // The data book's own page choice holds only while the box shows.
    MainState.DataPageChosen = true;
    // This click hides the box and so drops the page choice. The next click shows it again and
    // must leave a choice made meanwhile as it is.
    DispDataClick();
    EXPECT_FALSE(MainState.DataPageChosen);
    MainState.DataPageChosen = true;
    DispDataClick();
    EXPECT_TRUE(MainState.DataPageChosen);
}

TEST_F(DisplayCommandsTest, CommentSpinWrapsAround) {
    for (const char* line : {"a", "b", "c", "d"}) MainState.CommentList.Add(line);
    MainState.CommentNo = 1;
    // With four lines the last index is 3. Down from 1 lands there, and up from 3 lands on 0.
    CommentSpinDownClick();
    EXPECT_EQ(3, MainState.CommentNo);
    EXPECT_EQ("d", MainState.CommentPanel.Text);
    CommentSpinUpClick();
    EXPECT_EQ(0, MainState.CommentNo);
    EXPECT_EQ("a", MainState.CommentPanel.Text);
}

TEST_F(DisplayCommandsTest, MovingAverageSwitches) {
    Settings.ChartKind = 11;
    Settings.BollingerFlag = true;
    MainState.mnKabukaido = false;
    // Turning the average on goes back to chart kind 0 and switches the Bollinger bands off. The
    // second click only has to clear the flag, and each click redraws the chart.
    KabukaIdoClick();
    EXPECT_TRUE(Settings.KabukaIdoFlag);
    EXPECT_TRUE(MainState.mnKabukaido);
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_FALSE(Settings.BollingerFlag);
    KabukaIdoClick();
    EXPECT_FALSE(Settings.KabukaIdoFlag);
    EXPECT_EQ(2, Services.Count("ShowMeigaraChart"));

    Settings.SinyoFlag = true;
    MainState.mnSinyoZan = true;
    // The volume average and the credit display exclude each other, so the flag and the menu check
    // of the latter are both cleared.
    DekidakaIdoClick();
    EXPECT_TRUE(Settings.DekidakaIdoFlag);
    EXPECT_FALSE(Settings.SinyoFlag);
    EXPECT_FALSE(MainState.mnSinyoZan);
}

// Every used panel is tested, the hundredth too: a gap only beeps.
TEST_F(DisplayCommandsTest, WidePanelHits) {
    Settings.DispMode = 4;
    Settings.WideMeigaraX = 5;
    Settings.WideMeigaraY = 1;
    // Panel i covers x from 100i to 100i + 90, which leaves gaps of 10 pixels. 250 falls in panel
    // 2, while 195 lies between the end of panel 1 at 190 and the start of panel 2 at 200.
    for (int32_t i = 1; i <= 5; ++i)
        MainState.WidePanel[i] = TWidePanelRec{i * 100, 10, i * 100 + 90, 200, i, 3, 5};
    TWidePanelHit hit;
    ASSERT_TRUE(HitTestWidePanel(250, 50, hit));
    EXPECT_EQ(2, hit.Entry);
    EXPECT_EQ(0, hit.AshiKind);  // periods above 2 count as daily
    EXPECT_EQ(3, hit.After);
    EXPECT_FALSE(HitTestWidePanel(195, 50, hit));
    WideMouseDown(195, 50);
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ(0, Services.Count("ShowChartControls"));

    // Now panel i covers 10i to 10i + 5. Panel 99 ends at 995 and panel 100 starts at 1000, so 998
    // misses and 1002 hits. The grid setting is still 5 by 1 and does not limit the search.
    for (int32_t i = 1; i <= 100; ++i)
        MainState.WidePanel[i] = TWidePanelRec{i * 10, 10, i * 10 + 5, 20, i, 3, 0};
    EXPECT_FALSE(HitTestWidePanel(2000, 500, hit));
    EXPECT_FALSE(HitTestWidePanel(998, 15, hit));  // the gap before panel 100
    ASSERT_TRUE(HitTestWidePanel(1002, 15, hit));
    EXPECT_EQ(100, hit.Entry);
    Messages.Clear();
    WideMouseDown(2000, 500);
    EXPECT_EQ(1, Messages.BeepCount());
}

TEST_F(DisplayCommandsTest, ClearStartPositionKeepsStartPointsOneAndTwo) {
    Settings.StartThisPointNo = 1;
    MainState.StartPointFlag[2] = true;
    // With point number 1 the flag must survive; with 3, below, both the flag and the stored date
    // are cleared.
    ClearStartPosition();
    EXPECT_TRUE(MainState.StartPointFlag[2]);
    Settings.StartThisPointNo = 3;
    Settings.StartThisPointDate = "20/01/01";
    ClearStartPosition();
    EXPECT_FALSE(MainState.StartPointFlag[2]);
    EXPECT_TRUE(Settings.StartThisPointDate.Empty());
}

TEST_F(DisplayCommandsTest, MouseToolButtons) {
    // "範" down with line editing on ends the editing; up leaves it alone.
    MainState.sbStartThisPointDown = true;
    MainState.mnLineEdit = true;
    // The handler reads the button's state after the click, so the test sets that state before
    // each call.
    MainState.sbMouseSpreadBtn = true;
    MouseSpreadBtnClick();
    EXPECT_TRUE(MainState.sbMouseSpreadBtn);
    EXPECT_FALSE(MainState.sbStartThisPointDown);
    EXPECT_EQ(1, Services.Count("EndLineEdit"));
    MainState.sbMouseSpreadBtn = false;
    MouseSpreadBtnClick();
    EXPECT_EQ(1, Services.Count("EndLineEdit"));
    EXPECT_EQ(0, Messages.BeepCount());

    // "立" ends line editing either way and its menu check follows the button.
    MainState.sbStartThisPointDown = true;
    MainState.sbTatiaiRateBtn = true;
    TatiaiRateBtnClick();
    EXPECT_TRUE(MainState.mnHigaraAndRate);
    EXPECT_FALSE(MainState.sbStartThisPointDown);
    EXPECT_EQ(2, Services.Count("EndLineEdit"));

    // The menu item toggles both and runs the button.
    HigaraAndRateClick();
    EXPECT_FALSE(MainState.mnHigaraAndRate);
    EXPECT_FALSE(MainState.sbTatiaiRateBtn);
    HigaraAndRateClick();
    EXPECT_TRUE(MainState.mnHigaraAndRate);
    EXPECT_TRUE(MainState.sbTatiaiRateBtn);
    EXPECT_EQ(0, Messages.BeepCount());
}

TEST_F(DisplayCommandsTest, MouseToolsRefusedOnFullCanvasUserChart) {
    struct TCase {
        const char* Name;
        void (*Run)();
    };
    const TCase cases[] = {
        {"range", MouseSpreadBtnClick},
        {"rate", TatiaiRateBtnClick},
        {"menu", HigaraAndRateClick},
    };
    MainState.mnUserChart[2] = true;
    Settings.FullCanvas2Flag = true;
    int beeps = 0;
    for (const TCase& c : cases) {
        // The states are set again for each case, because a refused click releases its button.
        MainState.sbMouseSpreadBtn = MainState.sbTatiaiRateBtn = true;
        MainState.mnHigaraAndRate = false;  // the menu item would turn the tool on
        MainState.sbStartThisPointDown = true;
        c.Run();
        EXPECT_EQ(++beeps, Messages.BeepCount()) << c.Name;
        // A refusal must come before any other effect: line editing stays on, and only the clicked
        // tool's button is released.
        EXPECT_TRUE(MainState.sbStartThisPointDown) << c.Name;
        EXPECT_FALSE(MainState.mnHigaraAndRate) << c.Name;
        // The menu item works through the rate button, so only the range case looks at the other
        // one.
        if (c.Run == MouseSpreadBtnClick)
            EXPECT_FALSE(MainState.sbMouseSpreadBtn) << c.Name;
        else
            EXPECT_FALSE(MainState.sbTatiaiRateBtn) << c.Name;
    }
}
