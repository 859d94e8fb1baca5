/*
 * Checks the menus built from the watch lists: the member captions, the split into columns, and
 * adding or removing a single item. RebuildChumokuMenus fills a popup and a submenu for each list
 * from the flags in the master list, and AddChumokuMenuItem and RemoveChumokuMenuItem then change
 * the popup alone. The tests therefore set flags, names and the window height first, because
 * captions and column breaks are worked out from them.
 */
#include "lists/chumoku_menus.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "lists/list_state_fixture.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ChumokuMenusTest : public TListStateTest<> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        for (int n = 1; n <= 10; ++n) Settings.ChumokuName[n].Clear();
        MainState.ClientHeight = 700;
        MainState.MenuTextHeight = 11;  // 700 / 14: columns of 50 in long submenus
    }
    // Members 1..n of list `list` at entries from `first` on, codes from 2000.
    static void AddMembers(int first, int n, int list) {
        // Fills entries first to first + n - 1. The code is 2000 plus the index, so a caption
        // shows which entry it came from.
        for (int i = first; i < first + n; ++i) {
            MeigaraList->Rec[i].Code = static_cast<int16_t>(2000 + i);
            MeigaraList->Rec[i].Name = "ｶﾌﾞ";
            SetChumokuFlag(i, list);
        }
    }
    // 1-based positions of the items that start a column, with the kind of start.
    static std::vector<int> Starts(const TMenuModel& menu, TMenuBreak kind) {
        std::vector<int> out;
        for (int i = 0; i < menu.Count(); ++i)
            if (menu.Items[i].Break == kind) out.push_back(i + 1);
        return out;
    }

};

}  // namespace

TEST_F(ChumokuMenusTest, MemberCaptionPrefersTheFormalNameCutAtACharacter) {
    MeigaraList->Rec[4].Code = 7203;
    MeigaraList->Rec[4].Name = "ﾄﾖﾀ";
    MeigaraInfo->Rec[4].Sijo = 0;
    EXPECT_EQ("7203/東１/ﾄﾖﾀ", ChumokuMemberCaption(4));
    // 11 bytes of whole characters: the 12th byte would split a double-byte character.
    MeigaraList->Rec[4].FormalName = "Aトヨタ自動車株式会社";
    EXPECT_EQ("7203/東１/Aトヨタ自動", ChumokuMemberCaption(4));
    // Index 0 is no issue and gives an empty caption.
    EXPECT_EQ("", ChumokuMemberCaption(0));
}

TEST_F(ChumokuMenusTest, LongListsKeep149PopupItemsInColumnsOf30) {
    AddMembers(1, 160, 2);
    AddMembers(200, 60, 5);
    MeigaraList->Rec[300].Code = 3000;
    SetChumokuFlag(300, 5);
    MeigaraList->Rec[300].Haishi = 1;  // delisted: neither counted nor listed
    RebuildChumokuMenus();

    const TMenuModel& popupB = MainState.PopupMenuChumoku[2];
    const TMenuModel& subB = MainState.pmChumokuList[2];
    // The popup stops at 149 items, while the submenu and the count keep all 160.
    EXPECT_EQ(149, popupB.Count());
    EXPECT_EQ(160, subB.Count());
    EXPECT_EQ(160, MainState.ChumokuCount[2]);
    // A new column starts after every 30 items, here without a dividing bar; the submenu uses
    // bars.
    EXPECT_EQ((std::vector<int>{31, 61, 91, 121}), Starts(popupB, TMenuBreak::Column));
    EXPECT_TRUE(Starts(popupB, TMenuBreak::BarColumn).empty());
    EXPECT_EQ((std::vector<int>{50, 100, 150}), Starts(subB, TMenuBreak::BarColumn));

    for (const TMenuModel* menu : {&MainState.PopupMenuChumoku[5], &MainState.pmChumokuList[5]}) {
        EXPECT_EQ(60, menu->Count());
        EXPECT_EQ((std::vector<int>{26, 52}), Starts(*menu, TMenuBreak::BarColumn));
    }
    EXPECT_EQ(60, MainState.ChumokuCount[5]);
    // List 5 is bit 4, value 16: rebuilding skips the delisted issue but keeps its membership.
    EXPECT_EQ(16, int{MeigaraList->Rec[300].ChumokuFlags});
    EXPECT_EQ("2001/東１/ｶﾌﾞ", popupB.Items[0].Caption);
}

TEST_F(ChumokuMenusTest, AddAndRemoveOneMemberTouchOnlyThePopup) {
    AddMembers(1, 50, 1);
    RebuildChumokuMenus();
    MeigaraList->Rec[60].Code = 6758;
    MeigaraList->Rec[60].Name = "ｿﾆｰ";
    // The item is added although the issue's flag is not set: the call goes by the index and list
    // it is given.
    AddChumokuMenuItem(60, 1);
    TMenuModel& popup = MainState.PopupMenuChumoku[1];
    ASSERT_EQ(51, popup.Count());
    EXPECT_EQ(TMenuBreak::BarColumn, popup.Items[50].Break);  // 50 items before it
    EXPECT_EQ(50, MainState.pmChumokuList[1].Count());

    RemoveChumokuMenuItem(60, 1);
    EXPECT_EQ(50, popup.Count());
    RemoveChumokuMenuItem(60, 1);  // no item left with its code
    EXPECT_EQ(50, popup.Count());
    // Entry 3 has code 2003. Its removal moves 2004 up to the third place, which shows that the
    // right item went.
    RemoveChumokuMenuItem(3, 1);
    EXPECT_EQ(49, popup.Count());
    EXPECT_EQ("2004", popup.Items[2].Caption.substr(0, 4));
    // Lists run from 1 to 10; numbers just outside must leave the menus unchanged.
    for (int bad : {0, 11}) {
        AddChumokuMenuItem(5, bad);
        RemoveChumokuMenuItem(5, bad);
    }
    EXPECT_EQ(49, popup.Count());
}
