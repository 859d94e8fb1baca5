#include "lists/list_tree.h"

#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/rankings.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_state_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stock master list in memory, the recording window and an empty program folder (no
// Rank.ini, no issue list on disk, so a switch of the data kind is refused).
class ListTreeTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        ClearDayRankings();
        Settings.AshiKind = 0;
        Settings.DispMode = 8;
        Settings.FontSize = 10;
        Settings.SelectMeigara = 0;
        MainState.ChartPageActive = false;  // showing an issue stops before loading it
    }
    void TearDown() override {
        ClearDayRankings();
        TListStateTest::TearDown();
    }
    static void AddIssue(int index, int16_t code, const char* name) {
        MeigaraList->Rec[index].Code = code;
        MeigaraList->Rec[index].Name = name;
    }
    // Issues at entries first.. with codes from 2000 + entry, members of `list`.
    static void AddMembers(int first, int n, int list) {
        for (int i = first; i < first + n; ++i) {
            AddIssue(i, static_cast<int16_t>(2000 + i), "ｶﾌﾞ");
            SetChumokuFlag(i, list);
        }
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const TTreeNodeModel& node : MainState.TreeView1.Nodes) out.push_back(node.Text);
        return out;
    }
    static int NodeOf(const std::string& text) {
        const auto& nodes = MainState.TreeView1.Nodes;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].Text == text) return static_cast<int>(i);
        return -1;
    }

    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scoped_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

const std::vector<std::string> kListNodes = {"注目:Ａ", "注目:Ｂ", "注目:Ｃ", "注目:Ｄ", "注目:Ｅ",
                                             "注目:Ｆ", "注目:Ｇ", "注目:Ｈ", "注目:Ｉ", "注目:Ｊ"};

}  // namespace

TEST_F(ListTreeTest, WatchListNodesNameTheirMembersByCodeAndEightBytes) {
    AddIssue(1, 3901, "ﾃｽﾄｹﾝ工業");  // 8 bytes would split 業
    SetChumokuFlag(1, 1);
    AddIssue(2, 4001, "ABCDEFGHIJ");
    SetChumokuFlag(2, 1);
    SetChumokuFlag(2, 3);
    AddIssue(3, 4002, "ﾊｲｼ");
    SetChumokuFlag(3, 1);
    MeigaraList->Rec[3].Haishi = 1;  // delisted: no node
    BuildListTree();

    std::vector<std::string> expected = kListNodes;
    expected.insert(expected.begin() + 1, {"3901ﾃｽﾄｹﾝ工", "4001ABCDEFGH"});
    expected.insert(expected.begin() + 5, "4001ABCDEFGH");
    EXPECT_EQ(expected, Texts());  // no Rank.ini: no ranking nodes
    EXPECT_EQ(0, MainState.TreeView1.Nodes[0].Level);
    EXPECT_EQ(1, MainState.TreeView1.Nodes[1].Level);
    EXPECT_EQ(Settings.FontSize - 1, MainState.TreeView1.FontSize);
    EXPECT_EQ(1, window_.Count("ShowListTree"));
}

TEST_F(ListTreeTest, RankingNodesComeFromRankIniAndNeedACodeInTheirFirstRow) {
    for (int i = 1; i <= 20; ++i) AddIssue(i, static_cast<int16_t>(3000 + i), "ﾗﾝｸ");
    // 全銘柄Up: 20 rows, one of them unknown; 全銘柄Dn: its first row empty.
    for (int row = 1; row <= 20; ++row)
        RankTables[RankAllUp][row].Code = row == 2 ? 9999 : 3000 + row;
    RankTables[RankAllDn][2].Code = 3005;
    RankTables[RankTosho1Up][1].Code = 3007;
    RankDekiTable[1].Code = 3008;
    ASSERT_TRUE(SaveRankIni("20240105"));
    ClearDayRankings();
    BuildListTree();

    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(10u + 1 + 14 + 1 + 1 + 1 + 1, texts.size());
    EXPECT_EQ("全銘柄Up", texts[10]);
    EXPECT_EQ("3001ﾗﾝｸ", texts[11]);
    EXPECT_EQ("3003ﾗﾝｸ", texts[12]);  // 9999 is no issue of the list
    EXPECT_EQ("3015ﾗﾝｸ", texts[24]);  // the first 15 rows only
    EXPECT_EQ((std::vector<std::string>{"東１Up", "3007ﾗﾝｸ", "出来高", "3008ﾗﾝｸ"}),
              std::vector<std::string>(texts.begin() + 25, texts.end()));
    EXPECT_EQ(-1, NodeOf("全銘柄Dn"));
}

// The arrow keys walk the nodes as they stand, also below a list of more than 50 members.
TEST_F(ListTreeTest, LongListsKeepNodeIndexesAndArrowKeysTheirOwnNeighbours) {
    AddMembers(1, 70, 1);
    AddMembers(101, 3, 2);
    BuildListTree();
    const int listB = NodeOf("注目:Ｂ");
    EXPECT_EQ(51, listB);  // 注目:Ａ and 50 members
    const int firstB = listB + 1;
    ASSERT_EQ("2101ｶﾌﾞ", MainState.TreeView1.Nodes[firstB].Text);
    for (int node : {0, 50, listB, firstB, firstB + 2, NodeOf("注目:Ｊ")})
        EXPECT_EQ(node, TreeNodeListIndex(node)) << node;

    MainState.TreeView1.Selected = firstB;
    TreeView1KeyDown(TTreeKey::Down);
    EXPECT_EQ(102, MainState.MeigaraIndex);
    MainState.TreeView1.Selected = firstB + 1;
    TreeView1KeyDown(TTreeKey::Up);
    EXPECT_EQ(101, MainState.MeigaraIndex);
    TreeView1KeyDown(TTreeKey::Other);
    EXPECT_EQ(102, MainState.MeigaraIndex);
    EXPECT_EQ(0, NowMeigaraNo);
    // Up from the first member reaches the list node: no issue.
    MainState.TreeView1.Selected = firstB;
    TreeView1KeyDown(TTreeKey::Up);
    EXPECT_EQ(102, MainState.MeigaraIndex);

    // The shown issue's node is drawn as usual in the stock data kind.
    MainState.MeigaraIndex = 102;
    EXPECT_FALSE(TreeNodeDrawnPlain(firstB + 1));
    EXPECT_FALSE(TreeNodeDrawnPlain(listB));
}

TEST_F(ListTreeTest, ClickOnAnIssueNodeShowsItWithItsFirstList) {
    AddIssue(1, 1301, "ｽｲｻﾝ");
    SetChumokuFlag(1, 2);
    SetChumokuFlag(1, 7);
    AddIssue(2, 6758, "ﾃﾞﾝｼ");
    SetChumokuFlag(2, 6);
    BuildListTree();
    const int inB = NodeOf("注目:Ｂ") + 1;
    const int inF = NodeOf("注目:Ｆ") + 1;
    MainState.MeigaraIndex = 0;
    Settings.RangeStartDno = 40;

    // A top node, a click beside the nodes, or any click while a top node is selected.
    struct Case { int selected, under; };
    for (const Case c : {Case{0, 0}, Case{inB, 0}, Case{0, inB}, Case{-1, inB}, Case{inB, -1}}) {
        TreeView1MouseDown(c.selected, c.under);
        EXPECT_EQ(0, MainState.MeigaraIndex) << c.selected << "," << c.under;
    }
    EXPECT_EQ(0, window_.Count("FormPaint"));

    TreeView1MouseDown(inB, inB);
    EXPECT_EQ(1, MainState.MeigaraIndex);
    EXPECT_EQ(2, Settings.SelectMeigara);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(1, window_.Count("FormPaint"));
    TreeView1MouseDown(inB, inF);
    EXPECT_EQ(2, MainState.MeigaraIndex);
    EXPECT_EQ(106, Settings.SelectMeigara);

    // With commodities shown the switch to the stock data comes first; refused here (no
    // issue list on disk), so nothing happens.
    Settings.DataKind = 6;
    TreeView1MouseDown(inB, inB);
    EXPECT_EQ(6, Settings.DataKind);
    EXPECT_EQ(2, MainState.MeigaraIndex);
    EXPECT_EQ(2, window_.Count("FormPaint"));
}

TEST_F(ListTreeTest, TabChangeKeepsThePageAndShowsTheTreeOnTheListTab) {
    MainState.CursorTableDrawn = true;
    DataBookClick(3);
    EXPECT_EQ(3, MainState.DataBookPageIndex);
    EXPECT_TRUE(MainState.ListTabShown);
    EXPECT_FALSE(MainState.CursorTableDrawn);
    EXPECT_EQ(Settings.FontSize, MainState.TreeView1.FontSize);
    EXPECT_EQ(1, window_.Count("ShowListTree"));

    MainState.CursorTableDrawn = true;
    DataBookClick(2);
    EXPECT_FALSE(MainState.ListTabShown);
    EXPECT_FALSE(MainState.CursorTableDrawn);
    EXPECT_EQ(2, Settings.KigyoGraphKind);
    MainState.DataPageChosen = false;
    DataBookClick(1);
    EXPECT_EQ(1, Settings.KigyoGraphKind);
    EXPECT_TRUE(MainState.DataPageChosen);  // the user's pick holds the price table
    EXPECT_EQ(1, MainState.DataBookActivePage);

    // A press on the indicator image stops the slide show; the right button also unticks
    // the day-count-and-rate item.
    MainState.SlideShowOn = true;
    MainState.mnHigaraAndRate = true;
    SisuBoxMouseDown(false);
    EXPECT_FALSE(MainState.SlideShowOn);
    EXPECT_TRUE(MainState.mnHigaraAndRate);
    SisuBoxMouseDown(true);
    EXPECT_FALSE(MainState.mnHigaraAndRate);
}
