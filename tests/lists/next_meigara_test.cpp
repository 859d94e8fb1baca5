#include "lists/next_meigara.h"

#include "state/settings_record.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "data/chumoku_members.h"
#include "lists/list_kinds.h"
#include "lists/list_state_fixture.h"
#include "lists/next_list_entry.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// A stock master list in memory, the recording window and a temporary program folder.
class NextMeigaraTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        Settings.AshiKind = 0;
        Settings.DispMode = 8;
        Settings.AshiDot = 6;
        Settings.NotDispJojoHaishiFlag = true;
        Settings.SelectMeigara = 0;
        Settings.QNoBefore = 0;
        SelectGyoshuNo = 0;
        SijoPrefix = 0;
        // The chart page is not up, so showing an issue stops before loading it.
        MainState.ChartPageActive = false;
    }

    static void AddIssue(int index, int16_t code, const char* name = "x", int8_t sijo = 0) {
        MeigaraList->Rec[index].Code = code;
        MeigaraList->Rec[index].Name = name;
        MeigaraInfo->Rec[index].Sijo = sijo;
    }
    // Shows issue `index` as the redraw would leave it, then presses 次.
    int32_t Next(int32_t shown) {
        MainState.MeigaraIndex = shown;
        Settings.QNoBefore = shown;
        window_.Clear();
        ShowNextMeigara();
        return MainState.MeigaraIndex;
    }
    // The issues that `steps` presses show, each press starting from the last.
    std::vector<int32_t> Walk(int32_t shown, int steps) {
        std::vector<int32_t> out;
        for (int i = 0; i < steps; ++i) out.push_back(shown = Next(shown));
        return out;
    }

    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scoped_{&window_};
};

}  // namespace

TEST_F(NextMeigaraTest, AllIssuesWrapAfterTheLastUsableEntry) {
    for (int i = 1; i <= 5; ++i) AddIssue(i, static_cast<int16_t>(1000 + i));
    MeigaraList->Rec[3].Haishi = 1;
    EXPECT_EQ((std::vector<int32_t>{2, 4, 5, 1}), Walk(1, 4));
    // The step shows the issue and forgets the loaded one.
    EXPECT_EQ(1, window_.Count("MarkUserToolButton(0)"));
    EXPECT_EQ(1, window_.Count("EndLineEdit"));
    EXPECT_EQ(1, MainState.ListMeigaraIndex);
    EXPECT_EQ(0, NowMeigaraNo);

    // With delisted issues shown the walk stops on them.
    Settings.NotDispJojoHaishiFlag = false;
    EXPECT_EQ(3, Next(2));
}

TEST_F(NextMeigaraTest, MarketWalkTakesBothSectionsOfOsaka) {
    AddIssue(1, 1001, "a", 0);
    AddIssue(2, 1002, "b", 1);
    AddIssue(3, 1003, "c", 7);
    AddIssue(4, 1004, "d", 2);
    AddIssue(5, 1005, "e", 1);
    Settings.SelectMeigara = 30;
    SijoPrefix = 1;
    EXPECT_EQ((std::vector<int32_t>{3, 5, 1}), Walk(2, 3));
}

TEST_F(NextMeigaraTest, WatchListWalkWrapsAndResetsItsPosition) {
    for (int i = 1; i <= 25; ++i) AddIssue(i, static_cast<int16_t>(1000 + i));
    SetChumokuFlag(10, 1);
    SetChumokuFlag(20, 1);
    CountChumokuMembers();
    Settings.SelectMeigara = 1;
    MainState.ChumokuPos = 1;
    EXPECT_EQ(10, Next(22));
    EXPECT_EQ(0, MainState.ChumokuPos);
    EXPECT_EQ(20, Next(10));
    EXPECT_EQ(1, MainState.ChumokuPos);

    // Kind 6 shows a delisted member, kind 1 skips it.
    MeigaraList->Rec[20].Haishi = 1;
    EXPECT_EQ(10, Next(10));
    Settings.SelectMeigara = 6;
    EXPECT_EQ(20, Next(10));
}

TEST_F(NextMeigaraTest, AnEmptyWatchListKeepsTheShownIssue) {
    for (int i = 1; i <= 5; ++i) AddIssue(i, static_cast<int16_t>(1000 + i));
    Settings.SelectMeigara = 2;
    MainState.ChumokuPos = 3;
    EXPECT_EQ(4, Next(4));
    EXPECT_EQ(3, MainState.ChumokuPos);
    EXPECT_EQ(0, MainState.ListMeigaraIndex);  // nothing was shown

    // A watch list needs a stock data kind: nothing happens at all.
    Settings.DataKind = 4;
    EXPECT_EQ(4, Next(4));
    EXPECT_EQ(0, window_.Count("MarkUserToolButton(0)"));
}

TEST_F(NextMeigaraTest, WalksThatStopOnAnEmptySlotKeepTheShownIssue) {
    // Entries above 1000 end at the first empty slot, where these walks stop; the index
    // must not stay there.
    for (int i = 1; i <= 1003; ++i) AddIssue(i, static_cast<int16_t>(1000 + i));
    SetChumokuFlag(1002, 7);
    Settings.SelectMeigara = 107;
    MainState.ChumokuCount[7] = 1;
    EXPECT_EQ(1002, Next(1002));  // past the end, then found again from the top
    MeigaraList->Rec[1002].Haishi = 1;
    EXPECT_EQ(1002, Next(1002));  // no member left: three passes end on entry 1004

    // The sector walk stops at the second end.
    Settings.SelectMeigara = 17;
    SelectGyoshuNo = 99;  // out of range: sector 1
    const int32_t shown = Next(1003);
    EXPECT_EQ(1003, shown);
    EXPECT_EQ(1, SelectGyoshuNo);
}

TEST_F(NextMeigaraTest, RankingCodeListStaysOnItsLastCode) {
    for (int i = 1; i <= 40; ++i) AddIssue(i, static_cast<int16_t>(2000 + i));
    for (int i = 1; i <= 30; ++i) MainState.ListWorkList.Add(std::to_string(2000 + i));
    Settings.SelectMeigara = 18;
    MainState.RankingPos = 0;
    std::vector<int32_t> expected;
    for (int i = 1; i <= 30; ++i) expected.push_back(i);
    EXPECT_EQ(expected, Walk(40, 30));
    EXPECT_EQ(30, Next(30));
    EXPECT_EQ(30, MainState.RankingPos);
}

TEST_F(NextMeigaraTest, TextListWrapsOverItsSubmenu) {
    for (int i = 1; i <= 10; ++i) AddIssue(i, static_cast<int16_t>(3000 + i));
    Settings.SelectMeigara = 13;  // text list 2
    TMenuModel& menu = MainState.TextListMenus[2];
    menu.Add("3004/東１/x");
    EXPECT_EQ((std::vector<int32_t>{4, 4, 4}), Walk(1, 3));

    menu.Add("");
    menu.Add("3007/東１/x");
    MainState.TextListPos = -1;
    EXPECT_EQ((std::vector<int32_t>{4, 7, 4}), Walk(1, 3));
}

TEST_F(NextMeigaraTest, FrontMonthWalkSkipsContractMonths) {
    Settings.DataKind = 6;
    AddIssue(1, 101, "金");
    AddIssue(2, 101, "0612");
    AddIssue(3, 101, "0702");
    AddIssue(4, 102, "白金");
    AddIssue(5, 102, "0612");
    Settings.SelectMeigara = 10;
    Settings.CNoBefore = 1;
    MainState.MeigaraIndex = 1;
    ShowNextMeigara();
    EXPECT_EQ(4, MainState.MeigaraIndex);
    EXPECT_EQ(1, MainState.SakigiriPos);
    ShowNextMeigara();
    EXPECT_EQ(1, MainState.MeigaraIndex);
}

TEST_F(NextMeigaraTest, BookmarkListOfThreeWraps) {
    AddIssue(1, 1301, "極洋");
    AddIssue(2, 6758, "ｿﾆｰ");
    AddIssue(3, 7203, "ﾄﾖﾀ");
    Settings.SelectMeigara = 7;
    for (const char* entry : {"D/ﾄﾖﾀ [6Q7203]", "D/極洋 [6D1301]", "D/ｿﾆｰ [12Q6758]"})
        MainState.ListWorkList.Add(entry);
    MainState.BookMarkPos = -1;
    EXPECT_EQ((std::vector<int32_t>{3, 1, 2, 3}), Walk(2, 4));
    EXPECT_EQ(3, Settings.DataKind);
    EXPECT_EQ(6, Settings.AshiDot);

    // A list filled from the popup starts at its second entry; spacers are left out.
    MainState.ListWorkList.Clear();
    Settings.SelectMeigara = 8;
    for (const char* entry : {"D/極洋 [4Q1301]", "----------", "D/ｿﾆｰ [5Q6758]"})
        MainState.PopupMenuBook[2].Add(entry);
    EXPECT_EQ(2, Next(1));
    EXPECT_EQ(5, Settings.AshiDot);
    EXPECT_EQ(2, MainState.ListWorkList.Count());
}

TEST_F(NextMeigaraTest, BookmarkOfAMissingOrYearlyIssueKeepsTheShownOne) {
    AddIssue(1, 1301, "極洋");
    AddIssue(2, 6758, "ｿﾆｰ");
    Settings.SelectMeigara = 9;
    MainState.ListWorkList.Add("D/無し [6Q9999]");
    MainState.ListWorkList.Add("Y/ｿﾆｰ [6Q6758]");
    MainState.ListWorkList.Add("ｿﾆｰ");
    MainState.BookMarkPos = 0;
    EXPECT_EQ(1, Next(1));
    EXPECT_EQ(1, Next(1));
    EXPECT_EQ(0, Settings.AshiKind);
    EXPECT_EQ(1, Next(1));  // no brackets: no issue, the last one stays
}

TEST_F(NextMeigaraTest, UsBookmarkSwitchesKindPeriodAndWidth) {
    {
        std::ofstream usa(Program() / "USA.lst");
        usa << "AAPL,Apple\nIBM,International Business Machines\n";
    }
    AddIssue(1, 1301, "極洋");
    Settings.SelectMeigara = 7;
    MainState.ListWorkList.Add("W/ibm [5U0]");
    MainState.BookMarkPos = 0;
    EXPECT_EQ(2, Next(1));
    EXPECT_EQ(0, Settings.DataKind);
    EXPECT_EQ(1, Settings.AshiKind);
    EXPECT_EQ(5, Settings.AshiDot);
}

TEST_F(NextMeigaraTest, LoadsTextListCodesFromTheShownIssueOn) {
    AddIssue(1, 1500, "a");
    const std::filesystem::path file = Program() / "list3.txt";
    {
        std::ofstream out(file);
        out << "1301 極洋\n\n13\n  1500,b\n1600\n";
    }
    Settings.TextFileList3 = file.string();
    MainState.MeigaraIndex = 1;
    int32_t position = 99;
    EXPECT_EQ(3, LoadTextListCodes(3, 2, position));
    EXPECT_EQ(0, position);  // the step after it shows "1500"
    EXPECT_EQ(14, Settings.SelectMeigara);
    EXPECT_TRUE(MainState.mnWideTextList);
    EXPECT_TRUE(MainState.pmWideTextList);
    EXPECT_EQ("1600", MainState.ListWorkList.Get(2));

    Settings.TextFileList7 = (Program() / "missing.txt").string();
    EXPECT_EQ(0, LoadTextListCodes(7, 1, position));
    EXPECT_EQ(41, Settings.SelectMeigara);
    EXPECT_TRUE(MainState.ListWorkList.Empty());
}

TEST_F(NextMeigaraTest, RankingPopupWalkWraps) {
    AddIssue(1, 1301, "a");
    AddIssue(2, 6758, "b");
    AddIssue(3, 7203, "c");
    MainState.PopupMenuRankUp.Add("7203 上昇率");
    MainState.PopupMenuRankUp.Add("1301 出来高");
    Settings.SelectMeigara = 28;
    MainState.RankingPos = -1;
    EXPECT_EQ((std::vector<int32_t>{3, 1, 3}), Walk(2, 3));
    MainState.PopupMenuRankDn.Add("9999 none");
    Settings.SelectMeigara = 29;
    EXPECT_EQ(3, Next(3));  // a code not in the list keeps the issue shown
}
