/*
 * Clicks the items of the list menus and checks which issue and which list are chosen afterwards.
 * A handler takes its list from the sender's name, the item's place or the last command number,
 * then sets Settings.SelectMeigara together with the position in that list, and ShowNextMeigara
 * walks on from there. Before that it looks at the data kind and the display mode, and a refused
 * click leaves the selection as it was. The recording window and message handler stand in for the
 * user interface, so repaints, messages and beeps can be counted.
 */
#include "lists/list_menu_handlers.h"

#include "core/main_ini.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "lists/bookmarks.h"
#include "lists/chumoku_menus.h"
#include "lists/list_kinds.h"
#include "lists/list_menu_builders.h"
#include "lists/list_state_fixture.h"
#include "lists/next_meigara.h"
#include "data/issue_lookup.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr char kQpacMissing[] = "QPACの株価ファイルの指定がありません。";
constexpr char kStockModeOnly[] = "株価モードで実行して下さい。";

// Issues 1..8 of the stock list in memory, the recording window and message handler and a
// temporary program folder with no issue list on disk.
class ListMenuHandlersTest : public TListStateTest<RegistryFolderTest> {
protected:
    // The settings start in the state the handlers accept: stock data with a day file, and display
    // mode 8. Tests change one of them to provoke a refusal.
    void SetUp() override {
        TListStateTest::SetUp();
        Settings.AshiKind = 0;
        Settings.AshiDot = 6;
        Settings.DispMode = 8;
        Settings.SelectMeigara = 0;
        Settings.QpacDayFile = "Q01";
        Settings.NotDispJojoHaishiFlag = true;
        SelectGyoshuNo = 0;
        SijoPrefix = 0;
        MainState.ChartPageActive = false;  // showing an issue stops before loading it
        for (int i = 1; i <= 8; ++i) {
            // Codes are 2001, 3002 and so on up to 8007 for issue 7, while issue 8 gets 1008. Code
            // order and index order thus differ, and a mix-up of the two would show.
            MeigaraList->Rec[i].Code = static_cast<int16_t>(1000 + 1000 * (i % 8) + i);
            MeigaraList->Rec[i].Name = "ｶﾌﾞ";
        }
    }
    void TearDown() override {
        // The test that installs an opener lets it refer to a local vector, so it must not outlive
        // that test.
        SetWideListOpener(nullptr);
        TListStateTest::TearDown();
    }
    // Returns 0 when no issue has the code; real issues start at 1.
    static int IndexOfCode(int code) {
        for (int i = 1; i <= 8; ++i)
            if (MeigaraList->Rec[i].Code == code) return i;
        return 0;
    }
    // A failing ASSERT leaves only this helper, and the test goes on. The clicked item is passed
    // to its own handler, which can then read the item's caption or place.
    static void Click(const TMenuModel& menu, int item) {
        ASSERT_LT(item, menu.Count());
        ASSERT_TRUE(menu.Items[item].OnClick);
        menu.Items[item].OnClick(menu.Items[item]);
    }

    TRecordingMainWindowServices window_;
    // Declared after the object it points to, so it is destroyed first and the window services
    // never refer to a destroyed recorder.
    TScopedMainWindowServices scoped_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

}  // namespace

TEST_F(ListMenuHandlersTest, TextListItemsContinueWithTheNextItem) {
    const std::string path = (Program() / "text2.lst").string();
    std::ofstream(path) << "2001,a\r\n9999,gone\r\n3002,b\r\n4003,c\r\n5004,d\r\n";
    Settings.TextFileList2 = path;
    RebuildTextListMenus();
    const TMenuModel& menu = MainState.TextListMenus[2];
    ASSERT_EQ(4, menu.Count());  // 9999 is not in the list

    // Item 2 counts from 0 among the items that were built: 2001, 3002, 4003. The skipped 9999
    // takes no place, so the walk position is also 2 and the next issue is 5004.
    Click(menu, 2);
    EXPECT_EQ(IndexOfCode(4003), MainState.MeigaraIndex);
    EXPECT_EQ(13, Settings.SelectMeigara);
    EXPECT_EQ(2, MainState.TextListPos);
    ShowNextMeigara();
    EXPECT_EQ(IndexOfCode(5004), MainState.MeigaraIndex);
}

TEST_F(ListMenuHandlersTest, WatchListItemsPlaceTheWalkOnTheMember) {
    // Issues 1 to 6 are members of list 6, so the item at index 4 is issue 5, and the walk
    // position becomes 4.
    for (int i = 1; i <= 6; ++i) SetChumokuFlag(i, 6);
    RebuildChumokuMenus();
    Click(MainState.pmChumokuList[6], 4);
    EXPECT_EQ(5, MainState.MeigaraIndex);
    EXPECT_EQ(106, Settings.SelectMeigara);
    EXPECT_EQ(4, MainState.ChumokuPos);
    EXPECT_EQ(1, window_.Count("LayoutMainWindow(0,5)"));

    // A code that left the master list changes nothing.
    Settings.SelectMeigara = 0;
    ChumokuItemClick(6, "9999/東１/ｶﾌﾞ");
    EXPECT_EQ(5, MainState.MeigaraIndex);
    EXPECT_EQ(0, Settings.SelectMeigara);
}

TEST_F(ListMenuHandlersTest, MarketAndSectorItemsNeedTheStockData) {
    struct Case {
        uint8_t kind;
        const char* qpac;
        const char* message;
    };
    // The two conditions are tried one at a time: a data kind other than stocks, then stocks
    // without a day file. Each has its own message, and the market stays 0 both times.
    for (const Case c : {Case{6, "Q01", kStockModeOnly}, Case{3, "", kQpacMissing}}) {
        Settings.DataKind = c.kind;
        Settings.QpacDayFile = c.qpac;
        messages_.Clear();
        pmSj1Click("mnS3");
        EXPECT_EQ(std::vector<std::string>{c.message}, messages_.Texts()) << int{c.kind};
        EXPECT_EQ(0, SijoPrefix);
    }
    Settings.DataKind = 3;
    Settings.QpacDayFile = "Q01";
    messages_.Clear();
    pmSj1Click("mnS3");
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(3, SijoPrefix);
    EXPECT_EQ(1, window_.Count("FormPaint"));

    // Sector 7 while an issue of sector 12 is shown: the issue stays, "次" walks sector 7.
    for (int i = 1; i <= 8; ++i) MeigaraList->Rec[i].GyoshuCode = 12;
    MeigaraList->Rec[3].GyoshuCode = 7;
    MeigaraList->Rec[6].GyoshuCode = 7;
    MainState.MeigaraIndex = 4;
    // An old position that the click has to reset to 0 along with the new sector.
    MainState.GyoshuPos = 5;
    pmG1Click("pmG7");
    EXPECT_EQ(17, Settings.SelectMeigara);
    EXPECT_EQ(7, SelectGyoshuNo);
    EXPECT_EQ(0, MainState.GyoshuPos);
    // Market and sector exclude each other: choosing a sector clears the market set by the click
    // before, and further down choosing market 5 clears sector 9.
    EXPECT_EQ(0, SijoPrefix);
    EXPECT_EQ(4, MainState.MeigaraIndex);
    MainState.ChartPageActive = false;
    ShowNextMeigara();
    EXPECT_EQ(6, MainState.MeigaraIndex);

    // The stand-alone popups tell their items by place.
    BuildListMenus();
    // Places count from 0 and sectors from 1, so the item at place 8 selects sector 9; in the same
    // way place 4 selects market 5.
    Click(MainState.PopupMenuGyoshu, 8);
    EXPECT_EQ(9, SelectGyoshuNo);
    Click(MainState.PopupMenuSijo, 4);
    EXPECT_EQ(5, SijoPrefix);
    EXPECT_EQ(0, SelectGyoshuNo);

    // Not in the multi-issue display.
    Settings.DispMode = 4;
    pmSj1Click("mnS1");
    // The market remains 5 instead of becoming 1, and the refusal is a beep.
    EXPECT_EQ(5, SijoPrefix);
    EXPECT_EQ(1, messages_.BeepCount());
}

TEST_F(ListMenuHandlersTest, GroupItemsOpenTheGroupFromItsFirstMember) {
    std::vector<std::string> opened;
    SetWideListOpener([&](const std::string& sender) { opened.push_back(sender); });
    // Bit 1 of UserValue stands for group 2, so its members are issues 3 and 5.
    MeigaraList->Rec[3].UserValue = 1u << 1;
    MeigaraList->Rec[5].UserValue = 1u << 1;
    MainState.MeigaraIndex = 8;

    pmCg1Click("pmCg2");
    EXPECT_EQ(26, Settings.SelectMeigara);
    EXPECT_EQ(2, SelectGyoshuNo);
    EXPECT_EQ(3, MainState.MeigaraIndex);
    // This index counts from 0, one less than issue number 3.
    EXPECT_EQ(2, MainState.ListMeigaraIndex);
    EXPECT_EQ(std::vector<std::string>{"pmCg2"}, opened);

    // A group without members becomes the list, but the issue stays.
    pmCg1Click("mnCg4");
    EXPECT_EQ(4, SelectGyoshuNo);
    EXPECT_EQ(3, MainState.MeigaraIndex);
    EXPECT_EQ(1u, opened.size());

    Settings.DataKind = 6;
    pmCg1Click("mnCg2");
    EXPECT_EQ(4, SelectGyoshuNo);
    EXPECT_EQ(1, messages_.BeepCount());
}

TEST_F(ListMenuHandlersTest, RankingAndGroupEditorRefuseWithTheirMessages) {
    Settings.RankingDate = "";
    mnRankingClick("mnRanking");
    ASSERT_EQ(1u, messages_.Texts().size());
    // A result of 0 from find means that the message begins with this text; what follows it is
    // left open.
    EXPECT_EQ(0u, messages_.Texts()[0].find("ﾗﾝｷﾝｸﾞ･ﾃﾞｰﾀがありません。"));
    EXPECT_EQ(0, window_.Count("FormPaint"));
    Settings.RankingDate = "1月5日";
    mnRankingClick("mnRanking");
    EXPECT_EQ(1, window_.Count("FormPaint"));

    int editorRuns = 0;
    // The table puts a counter in place of the real editor, so a run can be seen without a dialog
    // opening.
    TScopedModalForms forms(TModalFormTable{{"TChumokuGyoshuForm", [&] { ++editorRuns; }}});
    messages_.Clear();
    Settings.DispMode = 4;
    pmChumokuGyoshuListClick("pmChumokuGyoshuList");
    EXPECT_EQ(std::vector<std::string>{"複数、連続表示などからは実行出来ません。\r\n"
                                       "標準のチャートモードで実行してください。"},
              messages_.Texts());
    EXPECT_EQ(0, editorRuns);
    Settings.DispMode = 8;
    pmChumokuGyoshuListClick("mnChumokuGyoshuList");
    EXPECT_EQ(1, editorRuns);
    // One update for two clicks: the menu is refreshed after the editor has run, not after the
    // refusal.
    EXPECT_EQ(1, window_.Count("UpdateChumokuGyoshuMenu"));
}

TEST_F(ListMenuHandlersTest, BookmarkCommandsTakeTheListFromTheItemOrTheCommand) {
    MainState.MeigaraIndex = 2;
    const std::string entry = BookMarkEntry();
    ASSERT_FALSE(entry.empty());

    // Display mode 4 refuses the bookmark, so the first list must still be empty.
    Settings.DispMode = 4;
    AddBookMark1Click("AddBookMark1");
    EXPECT_TRUE(MainState.PopupMenuBook[1].Empty());

    Settings.DispMode = 8;
    AddBookMark1Click("AddBookMark1");
    // The first sender names list 1 by its last digit, while cmd275 names list 2 by its command
    // number.
    AddBookMark1Click("cmd275");
    ASSERT_EQ(1, MainState.PopupMenuBook[1].Count());
    ASSERT_EQ(1, MainState.PopupMenuBook[2].Count());
    EXPECT_EQ(entry, MainState.PopupMenuBook[2].Items[0].Caption);
    EXPECT_EQ(0, window_.Count("ShowListTree"));

    // Command 277 from the toolbar, with the list tab shown.
    MainState.ListTabShown = true;
    // The sender's name ends in 2, yet the entry leaves list 1: for a toolbar button the last
    // command number decides, not the name. The tree is redrawn this time because the list tab is
    // shown; the two additions before caused no redraw.
    MainState.LastCommandNo = 277;
    DelBookMark1Click("ToolButton2");
    EXPECT_TRUE(MainState.PopupMenuBook[1].Empty());
    EXPECT_EQ(1, MainState.PopupMenuBook[2].Count());
    EXPECT_EQ(1, window_.Count("ShowListTree"));
}
