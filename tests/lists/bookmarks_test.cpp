/*
 * Checks how the shown issue is added to, removed from and opened from numbered bookmark lists,
 * and how a history entry picks a watch list. A bookmark list is held in two menus, PopupMenuBook
 * and pmBookMark, and in an ini section of its own, so adding and deleting are checked in the
 * menus and in the saved keys. The tests share the global main state and settings, which the
 * fixture prepares with three issues and issue 3 shown.
 */
#include "lists/bookmarks.h"

#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "data/chumoku_members.h"
#include "lists/list_state_fixture.h"
#include "platform/ini_file.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

namespace {

class BookmarksTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        Settings.AshiKind = 0;
        Settings.AshiDot = 6;
        Settings.DispMode = 8;
        Add(1, 1111, "ABC");
        Add(2, 2222, "ABCD");
        Add(3, 6758, "ｿﾆｰ");
        MainState.MeigaraIndex = 3;
        MainState.ChartPageActive = false;
    }
    static void Add(int i, int16_t code, const char* name) {
        MeigaraList->Rec[i].Code = code;
        MeigaraList->Rec[i].Name = name;
    }
    // A key that was never written reads as "-", which differs from a saved empty caption.
    static std::string Saved(int list, int key) {
        return TIniFile(MainIniFileName())
            .ReadString("book_mark" + std::to_string(list), "book" + std::to_string(key), "-");
    }

    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scoped_{&window_};
};

}  // namespace

TEST_F(BookmarksTest, AddPutsTheNewestOnTopAndKeepsForty) {
    AddBookMark(1);
    ASSERT_EQ(1, MainState.PopupMenuBook[1].Count());
    EXPECT_EQ("D/ｿﾆｰ [6Q6758]", MainState.PopupMenuBook[1].Items[0].Caption);
    EXPECT_EQ("D/ｿﾆｰ [6Q6758]", Saved(1, 0));

    MainState.MeigaraIndex = 1;
    // With the entry added above this makes 41, so the oldest drops out and keys 0 to 39 remain.
    for (int i = 0; i < 40; ++i) AddBookMark(1);
    for (const TMenuModel* menu : {&MainState.PopupMenuBook[1], &MainState.pmBookMark[1]}) {
        ASSERT_EQ(40, menu->Count());
        EXPECT_EQ("D/ABC [6Q1111]", menu->Items[39].Caption);  // the first one is gone
        // Index 21 is the 22nd item, the one that starts a new column.
        EXPECT_EQ(TMenuBreak::Column, menu->Items[21].Break);
        EXPECT_EQ(TMenuBreak::None, menu->Items[20].Break);
    }
    EXPECT_EQ("D/ABC [6Q1111]", Saved(1, 39));
    EXPECT_EQ("-", Saved(1, 40));
    EXPECT_EQ("-", Saved(2, 0));

    // Commodities keep no bookmark: an empty item.
    Settings.DataKind = 6;
    AddBookMark(2);
    ASSERT_EQ(1, MainState.PopupMenuBook[2].Count());
    EXPECT_EQ("", MainState.PopupMenuBook[2].Items[0].Caption);
}

TEST_F(BookmarksTest, DeleteRemovesTheEntryOfTheShownIssueOnly) {
    MainState.PopupMenuBook[2].Add("D/ABCD [6Q2222]");
    MainState.PopupMenuBook[2].Add("D/ABC [6Q1111]");
    MainState.pmBookMark[2].Add("D/ABCD [6Q2222]");
    MainState.pmBookMark[2].Add("D/ABC [6Q1111]");
    // Searching for the bare name would also hit "ABCD", which stands first, and remove the wrong
    // entry.
    MainState.MeigaraIndex = 1;  // "ABC", a part of "ABCD"
    DeleteBookMark(2);
    for (const TMenuModel* menu : {&MainState.PopupMenuBook[2], &MainState.pmBookMark[2]}) {
        ASSERT_EQ(1, menu->Count());
        EXPECT_EQ("D/ABCD [6Q2222]", menu->Items[0].Caption);
    }
    EXPECT_EQ("D/ABCD [6Q2222]", Saved(2, 0));
    DeleteBookMark(2);  // no entry of the shown issue left
    EXPECT_EQ(1, MainState.PopupMenuBook[2].Count());
}

TEST_F(BookmarksTest, ClickedBookmarkShowsItsIssueAndAFaultyOneFallsBack) {
    MainState.PopupMenuBook[3].Add("W/ｿﾆｰ [6Q6758]");
    MainState.PopupMenuBook[3].Add("W/無い [6Q9999]");
    MainState.MeigaraIndex = 1;
    Settings.QNoBefore = 2;
    ShowBookMark(3, 0);
    EXPECT_EQ(3, MainState.MeigaraIndex);
    // The W at the front of the entry sets the bar kind to 1.
    EXPECT_EQ(1, Settings.AshiKind);
    EXPECT_EQ(9, Settings.SelectMeigara);
    EXPECT_EQ(0, MainState.BookMarkPos);

    ShowBookMark(3, 1);
    // Issue 3 was on screen after the first click, so a 2 here has to come from QNoBefore. The
    // position still moves to the clicked entry.
    EXPECT_EQ(2, MainState.MeigaraIndex);  // the last issue of the kind
    EXPECT_EQ(1, MainState.BookMarkPos);
}

TEST_F(BookmarksTest, HistoryEntryOfAWatchedIssueSelectsItsList) {
    SetChumokuFlag(1, 3);
    SetChumokuFlag(3, 3);
    CountChumokuMembers();
    Settings.SelectMeigara = 0;
    ShowRirekiEntry("D/ｿﾆｰ [6Q6758]");
    EXPECT_EQ(3, MainState.MeigaraIndex);
    EXPECT_EQ(3, Settings.SelectMeigara);
    // Issues 1 and 3 are in list 3, and positions count from 0, so issue 3 is at position 1.
    EXPECT_EQ(1, MainState.ChumokuPos);
    EXPECT_EQ(1, window_.Count("LayoutMainWindow(0,3)"));
}
