// The multi-issue display's paint pass on the sample program folder: the panels a page
// draws and records, where the next page resumes, the titles of the list kinds, the
// commodity lists with their RITC.CFG names and the macro list kinds.
#include "chart/chart_title.h"
#include "chart/ritc_cfg.h"
#include "chart/sign_stages.h"
#include "chart/wide_commands.h"
#include "chart/wide_display.h"
#include "chart/wide_list_walk.h"
#include "core/main_ini.h"
#include "data/data_kind_switch.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_model.h"
#include "data/shohin_table.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "lists/list_kinds.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr TColor Green = 0x008000;

class WideDisplayPassTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        *saved_ = Settings;
        InitMainState();
        TSampleDataInfo info;
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
        Settings = TSettingsRec{};
        ReadMainIni("");
        ASSERT_GT(LoadMeigaraList(), 20);
        LoadPackList();
        RegisterWideListWalkers();
        Settings.DataKind = 3;
        Settings.DispMode = 4;
        Settings.UseToolBarFlag = false;
        Settings.WideMeigaraX = 3;
        Settings.WideMeigaraY = 3;
        Settings.FontSize = 9;
        MainState.ClientWidth = 900;
        MainState.ClientHeight = 700;
        MainState.ChartBox.SetSize(600, 400);
        MainState.DataBox1.SetSize(100, 300);
        MainState.MeigaraIndex = 0;
        NowMeigaraNo = 0;
        KabukaCount = 0;
        services_.emplace(&Services);
        messages_.emplace(&Messages);
    }
    void TearDown() override {
        SetSimSlotMacroRunner(nullptr);
        messages_.reset();
        services_.reset();
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

    static int32_t IndexOfCode(int32_t code) {
        for (int32_t i = 1; i <= MeigaraCount; ++i)
            if (MeigaraList->Rec[i].Code == code) return i;
        return 0;
    }
    static std::vector<int32_t> PanelIssues() {
        std::vector<int32_t> issues;
        for (int32_t i = 1; i <= 100 && MainState.WidePanel[i].Left != 0; ++i)
            issues.push_back(MainState.WidePanel[i].MeigaraIndex);
        return issues;
    }
    static TColor PixelAt(int32_t x, int32_t y) { return MainState.MainFormImage.Canvas().Pixels(x, y); }
    static bool FramedAt(const TWidePanelRec& p) { return PixelAt(p.Left, p.Top) == Green; }

    TRecordingMainWindowServices Services;
    TRecordingMessageHandler Messages;

private:
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
    std::optional<TScopedMainWindowServices> services_;
    std::optional<TScopedMessageHandler> messages_;
};

// On from the first member of watch list C, a page, off again: the single chart shows that
// member again, not the entry after it.
TEST_F(WideDisplayPassTest, SwitchingBackShowsThePagesFirstIssue) {
    Settings.DispMode = 8;
    Settings.SelectMeigara = 3;
    const int32_t first = IndexOfCode(1301);
    ASSERT_TRUE(IsChumokuMeigara(first, 3));
    MainState.MeigaraIndex = first;
    WideClick();
    PaintWideDisplay(MainState.MeigaraIndex);
    ASSERT_EQ(first, MainState.WidePanel[1].MeigaraIndex);
    WideClick();
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_EQ(first, MainState.MeigaraIndex);
}

TEST_F(WideDisplayPassTest, AllIssuesFillThePageAndTheNextPageGoesOn) {
    Settings.SelectMeigara = 0;
    PaintWideDisplay(1);
    const std::vector<int32_t> first = PanelIssues();
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}), first);
    // Panels row by row, left to right, each framed in green with its chart inside.
    const TWidePanelRec& p1 = MainState.WidePanel[1];
    const TWidePanelRec& p2 = MainState.WidePanel[2];
    const TWidePanelRec& p4 = MainState.WidePanel[4];
    EXPECT_EQ(p1.Top, p2.Top);
    EXPECT_GT(p2.Left, p1.Right);
    EXPECT_EQ(p1.Left, p4.Left);
    EXPECT_GT(p4.Top, p1.Bottom);
    for (int32_t i = 1; i <= 9; ++i) EXPECT_TRUE(FramedAt(MainState.WidePanel[i])) << i;
    // Each panel's bars are drawn inside its own frame, the lower rows too.
    for (const int32_t panel : {1, 5, 9}) {
        const TWidePanelRec& p = MainState.WidePanel[panel];
        std::set<TColor> inside;
        for (int32_t x = p.Left + 2; x < p.Right - 2; x += 2)
            for (int32_t y = p.Top + 20; y < p.Bottom - 2; y += 2) inside.insert(PixelAt(x, y));
        EXPECT_GT(inside.size(), 2u) << panel;
    }
    // The resume point is the one before the last issue drawn.
    EXPECT_EQ(8, MainState.MeigaraIndex);
    // The data kind remembers the entry before the first issue drawn.
    EXPECT_EQ(0, Settings.QNoBefore);
    EXPECT_EQ(0, NowMeigaraNo);

    MainState.GoingBack = false;
    PaintWideDisplay(10);
    EXPECT_EQ((std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18}), PanelIssues());
    // Each pass's start is kept for the back button.
    EXPECT_EQ(2, MainState.BackHistoryPos);
    EXPECT_EQ(1, MainState.BackHistory[1]);
    EXPECT_EQ(10, MainState.BackHistory[2]);
}

TEST_F(WideDisplayPassTest, AShortWatchListDrawsEachOnceAndStartsAgainNextTime) {
    // Watch list B: five issues.
    const int32_t codes[] = {1301, 1801, 4502, 6758, 9984};
    std::vector<int32_t> members;
    for (const int32_t code : codes) {
        members.push_back(IndexOfCode(code));
        SetChumokuFlag(members.back(), 2);
    }
    MainState.ChumokuCount[2] = 5;
    Settings.SelectMeigara = 2;
    PaintWideDisplay(0);
    std::vector<int32_t> expected = members;
    expected.push_back(members[0]);  // the walk met the first again: recorded, not drawn
    EXPECT_EQ(expected, PanelIssues());
    for (int32_t i = 1; i <= 5; ++i) EXPECT_TRUE(FramedAt(MainState.WidePanel[i])) << i;
    EXPECT_FALSE(FramedAt(MainState.WidePanel[6]));
    EXPECT_TRUE(MainState.ChartDblClicked);
    EXPECT_EQ(0, MainState.MeigaraIndex);
    PaintWideDisplay(MainState.MeigaraIndex);
    EXPECT_EQ(members[0], MainState.WidePanel[1].MeigaraIndex);
}

TEST_F(WideDisplayPassTest, IssuesWithoutBarsTakeNoPanel) {
    // Issue 2 loses its name, issue 3 its prices (a code the pack files do not hold).
    MeigaraList->Rec[2].Name = "";
    MeigaraList->Rec[3].Code = 9998;
    Settings.SelectMeigara = 0;
    PaintWideDisplay(1);
    const std::vector<int32_t> issues = PanelIssues();
    ASSERT_EQ(9u, issues.size());
    EXPECT_EQ(1, issues[0]);
    EXPECT_EQ(4, issues[1]);
    EXPECT_EQ(MainState.WidePanel[1].Top, MainState.WidePanel[2].Top);
}

TEST_F(WideDisplayPassTest, TitlesByListKind) {
    TMainState& m = MainState;
    m.ChumokuPos = 9;
    m.ChumokuCount[1] = 20;
    m.ChumokuCount[2] = 3;
    m.TextListPos = 25;  // beyond its list: starts again
    m.TextListCount[1] = 12;
    m.ChumokuGyoshuCaptions[1] = "半導体";
    *WideListWalkers().GyoshuNo = 2;
    m.ChumokuGyoshuSel[2] = 4;
    m.PopupMenuRankUp.Add("6758 架空電子");
    m.PopupMenuRankUp.Add("7203 見本自工");
    m.RankingPos = 1;
    struct TCase {
        int32_t Kind;
        std::string Title;
    };
    const TCase cases[] = {
        {0, "全銘柄ﾘｽﾄ順"},
        {1, "注目銘柄Ａ(10-18/20)"},
        {6, "注目銘柄全(10-18/23)"},
        {8, "ﾌﾞｯｸﾏｰｸ銘柄2"},
        {10, ""},  // no front-month series counted
        {12, "ﾃｷｽﾄ銘柄ﾌｧｲﾙ1(1-9/12)"},
        {26, " 注目業種 半導体(1-9/4)"},
        {28, " 検索ﾗﾝｷﾝｸﾞUp (2/2)"},
        {38, " 日経225"},
        {24, ""},
        {60, ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Title, WideListTitle(c.Kind, 9)) << c.Kind;
    Settings.ChumokuName[1] = "主力";
    m.ChumokuPos = 0;
    EXPECT_EQ("主力(1-9/20)", WideListTitle(1, 9));
}

TEST_F(WideDisplayPassTest, CommodityListsPageFrontMonthsAndContractMonths) {
    ASSERT_TRUE(ChangeDataKind(6, 0));
    ASSERT_EQ(14, MeigaraCount);
    ASSERT_TRUE(LoadShohinIni());
    EXPECT_EQ("金", ShohinTable->Shohin[1].Name.Str());
    EXPECT_EQ("白金", ShohinTable->Shohin[2].Name.Str());
    EXPECT_EQ("", RitcCodeToName(11));
    // Kind 10: the two continuous front-month series, then the list ends.
    Settings.SelectMeigara = 10;
    PaintWideDisplay(0);
    EXPECT_EQ((std::vector<int32_t>{1, 8}), PanelIssues());
    EXPECT_TRUE(FramedAt(MainState.WidePanel[2]));
    EXPECT_EQ(0, MainState.MeigaraIndex);
    EXPECT_EQ("GOLD", RitcCodeToName(11));
    EXPECT_EQ("PLATINUM", RitcCodeToName(12));
    // Kind 11 for gold: its lead entry and six contract months, captioned with the RITC name.
    Settings.SelectMeigara = 11;
    MainState.ShohinWideIndex = 1;
    MainState.SakigiriPos = 1;
    PaintWideDisplay(0);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}), PanelIssues());
    EXPECT_EQ("GOLD  2702  11", WideCellCaption(2));
}

TEST_F(WideDisplayPassTest, MacroListKindsDrawOnlyWhereSlotAMacroRuns) {
    static std::vector<int32_t> runs;
    static float kagiAtRun;
    runs.clear();
    SetSimSlotMacroRunner([](int32_t slot, uint8_t status, TCanvas*, int32_t issue, TSisuSeries* s1, TSisuSeries*,
                             TSisuSeries*, TSisuSeries*, TSisuSeries*) -> int32_t {
        if (slot != 1 || status != 1 || s1 != &UserSisuData[0]) return -1;
        runs.push_back(issue);
        kagiAtRun = 0;
        for (int32_t i = 1; i <= KabukaCount; ++i) kagiAtRun += SisuSeriesSlot(KagiAshiSeriesSlot)[i];
        return issue % 2 == 0 ? 0 : -1;
    });
    AllocateSisuSeries();
    Settings.SelectMeigara = 24;
    Settings.SimCalcPriod = 3;
    PaintWideDisplay(1);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}), runs);
    // Every issue takes a panel; only those whose macro ran are framed and drawn.
    ASSERT_EQ(9u, PanelIssues().size());
    for (int32_t i = 1; i <= 9; ++i) EXPECT_EQ(i % 2 == 0, FramedAt(MainState.WidePanel[i])) << i;
    // The series were filled before the run.
    EXPECT_GT(kagiAtRun, 0.0f);
}

TEST_F(WideDisplayPassTest, AFaultInThePanelLoopIsReportedInRed) {
    TWideListWalkers walkers = WideListWalkers();
    walkers.NextTextList = []() -> int32_t { throw ERangeError("text list"); };
    SetWideListWalkers(walkers);
    Settings.SelectMeigara = 12;
    PaintWideDisplay(5);
    EXPECT_NE(std::string::npos, MainState.CommentPanel.Text.find("複数銘柄表示エラー Num=0 No=4"));
    EXPECT_EQ(0x0000FF, MainState.CommentPanel.Font.Color);
    // The resume point still follows.
    EXPECT_EQ(3, MainState.MeigaraIndex);
}

}  // namespace
