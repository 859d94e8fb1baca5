/*
 * Checks how watch list membership is counted, turned into menu captions and used to find an
 * issue's place in a list. Membership is a flag per list on each master list entry; the tests set
 * these flags, call one function and read the result from MainState or from the kind and pos
 * arguments. Counting refreshes the captions itself, while a test that sets names or counts by
 * hand has to call UpdateChumokuCaptions afterwards.
 */
#include "data/chumoku_members.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "lists/list_state_fixture.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

namespace {

// A stock master list with a few issues; Settings and the main state restored afterwards.
class ChumokuMembersTest : public TListStateTest<> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        Settings.WideStartFromOneFlag = false;
        // Clears the names so that captions show their unnamed form unless a test sets a name.
        for (int n = 1; n <= 10; ++n) Settings.ChumokuName[n].Clear();
    }
    // An empty list argument is allowed and gives an issue that belongs to no watch list.
    static void AddIssue(int index, int16_t code, std::initializer_list<int> lists) {
        MeigaraList->Rec[index].Code = code;
        for (int list : lists) SetChumokuFlag(index, list);
    }

};

}  // namespace

TEST_F(ChumokuMembersTest, CountsUsableMembersOnlyAndKeepsTheBitOfADelistedOne) {
    AddIssue(3, 1301, {1, 3});
    AddIssue(7, 1332, {3});
    AddIssue(9, 1333, {3, 10});
    AddIssue(12, 1352, {2});
    MeigaraList->Rec[12].Haishi = 1;  // delisted after it joined list B
    // List 4 has no members, so the count must be reset to 0 and not merely left alone.
    MainState.ChumokuCount[4] = 99;   // stale count of an empty list

    CountChumokuMembers();
    // The index is the list number and entry 0 is unused. List 3 has issues 3, 7 and 9; list 2 has
    // only the delisted issue 12 and counts 0.
    const int32_t expected[11] = {0, 1, 0, 3, 0, 0, 0, 0, 0, 0, 1};
    for (int list = 1; list <= 10; ++list)
        EXPECT_EQ(expected[list], MainState.ChumokuCount[list]) << list;
    // List 2 is bit 1, value 2: the delisted issue is left out of the count but stays a member.
    EXPECT_EQ(2, int{MeigaraList->Rec[12].ChumokuFlags});
    // The captions follow the new counts.
    EXPECT_EQ("(Ｃ)注目銘柄(3)", MainState.ChumokuCaptions[3].mnSelectChumoku);
}

TEST_F(ChumokuMembersTest, CaptionsOfNamedAndUnnamedLists) {
    Settings.ChumokuName[3] = "高配当";
    MainState.ChumokuCount[3] = 4;
    MainState.ChumokuCount[2] = 7;
    UpdateChumokuCaptions();

    const TChumokuCaptions& c = MainState.ChumokuCaptions[3];
    // The only caption of a named list with a blank before the count.
    EXPECT_EQ("(Ｃ)高配当 (4)", c.pmChumokuList);
    for (const std::string* s : {&c.mnWideChumoku, &c.pmWideChumoku, &c.mnSelectChumoku})
        EXPECT_EQ("(Ｃ)高配当(4)", *s);
    EXPECT_EQ("(Ｃ)高配当に設定", c.mnChumoku);
    EXPECT_EQ("(Ｃ)高配当に設定", c.pmChumoku);
    EXPECT_EQ("(Ｃ)高配当のみに設定", c.pmChumokuOnly);
    EXPECT_EQ("(Ｃ)高配当の解除", c.mnChumokuDel);
    EXPECT_EQ("(Ｃ)高配当の解除", c.pmChumokuDel);

    const TChumokuCaptions& b = MainState.ChumokuCaptions[2];
    for (const std::string* s :
         {&b.pmChumokuList, &b.mnWideChumoku, &b.pmWideChumoku, &b.mnSelectChumoku})
        EXPECT_EQ("(Ｂ)注目銘柄(7)", *s);
    EXPECT_EQ("(Ｂ)に設定", b.pmChumoku);
    EXPECT_EQ("(Ｄ)の解除", MainState.ChumokuCaptions[4].mnChumokuDel);
    EXPECT_EQ("(Ｊ)のみに設定", MainState.ChumokuCaptions[10].pmChumokuOnly);
}

TEST_F(ChumokuMembersTest, LocatesTheFirstListOrTheAskedOne) {
    AddIssue(2, 1001, {3});
    AddIssue(4, 1002, {3, 7});
    AddIssue(6, 1003, {7});
    AddIssue(8, 2000, {3, 6});  // the shown issue: in C and F, not in G
    AddIssue(9, 2001, {3, 7});
    // Both are switched on first so that the checks can see them cleared.
    MainState.mnNikkeiTDN = true;
    MainState.mnNikkeiSML = true;

    int32_t kind = 55, pos = 42;
    LocateMeigaraInChumoku(8, 0, kind, pos);
    // With 0 asked, the first list holding the issue is taken and kind is its plain number. Issues
    // 2 and 4 precede it in C, so pos, counted from 0, is 2; ListMeigaraIndex is the issue index
    // less one.
    EXPECT_EQ(3, kind);
    EXPECT_EQ(2, pos);  // third member of C
    EXPECT_EQ(7, MainState.ListMeigaraIndex);
    EXPECT_FALSE(MainState.mnNikkeiTDN);
    EXPECT_FALSE(MainState.mnNikkeiSML);

    LocateMeigaraInChumoku(8, 7, kind, pos);
    // An asked list gives 100 plus its number. The issue is not in G, so pos points at the last
    // member before it: issues 4 and 6 come first, 2 - 1 = 1.
    EXPECT_EQ(107, kind);
    EXPECT_EQ(1, pos);  // two members of G come before it

    LocateMeigaraInChumoku(4, 6, kind, pos);
    EXPECT_EQ(106, kind);
    EXPECT_EQ(-1, pos);  // no member of F before it
}

TEST_F(ChumokuMembersTest, AnIssueInNoListDependsOnTheStartFromOneSetting) {
    AddIssue(5, 1301, {});
    AddIssue(6, 1302, {2});
    MainState.mnNikkeiTDN = true;
    MainState.ListMeigaraIndex = 17;
    int32_t kind = 4, pos = 3;

    // With the setting off, an issue in no list leaves kind, pos and the index flags as they were.
    LocateMeigaraInChumoku(5, 0, kind, pos);
    EXPECT_EQ(4, kind);
    EXPECT_EQ(3, pos);
    EXPECT_TRUE(MainState.mnNikkeiTDN);

    Settings.WideStartFromOneFlag = true;
    // With the setting on, kind becomes 0 and the index flag is cleared, but pos and
    // ListMeigaraIndex keep their values.
    LocateMeigaraInChumoku(5, 0, kind, pos);
    EXPECT_EQ(0, kind);
    EXPECT_EQ(3, pos);
    EXPECT_FALSE(MainState.mnNikkeiTDN);
    EXPECT_EQ(17, MainState.ListMeigaraIndex);

    // Indexes outside the table change nothing.
    for (int32_t bad : {0, -3, MaxMeigaraCount + 1}) {
        LocateMeigaraInChumoku(bad, 2, kind, pos);
        EXPECT_EQ(0, kind);
        EXPECT_EQ(3, pos);
    }
}
