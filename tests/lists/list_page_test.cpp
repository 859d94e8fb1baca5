// The issue list page on the sample program folder: the lists each button fills, the
// titles, the views, choosing an issue from a cell, the popup commands and leaving the page.
#include "chart/page_handlers.h"
#include "core/main_ini.h"
#include "data/chumoku_members.h"
#include "data/issue_lookup.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "lists/list_page.h"
#include "lists/list_page_choose.h"
#include "lists/list_state_fixture.h"
#include "lists/sample_list_fixture.h"
#include "platform/ini_file.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// The members at the end are built before SetUp runs, so the recording window and message handler
// are in place when the page is first shown. Each test then starts from the sample lists with all
// issues in the list view.
class ListPageTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        // Must follow the base SetUp, which empties the master tables and would wipe the loaded
        // lists.
        LoadSampleLists(Program());
        // A fatal failure in the loader only returns from the loader, so SetUp has to stop itself
        // before it shows a page on half-filled tables.
        if (HasFatalFailure()) return;
        ListPageState = TListPageState();
        MainPageState = TMainPageState();
        Settings.ListGyoshuNo = 0;
        Settings.SijoListNowNo = 0;
        Settings.DispMeigaraItiranFlag = true;
        // Records the address in place of opening it and reports success. The lambda holds `this`,
        // so it must not outlive the fixture.
        SetWebAddressOpener([this](const std::string& url) {
            urls_.push_back(url);
            return true;
        });
        ShowListPage();  // as the page shows itself: all issues in the list view
        // Drops whatever the first showing reported, because tests count questions and beeps from
        // zero.
        messages_.Clear();
    }
    void TearDown() override {
        // Removes the lambda that points into this fixture before the fixture is destroyed.
        SetWebAddressOpener({});
        ListPageState = TListPageState();
        TListStateTest::TearDown();
    }

    // Finds the entry number of a code. Entries count from 1, which leaves 0 free to mean that the
    // code is not in the list.
    static int32_t IndexOf(int32_t code) {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
            if (MeigaraList->Rec[i].Code == code) return i;
        return 0;
    }
    // The cells of the grid from row `from` on that hold text, row by row.
    static std::vector<std::string> FilledCells(int32_t from = 0) {
        // Empty cells are skipped, so the result gives the order of the texts but not their
        // positions. Tests that care about gaps read the cells directly.
        std::vector<std::string> out;
        const TListGrid& g = ListPageState.Grid;
        for (int32_t r = from; r < g.RowCount; ++r)
            for (int32_t c = 0; c < g.ColCount; ++c)
                if (!g.Cell(r, c).empty()) out.push_back(g.Cell(r, c));
        return out;
    }
    // The row of the detail view that shows the code, -1 when none.
    static int32_t DetailRowOf(int32_t code) {
        const TListGrid& g = ListPageState.Grid;
        // Row 0 is the header. Code cells carry a leading blank, so 6758 is looked for as " 6758".
        for (int32_t r = 1; r < g.RowCount; ++r)
            if (g.Cell(r, 0) == " " + std::to_string(code)) return r;
        return -1;
    }
    // Only puts the mouse button down on a cell. Nothing is chosen until ChooseListIssue,
    // MeigaraClick or a popup command follows. The handler takes the button first, this helper
    // takes it last.
    static void Press(int32_t row, int32_t col, int32_t button = kGridLeftButton) {
        MeigaraGridMouseDown(button, row, col);
    }

    TRecordingMainWindowServices window_;
    // Declared after window_ and so destroyed before it: the registered pointer never outlives the
    // object. The message handler pair below relies on the same order.
    TScopedMainWindowServices scopedWindow_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
    std::vector<std::string> urls_;
};

TEST_F(ListPageTest, SectorThenMarketNarrowsAndAWatchListShowsAllItsMembers) {
    GyoshuNameBtnClick(5);
    EXPECT_EQ(Settings.MeigaraListNowNo, kListSector);
    EXPECT_TRUE(ListPageState.SectorDown[5]);
    // The sector chosen before stays in force, so the market button narrows it: the title names
    // both, and one issue is left.
    tosho1BtnClick(2);
    // 1925 is the one issue of 東証2部 in sector 5; 5108 is of 東証2部 in another sector.
    EXPECT_EQ(FilledCells(), std::vector<std::string>{ListViewCellText(IndexOf(1925))});
    EXPECT_EQ(ListPageState.Title, " 東証２部：" + GyoshuNames[5].Str() + "(1銘柄) ");
    EXPECT_TRUE(ListPageState.Down[2]);
    // The grid keeps the master entry number next to the text. Choosing an issue can use it
    // without reading the code back from the cell.
    EXPECT_EQ(ListPageState.Grid.CellIndex(0, 0), IndexOf(1925));

    // Button 11 is watch list C. It drops the sector and market filters, otherwise only the
    // members of sector 5 in the chosen market could appear.
    tosho1BtnClick(11);
    const std::vector<std::string> members = {ListViewCellText(IndexOf(1301)), ListViewCellText(IndexOf(6501)),
                                              ListViewCellText(IndexOf(7203))};
    EXPECT_EQ(FilledCells(), members);
    EXPECT_EQ(ListPageState.Title, " 注目銘柄(C) 3銘柄");
    EXPECT_EQ(Settings.ListGyoshuNo, 0);
    EXPECT_EQ(Settings.SijoListNowNo, 0);
    // The watch list button is down together with the two buttons that stand for no market and no
    // sector filter.
    EXPECT_TRUE(ListPageState.Down[kListAll] && ListPageState.Down[11] && ListPageState.SectorDown[0]);
}

TEST_F(ListPageTest, ListViewCellsCutNamesAtCharacterBoundaries) {
    // A formal name is cut to at most 14 bytes, two for each Japanese character. Seven such
    // characters fit exactly; after a leading "A" six of them make 13 bytes and the seventh would
    // end at 15. Without a formal name the short name is used, padded here from 8 to 10 bytes.
    const int32_t i = IndexOf(6758);
    struct TCase {
        const char* Formal;
        const char* Short;
        const char* Cell;
    } cases[] = {
        {"ソニーグループ株式会社", "架空電子", "6758 ソニーグループ"},
        {"Aソニーグループ株式会社", "架空電子", "6758 Aソニーグルー"},  // byte 14 would split a character
        {"", "架空電子", "6758 架空電子  "},
    };
    for (const TCase& c : cases) {
        MeigaraList->Rec[i].FormalName = c.Formal;
        MeigaraList->Rec[i].Name = c.Short;
        EXPECT_EQ(ListViewCellText(i), c.Cell);
    }
}

TEST_F(ListPageTest, DetailViewRowsIndexesAndMemberMarks) {
    // The two index entries are written behind the last counted one, and MeigaraCount is left
    // alone. The detail view is still expected to show them.
    const int32_t n = MeigaraCount;
    for (const auto& [k, code] : {std::pair{1, 1001}, std::pair{2, 1010}}) {
        MeigaraList->Rec[n + k].Code = static_cast<int16_t>(code);
        MeigaraList->Rec[n + k].Name = "指数";
        // Market 5 marks an index here, which is why the market cell and the cell in column 3 are
        // expected to be empty.
        MeigaraInfo->Rec[n + k].Sijo = 5;
    }
    MainState.KigyoDataOpen = true;  // no company file is linked: units stay empty anyway
    // Toggles between the two views: from the list view of SetUp to the detail view. A second call
    // goes back.
    ListKindClick();
    EXPECT_EQ(ListPageState.ListKindCaption, kDetailViewCaption);
    tosho1BtnClick(kListAll);
    // A reference, so the checks after each later button see the newly filled grid.
    const TListGrid& g = ListPageState.Grid;
    EXPECT_EQ(g.FixedRows, 1);
    EXPECT_EQ(g.ColCount, 7);
    EXPECT_EQ(g.Cell(0, 0), "コード");
    for (int32_t code : {1001, 1010}) {
        const int32_t r = DetailRowOf(code);
        ASSERT_GT(r, 0);
        EXPECT_EQ(g.Cell(r, 1), "");
        EXPECT_EQ(g.Cell(r, 3), "");
    }
    EXPECT_EQ(g.Cell(DetailRowOf(9432), 1), " 東１");
    EXPECT_EQ(g.Cell(DetailRowOf(9432), 4), " 225");
    EXPECT_EQ(g.Cell(DetailRowOf(7203), 4), "");
    // One empty row stays at the end.
    EXPECT_TRUE(g.Cell(g.RowCount - 1, 0).empty());

    ListNikkeiBtnClick();
    // Counting from row 1 leaves out the header. Three members with five filled cells each give
    // 15.
    EXPECT_EQ(FilledCells(1).size(), 3u * 5);  // code, market, sector, mark and name
    EXPECT_EQ(g.Cell(DetailRowOf(9433), 4), " 225");
    ListJPXBtnClick();
    // Column 4 belongs to the index being listed: its header and marks change from 225 to JPX.
    // 9433 was a 225 member and must now have no row.
    EXPECT_EQ(g.Cell(0, 4), " JPX");
    EXPECT_EQ(g.Cell(DetailRowOf(9432), 4), " JPX");
    EXPECT_EQ(g.Cell(DetailRowOf(9020), 4), " JPX");
    EXPECT_EQ(DetailRowOf(9433), -1);
    ListReitBtnClick();
    EXPECT_GT(DetailRowOf(8766), 0);
    EXPECT_EQ(DetailRowOf(9432), -1);
}

TEST_F(ListPageTest, BookMarkListKeepsPositionsAndAWeeklyCaptionChoosesWeeklyBars) {
    {
        TIniFile ini(MainIniFileName());
        // Key book1 is left out on purpose. The number in the key is the position, so cell 1 must
        // stay empty and book2 must not move up.
        ini.WriteString("book_mark2", "book0", "D/見本自工 [6Q7203]");
        ini.WriteString("book_mark2", "book2", "M/見本水産 [6Q1301]");
    }
    tosho1BtnClick(23);
    const TListGrid& g = ListPageState.Grid;
    // The third entry is read from row 0, which needs at least three columns.
    ASSERT_GE(ListPageState.ListColCount, 3);
    EXPECT_EQ(g.Cell(0, 0), "D/見本自工 [6Q7203]");
    EXPECT_EQ(g.Cell(0, 1), "");
    EXPECT_EQ(g.Cell(0, 2), "M/見本水産 [6Q1301]");
    EXPECT_FALSE(ListPageState.TitleVisible);

    tosho1BtnClick(22);  // the sample's list 1: "W/架空電子 [6Q6758]" first
    ASSERT_EQ(g.Cell(0, 0), "W/架空電子 [6Q6758]");
    Press(0, 0);
    ChooseListIssue();
    // The "W" before the slash sets the bar kind to 1, and the code after the "Q" finds the issue.
    // The data kind stays at 3, so no other list is loaded.
    EXPECT_EQ(Settings.AshiKind, 1);
    EXPECT_EQ(Settings.DataKind, 3);
    EXPECT_EQ(MainState.MeigaraIndex, IndexOf(6758));
    EXPECT_EQ(ListPageState.ListChosenIndex, IndexOf(6758));
    EXPECT_EQ(NowMeigaraNo, 0);
}

TEST_F(ListPageTest, CommodityTableAndCommodityBookMarksChooseTheirEntries) {
    tosho1BtnClick(kListShohin);
    // Everything below reads the commodity table, so the test stops here if the data kind did not
    // switch to 6.
    ASSERT_EQ(Settings.DataKind, 6);
    const TListGrid& g = ListPageState.Grid;
    EXPECT_EQ(g.Cell(0, 0), "先限つなぎ足");
    EXPECT_EQ(g.Cell(1, 0), " 金       11");
    EXPECT_EQ(g.Cell(1, 2), " 2704");
    EXPECT_EQ(g.Cell(2, 0), " 白金     12");
    // Column 0 holds the commodity name and the months follow it, so column 3 is the third month.
    // Platinum's second month, 2704, is entry 10 in the cases below, which makes this one 11.
    Press(2, 3);
    ChooseListIssue();
    EXPECT_EQ(MainState.MeigaraIndex, 11);  // 白金's third contract month

    struct TCase {
        const char* Caption;
        int32_t Entry;
    } cases[] = {{"D/金 [5C0110000]", 1}, {"D/2704 [5C0112704]", 3}, {"D/2704 [10C0122704]", 10},
                 {"D/金 [5C0119999]", 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        {
            // The block ends the ini object before the button reads the same file again.
            TIniFile ini(MainIniFileName());
            ini.WriteString("book_mark3", "book0", c.Caption);
        }
        tosho1BtnClick(24);
        Press(0, 0);
        // Cleared so that the entry found below can only come from this choice and not from the
        // case before.
        MainState.MeigaraIndex = 0;
        ChooseListIssue();
        EXPECT_EQ(Settings.DataKind, 6);
        EXPECT_EQ(MainState.MeigaraIndex, c.Entry);
    }
}

TEST_F(ListPageTest, LeavingTheUsListWithoutAChoiceBringsTheKindAndIssueBack) {
    const int32_t shown = IndexOf(7203);
    MainState.MeigaraIndex = shown;
    // Set by hand because this test does not go through PageControl1Change, which notes them on a
    // real page change.
    MainPageState.NotedDataKind = 3;
    MainPageState.NotedMeigaraIndex = shown;
    tosho1BtnClick(kListUsa);
    ASSERT_EQ(Settings.DataKind, 0);
    const TListGrid& g = ListPageState.Grid;
    EXPECT_EQ(ListPageState.ListKindCaption, kDetailViewCaption);
    EXPECT_EQ(g.Cell(1, 0), "  AAPL");
    EXPECT_EQ(g.Cell(3, 1), "  International Business Machines");
    // Nothing was chosen in the US list, so leaving must undo the switch to kind 0 and bring back
    // both the kind and the issue noted above.
    LeaveListPage();
    EXPECT_EQ(Settings.DataKind, 3);
    EXPECT_EQ(MainState.MeigaraIndex, shown);
    EXPECT_GT(MainState.MeigaraLastIndex, 20);

    tosho1BtnClick(kListUsa);
    // Row 0 is the header, so row 2 is entry 2. After a real choice the US kind stays.
    Press(2, 0);
    ChooseListIssue();
    EXPECT_EQ(Settings.DataKind, 0);
    EXPECT_EQ(MainState.MeigaraIndex, 2);
}

TEST_F(ListPageTest, ARefusedKindSwitchLeavesTheListAndButtons) {
    // Without its file the US list cannot be loaded, and the switch of the data kind is refused.
    std::filesystem::remove(Program() / "USA.lst");
    const std::vector<std::string> before = FilledCells();
    // A copy, not a reference, otherwise the comparison after the click would compare the state
    // with itself.
    const auto down = ListPageState.Down;
    tosho1BtnClick(kListUsa);
    EXPECT_EQ(Settings.DataKind, 3);
    EXPECT_EQ(Settings.MeigaraListNowNo, kListAll);
    EXPECT_EQ(ListPageState.Down, down);
    EXPECT_EQ(FilledCells(), before);
}

TEST_F(ListPageTest, DetailViewBandsEvenRowsAndDrawsDelistedIssuesBold) {
    ListKindClick();
    tosho1BtnClick(kListAll);
    const int32_t r = DetailRowOf(6758);
    ASSERT_GT(r, 0);
    // Set after the grid was filled: drawing reads the mark from the master entry each time, so no
    // refill is needed.
    MeigaraList->Rec[IndexOf(6758)].Haishi = 1;
    EXPECT_TRUE(MeigaraGridDrawCell(r, 5).Bold);
    EXPECT_FALSE(MeigaraGridDrawCell(DetailRowOf(7203), 5).Bold);
    EXPECT_EQ(MeigaraGridDrawCell(0, 0).Back, clWhite);  // the header
    EXPECT_EQ(MeigaraGridDrawCell(1, 0).Back, clWhite);
    // Even rows take the band colour and odd rows the plain background. The header in row 0 is
    // even too but stays white.
    EXPECT_EQ(MeigaraGridDrawCell(2, 0).Back, 15592941);
    Settings.MeigaraListBkColor = 2;
    // Carries the changed setting over to the page. With this background the band gives way to the
    // grey.
    ApplyListBkColor();
    EXPECT_EQ(MeigaraGridDrawCell(2, 0).Back, clMedGray);
    ListKindClick();  // the list view has no band
    EXPECT_EQ(MeigaraGridDrawCell(2, 0).Back, clMedGray);
    EXPECT_EQ(MeigaraGridDrawCell(1, 0).Back, clMedGray);
}

TEST_F(ListPageTest, ThePageChangeNotesTheKindThatLeavingPutsBack) {
    TPageHooks hooks;
    // Connects the page to the tab control, so that showing and leaving it run through the page
    // change and not through direct calls.
    hooks.Show = [] { ShowListPage(); };
    hooks.Apply = [] { LeaveListPage(); };
    RegisterPageHooks(TMainPage::List, hooks);
    const int32_t shown = IndexOf(7203);
    MainState.MeigaraIndex = shown;
    PageControl1Change(TMainPage::List);
    EXPECT_TRUE(MainPageState.ListPageActive);
    EXPECT_EQ(MainPageState.MeigaraGridButton, 2);
    tosho1BtnClick(kListUsa);
    ASSERT_EQ(Settings.DataKind, 0);
    // Leaving takes two calls in this order: Changing for the page being left, then Change for the
    // new one.
    PageControl1Changing(TMainPage::List);
    PageControl1Change(TMainPage::Chart);
    // TearDown does not clear the hooks, so the test removes them itself.
    ClearPageHooks();
    EXPECT_FALSE(MainPageState.ListPageActive);
    EXPECT_EQ(Settings.DataKind, 3);
    EXPECT_EQ(MainState.MeigaraIndex, shown);
}

TEST_F(ListPageTest, UsLinesShowTheirFirstTwoFieldsAndALineWithOneFieldAnEmptyName) {
    {
        // Binary mode keeps the \r\n endings exactly as written, and the block closes the file
        // before it is read.
        std::ofstream out(Program() / "USA.lst", std::ios::binary | std::ios::trunc);
        out << "GE,General Electric,NYSE\r\nMSFT\r\n";
    }
    FillUsaList();
    const TListGrid& g = ListPageState.Grid;
    EXPECT_EQ(g.Cell(1, 0), "  GE");
    EXPECT_EQ(g.Cell(1, 1), "  General Electric");
    EXPECT_EQ(g.Cell(2, 0), "  MSFT");
    // A missing second field gives a truly empty cell, without the two blanks put before a field
    // that is present.
    EXPECT_EQ(g.Cell(2, 1), "");
}

TEST_F(ListPageTest, PopupSetsWatchListsOpensThePortalPageAndAsksTheColour) {
    ListKindClick();
    tosho1BtnClick(kListAll);
    const int32_t r = DetailRowOf(6758);
    ASSERT_GT(r, 0);
    // Both spellings are removed, so that the file found after the command must have been written
    // by it. Removing a file that does not exist is no error.
    std::filesystem::remove(Program() / "kabu.lst");
    std::filesystem::remove(Program() / "Kabu.lst");
    // The set commands work on the cell pressed last, here the row of 6758.
    Press(r, 5, kGridRightButton);
    ListPopupSetClick(2);
    EXPECT_TRUE(IsChumokuMeigara(IndexOf(6758), 2));
    EXPECT_TRUE(MainState.ListsChanged);
    EXPECT_TRUE(std::filesystem::exists(Program() / "kabu.lst"));
    ListPopupSetClick(12);
    ASSERT_EQ(urls_.size(), 1u);
    EXPECT_EQ(urls_[0], "https://finance.yahoo.co.jp/stocks/detail/?code=6758");

    ListKindClick();
    ASSERT_EQ(ListPageState.ListKindCaption, kListViewCaption);
    tosho1BtnClick(kListAll);
    // Makes sure that the cell pressed next holds 1301, the code expected in the second address.
    ASSERT_EQ(ListPageState.Grid.Cell(0, 0).substr(0, 5), "1301 ");
    Press(0, 0, kGridRightButton);
    ListPopupSetClick(12);
    ASSERT_EQ(urls_.size(), 2u);
    EXPECT_EQ(urls_[1], "https://finance.yahoo.co.jp/stocks/detail/?code=1301");

    Settings.MeigaraListBkColor = 2;
    ApplyListBkColor();
    // An answer of 5 ends up as setting 3, while 1 brings back the white grid.
    messages_.InputAnswers.push_back({"5"});
    ListPopupSetClick(13);
    EXPECT_EQ(Settings.MeigaraListBkColor, 3);
    EXPECT_EQ(ListPageState.GridColor, clMedGray);
    messages_.InputAnswers.push_back({"1"});
    ListPopupSetClick(13);
    EXPECT_EQ(ListPageState.GridColor, clWhite);
    EXPECT_EQ(ListPageState.FixedColor, clBtnFace);

    // The clearing popup works on the shown issue.
    MainState.MeigaraIndex = IndexOf(6758);
    // The last press was on 1301, so this fails if the command took the pressed cell instead of
    // the shown issue. Only list 2 is cleared; membership of list 1 stays.
    ListPopupUnsetClick(2);
    EXPECT_FALSE(IsChumokuMeigara(IndexOf(6758), 2));
    EXPECT_TRUE(IsChumokuMeigara(IndexOf(6758), 1));
    // Command 11 takes the issue out of its remaining lists, which leaves list number 0.
    ListPopupUnsetClick(11);
    EXPECT_EQ(GetChumokuNo(IndexOf(6758)), 0);
}

TEST_F(ListPageTest, ClickModeAndEmptyCells) {
    // A full-width digit between blanks must be taken like a plain "1". The question offers "2",
    // the double click mode in force until then.
    messages_.InputAnswers.push_back({" １ "});
    ListComment2Click();
    ASSERT_EQ(messages_.Inputs.size(), 1u);
    EXPECT_EQ(messages_.Inputs[0].Title, "クリック操作の指定");
    EXPECT_EQ(messages_.Inputs[0].Text, "2");
    EXPECT_TRUE(Settings.ListSelectMeigaraWithSglClickFlag);
    EXPECT_EQ(ListPageState.Comment2, "クリック選択（シングル）");

    tosho1BtnClick(11);
    MainState.MeigaraIndex = 5;
    Press(5, 0);  // below the three members
    MeigaraClick();
    // The press and the click on the empty cell give two beeps in all, and the shown issue stays.
    EXPECT_EQ(messages_.BeepCount(), 2);
    EXPECT_EQ(MainState.MeigaraIndex, 5);

    // A single click on a member shows it; a double click does nothing in this mode.
    Press(0, 1);
    MeigaraGridDblClick();
    EXPECT_EQ(MainState.MeigaraIndex, 5);
    MeigaraClick();
    EXPECT_EQ(MainState.MeigaraIndex, IndexOf(6501));
    EXPECT_EQ(Settings.SelectMeigara, 3);  // watch list C

    // A right click only selects.
    Press(0, 0, kGridRightButton);
    MeigaraClick();
    // The pressed cell holds 1301, so a choice by the right button would show up as a changed
    // index.
    EXPECT_EQ(MainState.MeigaraIndex, IndexOf(6501));
    // A column beyond the list's is taken as the one before it.
    tosho1BtnClick(kListAll);
    // Columns count from 0, so ListColCount is one past the last column.
    Press(0, ListPageState.ListColCount);
    EXPECT_EQ(ListPageState.ListSelCol, ListPageState.ListColCount - 1);
}

TEST_F(ListPageTest, ShowingThePageAgainShowsTheSameList) {
    for (int32_t sel : {17, 18, kListRankDn}) {
        SCOPED_TRACE(sel);
        // Puts the list number straight into the settings, as if it had been kept from an earlier
        // showing, without pressing a button.
        Settings.MeigaraListNowNo = sel;
        ShowListPage();
        EXPECT_EQ(Settings.MeigaraListNowNo, sel);
        EXPECT_TRUE(ListPageState.Down[sel]);
    }
    MainState.PopupMenuRankUp.Clear();
    MainState.PopupMenuRankUp.Add("6758 値上がり率");
    // No issue has the code 9999, so this item is skipped and leaves no gap: two cells remain, in
    // the order of the menu.
    MainState.PopupMenuRankUp.Add("9999 不明");
    MainState.PopupMenuRankUp.Add("1301 出来高");
    Settings.MeigaraListNowNo = kListRankUp;
    ShowListPage();
    EXPECT_EQ(FilledCells(), (std::vector<std::string>{ListViewCellText(IndexOf(6758)), ListViewCellText(IndexOf(1301))}));
    // List number 3 with market number 0 cannot be shown again, so the page falls back to all
    // issues and stores 0.
    Settings.MeigaraListNowNo = 3;
    Settings.SijoListNowNo = 0;
    ShowListPage();
    EXPECT_EQ(Settings.MeigaraListNowNo, 0);
    EXPECT_EQ(FilledCells().size(), static_cast<size_t>(MeigaraCount));
    EXPECT_EQ(ListPageState.Hints[11], "注目銘柄Ｃ(3)");
}

TEST_F(ListPageTest, InformationLinesNameTheIssueUnderTheMouse) {
    // Set by hand, since this test does not open the page through PageControl1Change.
    MainPageState.ListPageActive = true;
    tosho1BtnClick(kListAll);
    MeigaraGridMouseMove(0, 0);
    std::string sector;
    GetGyoshuName(IndexOf(1301), sector);
    EXPECT_EQ(ListPageState.Label1, GetSijoName(1) + "   " + sector + "   見本水産株式会社");
    EXPECT_EQ(ListPageState.Label2, "");
    MeigaraList->Rec[IndexOf(1301)].Haishi = 1;
    // The mouse is on the same cell as before, so the line must be built anew from the entry. For
    // a delisted issue the notice replaces market, sector and name.
    MeigaraGridMouseMove(0, 0);
    EXPECT_EQ(ListPageState.Label1, "上場廃止");
    // Row 40 holds no issue here, and the line must be emptied rather than keep the last text.
    MeigaraGridMouseMove(40, 0);
    EXPECT_EQ(ListPageState.Label1, "");
}

}  // namespace
