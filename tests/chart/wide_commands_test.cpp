/*
 * Switches the main window between the single chart (DispMode 8) and the grid of several issues
 * (DispMode 4), and checks what is remembered, hidden and restored on the way. The handlers work
 * on the global Settings and MainState, so a test seeds those, clicks and reads them back; calls
 * to the window go to the Services recorder. Going into the grid stores a position that the next
 * click uses to choose the issue to show, so the order of clicks matters. Grid sizes, the
 * commodity items, the watch list and the utility windows are tested the same way.
 */
#include "chart/wide_commands.h"

#include "chart_fixture.h"
#include "data/chart_globals.h"
#include "platform/message_handler.h"
#include "state/main_window_services.h"

#include <string>
#include <vector>

class WideCommandsTest : public ChartFixture {
protected:
    // The base setup goes first so that these values have the last word. Six issues fit on one
    // page of the 3 by 3 grid, and issue 5 is the one shown.
    void SetUp() override {
        ChartFixture::SetUp();
        MeigaraCount = 6;
        MainState.MeigaraIndex = 5;
        Settings.WideMeigaraX = Settings.WideMeigaraY = 3;
    }
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(WideCommandsTest, SwitchOnAndOffKeepsThePage) {
    // Set away from 0 so that the reset on leaving the grid can be seen.
    Settings.RangeStartDno = 120;
    Settings.DispRuisekiDekidakaFlag = MainState.mnDispRuisekiDekidaka = true;
    WideClick();
    EXPECT_EQ(4, Settings.DispMode);
    // The position counts from 0 and the issue from 1: issue 5 is stored as 4, and leaving the
    // grid shows 4 + 1 = 5.
    EXPECT_EQ(4, Settings.QNoBefore);
    EXPECT_EQ(4, MainState.MeigaraIndex);
    EXPECT_EQ(4, MainState.ListMeigaraIndex);
    EXPECT_TRUE(MainState.sbWideDown);
    EXPECT_EQ(std::string(80, ' '), MainState.CommentPanel.Text);
    EXPECT_FALSE(MainState.PageControlVisible);
    EXPECT_FALSE(MainState.Controls.ChartBoxVisible);
    EXPECT_FALSE(Settings.DispRuisekiDekidakaFlag);
    EXPECT_FALSE(MainState.mnDispRuisekiDekidaka);
    EXPECT_EQ(1, Services.Count("SyncChartMenus"));

    // Off again: the issue that was first on the last page.
    Services.Clear();
    // Both are given values here because leaving the grid has to put them back to 0.
    Settings.CompSeriesMeigaraNo = 3;
    NowMeigaraNo = 5;
    WideClick();
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_EQ(5, MainState.MeigaraIndex);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(0, Settings.CompSeriesMeigaraNo);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_FALSE(MainState.sbWideDown);
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(1,5)"));
    // Messages was not cleared between the clicks, so this covers the way in and the way out.
    EXPECT_EQ(0, Messages.BeepCount());
}

TEST_F(WideCommandsTest, FirstIssueComesBackAfterTheGrid) {
    MainState.MeigaraIndex = 1;
    // A leftover that the click must overwrite: issue 1 is stored as 0, and the second click
    // returns to 0 + 1 = 1.
    Settings.QNoBefore = 9;
    WideClick();
    EXPECT_EQ(0, Settings.QNoBefore);
    EXPECT_EQ(0, MainState.MeigaraIndex);
    WideClick();
    EXPECT_EQ(1, MainState.MeigaraIndex);

    // With no issue shown the remembered position stays.
    MainState.MeigaraIndex = 0;
    // Index 0 has no position to store, so 9 survives the click and leaving the grid shows 9 + 1 =
    // 10.
    Settings.QNoBefore = 9;
    WideClick();
    EXPECT_EQ(9, Settings.QNoBefore);
    WideClick();
    EXPECT_EQ(10, MainState.MeigaraIndex);
}

TEST_F(WideCommandsTest, CompositeDisplayBecomesTheGrid) {
    // A composite mode goes straight to the grid instead of back to the single chart, and its menu
    // item loses its check.
    Settings.DispMode = 6;
    MainState.mnThreeChart3 = true;
    WideClick();
    EXPECT_EQ(4, Settings.DispMode);
    EXPECT_FALSE(MainState.mnThreeChart3);
}

// ARMS, kagi, point and figure and a running slide show refuse before anything is
// hidden: the chart page stays shown and nothing else changes.
TEST_F(WideCommandsTest, RefusalsLeaveTheChartShown) {
    struct TCase {
        uint8_t ChartKind;
        bool SlideShow;
        // Chart kinds that cannot be tiled explain themselves in a message; the slide show only
        // beeps.
        bool Message;
    };
    for (const TCase& c : {TCase{2, false, true}, TCase{8, false, true}, TCase{10, false, true}, TCase{0, true, false}}) {
        Reset();
        Services.Clear();
        Messages.Clear();
        Settings.ChartKind = c.ChartKind;
        MainState.SlideShowOn = c.SlideShow;
        // The button is already down when the handler runs, so a refusal has to release it.
        MainState.sbWideDown = true;
        // A marker: it must still be 7 after the refusal.
        MainState.BackHistory[3] = 7;
        WideClick();
        EXPECT_EQ(1, Messages.BeepCount());
        EXPECT_EQ(c.Message ? std::vector<std::string>{"このチャートは複数表示に対応していません。"}
                            : std::vector<std::string>{},
                  Messages.Texts());
        EXPECT_FALSE(MainState.sbWideDown);
        EXPECT_TRUE(MainState.PageControlVisible);
        EXPECT_TRUE(MainState.Controls.ChartBoxVisible);
        EXPECT_EQ(7, MainState.BackHistory[3]);
        EXPECT_EQ(8, Settings.DispMode);
        EXPECT_EQ(5, MainState.MeigaraIndex);
        // Not even a repaint is requested.
        EXPECT_TRUE(Services.Calls.empty());
    }
}

TEST_F(WideCommandsTest, GridSizes) {
    struct TCase {
        const char* Sender;
        const char* Answer;  // null: no input box
        int32_t X;
        int32_t Y;
    };
    // For the fixed items the first two digits of the name are the size. A typed size outside 1 to
    // 10 gives 3 by 3, not the size before it: "0,11" follows 5 by 5 and "12,0" follows 7 by 2,
    // and both end at 3 by 3.
    const TCase cases[] = {
        {"mnwidenum231", nullptr, 2, 3}, {"mnwidenum551", nullptr, 5, 5}, {"mnwidenumXy1", "0,11", 3, 3},
        {"mnwidenumXy1", "7,2", 7, 2},  {"mnwidenumXy1", "12,0", 3, 3},  {"mnwidenumXy1", "4,6", 4, 6},
    };
    for (const TCase& c : cases) {
        Messages.Clear();
        Services.Clear();
        // Starts with 3 by 3 checked, so a click that set its own item without clearing this one
        // would leave two checks.
        MainState.mnwidenum331 = true;
        mnwidenumXy1Checked = false;
        if (c.Answer != nullptr) Messages.InputAnswers.push_back({c.Answer});
        WideNumClick(c.Sender);
        EXPECT_EQ(c.X, Settings.WideMeigaraX) << c.Sender << " " << (c.Answer ? c.Answer : "");
        EXPECT_EQ(c.Y, Settings.WideMeigaraY) << c.Sender << " " << (c.Answer ? c.Answer : "");
        EXPECT_EQ(c.Answer != nullptr ? 1u : 0u, Messages.Inputs.size());
        const bool checks[7] = {MainState.mnwidenum221, MainState.mnwidenum231, MainState.mnwidenum331,
                                MainState.mnwidenum341, MainState.mnwidenum441, MainState.mnwidenum551,
                                mnwidenumXy1Checked};
        int checked = 0;
        for (bool on : checks) checked += on ? 1 : 0;
        EXPECT_EQ(1, checked) << c.Sender;
        // The free size item stays checked even when the typed size was replaced by 3 by 3.
        EXPECT_EQ(std::string(c.Sender) == "mnwidenumXy1", mnwidenumXy1Checked);
        EXPECT_EQ(1, Services.Count("FormPaint"));
    }
    // The list is cleared at the start of each round, so this is the box of the last case; the
    // assertion guards the indexing below.
    ASSERT_FALSE(Messages.Inputs.empty());
    EXPECT_EQ("複数銘柄の縦、横銘柄数の設定", Messages.Inputs[0].Title);
    EXPECT_EQ("カンマ区切(例 1,2 or 2,3 or 5,5)  Max 10,10", Messages.Inputs[0].Prompt);
    // The last case leaves this check on, and it would carry over into later tests.
    mnwidenumXy1Checked = false;
}

TEST_F(WideCommandsTest, CommodityMonthsOnAndOff) {
    Settings.DataKind = 6;
    // Differs from the shown issue 3, so the stored value can be seen to change.
    Settings.CNoBefore = 2;
    MainState.MeigaraIndex = 3;
    MainState.mnFixMemori = true;
    ShohinWideClick("mnShohinWideFix");
    EXPECT_EQ(4, Settings.DispMode);
    EXPECT_EQ(11, Settings.SelectMeigara);
    EXPECT_TRUE(MainState.sbWideDown);
    EXPECT_FALSE(MainState.mnFixMemori);
    EXPECT_EQ(3, Settings.CNoBefore);
    EXPECT_EQ(3, MainState.MeigaraIndex);
    // The other item also leaves the grid: what counts is the mode the display is in, not which
    // item opened it.
    ShohinWideClick("mnShohinWide");
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_FALSE(MainState.sbWideDown);
    EXPECT_EQ(2, Services.Count("FormPaint"));
}

TEST_F(WideCommandsTest, CommodityMenusFollowTheSwitch) {
    // A click inverts this flag, so it has to start off for the first click to show the items and
    // the second to hide them.
    Settings.UseShohinFlag = false;
    UseShohinClick();
    EXPECT_TRUE(Settings.UseShohinFlag);
    EXPECT_TRUE(MainState.mnUseShohin);
    for (const char* item : {"mnShohinMenu", "mnWideShohin", "pmShohinList"})
        EXPECT_TRUE(MainState.MenuItemStates.IsVisible(item, false)) << item;
    UseShohinClick();
    EXPECT_FALSE(MainState.MenuItemStates.IsVisible("mnShohinMenu"));
}

TEST_F(WideCommandsTest, NewDataClearsTheStartPosition) {
    // The start mark, its button and the scroll position would each hold the chart at an old
    // place; the click must release them and ask for the latest bars.
    MainState.StartPointFlag[1] = true;
    MainState.sbStartThisPointDown = true;
    MainState.mnHigaraAndRate = true;
    Settings.RangeStartDno = 40;
    NewDataBtnClick();
    EXPECT_FALSE(MainState.StartPointFlag[1]);
    EXPECT_FALSE(MainState.sbStartThisPointDown);
    EXPECT_FALSE(MainState.mnHigaraAndRate);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_TRUE(MainState.ShowLatest);
    EXPECT_EQ(1, Services.Count("EndHigaraEdit"));
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));
}

TEST_F(WideCommandsTest, WatchListSwitchNeedsStockData) {
    struct TCase {
        uint8_t Kind;
        const char* Text;
    };
    // Kinds 7 and 6 are turned away as not being stock data, while kind 3 gets as far as the
    // missing file setting. In no case are the chart controls shown.
    const TCase cases[] = {
        {7, "株価モードでしか使用できません。"},
        {6, "株価モードでしか使用できません。"},
        {3, "QPACの株価ファイルの指定がありません。"},
        {5, "株価ファイルがDPACの設定になっています。\r\nDPACは現在サポートされていません。\r\n"
            "QPACを使用する場合は、画面左上のデータ種別で\r\nQPACを選らんで下さい。"},
    };
    for (const TCase& c : cases) {
        Messages.Clear();
        Services.Clear();
        Settings.DataKind = c.Kind;
        ChumokuSelectChange();
        EXPECT_EQ(std::vector<std::string>{c.Text}, Messages.Texts()) << int(c.Kind);
        EXPECT_EQ(0, Services.Count("ShowChartControls"));
    }
}

TEST_F(WideCommandsTest, CommodityWindowsAndUtility) {
    std::vector<std::string> opened;
    TModalFormTable table;
    for (const char* name : {"TSonekiForm", "TDataUtilForm"})
        table[name] = [&opened, name] { opened.push_back(name); };
    TScopedModalForms forms(table);
    Settings.DataKind = 6;
    SonekiClick();
    Settings.ReadDataWithinChartFlag = MainState.mnReadDataWithinChart = true;
    NowMeigaraNo = 4;
    // Painting is held before the click, and the utility must end with it released rather than put
    // back to 1.
    MainState.SuppressPaint = 1;
    UtilClick();
    EXPECT_EQ((std::vector<std::string>{"TSonekiForm", "TDataUtilForm"}), opened);
    EXPECT_FALSE(Settings.ReadDataWithinChartFlag);
    EXPECT_FALSE(MainState.mnReadDataWithinChart);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, MainState.SuppressPaint);
    // The total for both windows, as the recorder is not cleared between them.
    EXPECT_EQ(2, Services.Count("FormPaint"));
}
