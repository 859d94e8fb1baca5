// "戻" and "前": walking back through the display history, to the previous member of a
// watch list, and paging back in the multi-issue display.
#include "lists/back_previous.h"

#include "chart/chart_history.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_state_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BackPreviousTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        Settings.DispMode = 8;
        Settings.AshiKind = 0;
        Settings.AshiDot = 6;
        for (int32_t i = 1; i <= 20; ++i) {
            MeigaraList->Rec[i].Code = static_cast<int16_t>(1000 + i);
            MeigaraList->Rec[i].Name = "x" + std::to_string(i);
        }
    }
    // The history entry of issue i in data kind 3, daily bars.
    static std::string Entry(int32_t i) { return RirekiCaption(i); }
    static void History(std::initializer_list<int32_t> newestFirst) {
        MainState.PopupMenuRireki.Clear();
        MainState.pmRireki.Clear();
        for (auto it = std::rbegin(newestFirst); it != std::rend(newestFirst); ++it) AddRirekiCaption(Entry(*it));
    }

    TRecordingMainWindowServices Window;
    TScopedMainWindowServices WindowScope{&Window};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

}  // namespace

// History A (on screen), B, C: "戻" shows B, then C; the third press only removes C. Each
// target is drawn without entering the history again.
TEST_F(BackPreviousTest, BackWalksTheHistoryAndConsumesIt) {
    History({5, 7, 9});
    MainState.MeigaraIndex = 5;
    sbBackBtnClick("sbBackBtn");
    EXPECT_EQ(7, MainState.MeigaraIndex);
    EXPECT_TRUE(MainState.NoRirekiOnce);
    EXPECT_EQ(2, MainState.PopupMenuRireki.Count());
    EXPECT_EQ(2, MainState.pmRireki.Count());
    EXPECT_EQ(1, Window.Count("LayoutMainWindow(0,7)"));

    MainState.NoRirekiOnce = false;
    sbBackBtnClick("sbBackBtn");
    EXPECT_EQ(9, MainState.MeigaraIndex);
    EXPECT_EQ(std::vector<std::string>{Entry(9)}, MainState.pmRireki.Captions());

    Window.Clear();
    MainState.NoRirekiOnce = false;
    sbBackBtnClick("sbBackBtn");
    EXPECT_EQ(9, MainState.MeigaraIndex);
    EXPECT_TRUE(MainState.PopupMenuRireki.Empty());
    EXPECT_TRUE(MainState.pmRireki.Empty());
    EXPECT_FALSE(MainState.NoRirekiOnce);
    EXPECT_EQ(0, Window.Count("RepaintMainWindow"));
}

// Back to an issue that is only in list B, its 3rd member: the walk goes on in list B.
TEST_F(BackPreviousTest, BackPlacesTheTargetInItsFirstWatchList) {
    for (int32_t i : {2, 4, 6}) SetChumokuFlag(i, 2);
    Settings.SelectMeigara = 1;
    History({10, 6});
    MainState.MeigaraIndex = 10;
    sbBackBtnClick("sbBackBtn");
    EXPECT_EQ(6, MainState.MeigaraIndex);
    EXPECT_EQ(2, Settings.SelectMeigara);
    EXPECT_EQ(2, MainState.ChumokuPos);
}

// "前" in list A of members 4, 9 and 15 steps back and wraps from the first to the last.
TEST_F(BackPreviousTest, PreviousStepsBackThroughTheWatchList) {
    for (int32_t i : {4, 9, 15}) SetChumokuFlag(i, 1);
    MainState.ChumokuCount[1] = 3;
    const struct {
        int32_t Shown, Pos, Target, NewPos;
    } cases[] = {{15, 2, 9, 1}, {9, 1, 4, 0}, {4, 0, 15, 2}};
    for (const auto& c : cases) {
        Settings.SelectMeigara = 1;
        MainState.MeigaraIndex = c.Shown;
        MainState.ChumokuPos = c.Pos;
        sbBackBtnClick("sbBeforeBtn");
        EXPECT_EQ(c.Target, MainState.MeigaraIndex) << c.Shown;
        EXPECT_EQ(c.NewPos, MainState.ChumokuPos) << c.Shown;
        EXPECT_EQ(1, Settings.SelectMeigara);
    }

    // The all-issues list steps to the entry before in data kind 3 only.
    Settings.SelectMeigara = 0;
    MainState.MeigaraIndex = 1;
    sbBackBtnClick("sbBeforeBtn");
    EXPECT_EQ(1, MainState.MeigaraIndex);
    MainState.MeigaraIndex = 8;
    sbBackBtnClick("sbBeforeBtn");
    EXPECT_EQ(7, MainState.MeigaraIndex);
    Settings.DataKind = 5;
    Window.Clear();
    sbBackBtnClick("sbBeforeBtn");
    EXPECT_EQ(7, MainState.MeigaraIndex);
    EXPECT_EQ(0, Window.Count("RepaintMainWindow"));
}

// In the multi-issue display of 4 x 2 panels "前" moves the list two pages back and paints
// the page one slot earlier in the ring; "戻" also turns to all issues, whose walk keeps no
// position.
TEST_F(BackPreviousTest, MultiIssueDisplayPagesBack) {
    Settings.DispMode = 4;
    Settings.WideMeigaraX = 4;
    Settings.WideMeigaraY = 2;
    MainState.BackHistory[30] = 12;
    MainState.BackHistory[1] = 3;
    // A ranking popup whose codes are unknown: the page's walk steps once and stops.
    for (int i = 0; i < 30; ++i) MainState.PopupMenuRankUp.Add("9999/x");
    const struct {
        const char* Sender;
        int32_t Kind, Pos;
    } cases[] = {{"sbBeforeBtn", 28, 4 + 1}, {"sbBackBtn", 0, 20}};
    for (const auto& c : cases) {
        Settings.SelectMeigara = 28;
        MainState.RankingPos = 20;
        MainState.BackHistoryPos = 1;
        MainState.GoingBack = false;
        Window.Clear();
        sbBackBtnClick(c.Sender);
        EXPECT_EQ(c.Kind, Settings.SelectMeigara) << c.Sender;
        EXPECT_EQ(c.Pos, MainState.RankingPos) << c.Sender;
        EXPECT_EQ(30, MainState.BackHistoryPos);
        EXPECT_EQ(12, MainState.ListMeigaraIndex);
        EXPECT_TRUE(MainState.GoingBack);
        // The page was painted without entering the ring again.
        EXPECT_EQ(1, Window.Count("UpdateChartImages"));
        EXPECT_EQ(30, MainState.BackHistoryPos);
    }
}
