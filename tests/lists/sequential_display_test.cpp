// The 連続 menu and the slide show on the sample program folder: where each list starts,
// the ranking lists with their filters and messages, and the timer's interval and ticks.
#include "lists/sequential_display.h"

#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/pack_series.h"
#include "data/rankings.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_kinds.h"
#include "lists/list_state_fixture.h"
#include "lists/sample_list_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SequentialDisplayTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        LoadSampleLists(Program());
        LoadPackList();
        MainState.ChartBox.SetSize(600, 400);
        Settings.DispMode = 8;
        Settings.ChartKind = 0;
        MainState.Timer1Interval = 0;
        MainState.TimerDisplayOff = false;
        SijoPrefix = 0;
    }
    void TearDown() override {
        SetIntradayFetch(nullptr);
        MainState.Timer1Interval = 0;
        MainState.TimerDisplayOff = false;
        TListStateTest::TearDown();
    }
    // Markets 0 and 6 in turn over the first ten entries, the others 3.
    static void SetMarkets() {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) MeigaraInfo->Rec[i].Sijo = 3;
        for (int32_t i = 1; i <= 10; ++i) MeigaraInfo->Rec[i].Sijo = i % 2 == 1 ? 0 : 6;
    }
    // A ranking table saved to Rank.ini: code and market of each row from row 1.
    static void SaveRanking(TRankTableNo table, const std::vector<std::pair<int32_t, int32_t>>& rows) {
        ClearDayRankings();
        int32_t row = 1;
        for (const auto& [code, sijo] : rows) {
            RankTables[table][row].Code = code;
            RankTables[table][row].Sijo = sijo;
            ++row;
        }
        ASSERT_TRUE(SaveRankIni("20240105"));
    }

    TRecordingMainWindowServices Window;
    TScopedMainWindowServices WindowScope{&Window};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

}  // namespace

// 東証１部 starts with the shown issue when it is in the market; the other markets with the
// next issue of the market after the shown one.
TEST_F(SequentialDisplayTest, MarketListsStartAtTheShownIssue) {
    SetMarkets();
    const struct {
        const char* Item;
        int32_t Shown;
        int32_t First;
    } cases[] = {
        {"mnSelectSijoTosho1", 3, 3},
        {"mnSelectSijoTosho1", 4, 5},
        {"mnSelectSijoTosho2", 4, 6},
        {"mnSelectSijoTosho2", 3, 6},
    };
    for (const auto& c : cases) {
        MainState.MeigaraIndex = c.Shown;
        SelectAllClick(c.Item);
        EXPECT_EQ(c.First, MainState.MeigaraIndex) << c.Item << " from " << c.Shown;
        EXPECT_EQ(30, Settings.SelectMeigara);
        EXPECT_EQ(8, Settings.DispMode);
    }
    // Wrong data kind: nothing.
    Settings.DataKind = 7;
    Settings.SelectMeigara = 0;
    MainState.MeigaraIndex = 3;
    SelectAllClick("mnSelectSijoTosho2");
    EXPECT_EQ(0, Settings.SelectMeigara);
    EXPECT_EQ(3, MainState.MeigaraIndex);
}

// A watch list starts at its first member; an item of no list beeps and steps the list in
// force.
TEST_F(SequentialDisplayTest, WatchListStartsAtItsFirstMemberAndUnknownSendersBeep) {
    MainState.MeigaraIndex = 20;
    SelectAllClick("pmSelectChumokuC");
    EXPECT_EQ(3, Settings.SelectMeigara);
    ASSERT_GE(MainState.MeigaraIndex, 1);
    EXPECT_TRUE(IsChumokuMeigara(MainState.MeigaraIndex, 3));
    for (int32_t i = 1; i < MainState.MeigaraIndex; ++i) EXPECT_FALSE(IsChumokuMeigara(i, 3)) << i;
    EXPECT_EQ(0, MainState.ChumokuPos);

    SelectAllClick("mnSomethingElse");
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ(3, Settings.SelectMeigara);
}

// Rows 1-10 in 東証2部 and 11-50 in 東証1部: the 東証1部 list takes rows 11-40. An empty
// table shows the item's own message and leaves the list kind.
TEST_F(SequentialDisplayTest, RankingListsTakeThirtyCodesOfTheirMarket) {
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (int32_t row = 1; row <= 50; ++row) rows.push_back({1000 + row, row <= 10 ? 6 : 0});
    SaveRanking(RankTosho1Up, rows);
    SelectAllClick("mnSelectRankingTosho1Up");
    EXPECT_EQ(18, Settings.SelectMeigara);
    const TStringList& codes = MainState.ListWorkList;
    ASSERT_EQ(30, codes.Count());
    EXPECT_EQ("1011", codes.Get(0));
    EXPECT_EQ("1040", codes.Get(29));

    SaveRanking(RankSinkoDn, {});
    Settings.SelectMeigara = 3;
    MainState.MeigaraIndex = 5;
    SelectAllClick("pmSelectRankingSinkoDn");
    EXPECT_EQ(std::vector<std::string>{"ランキングデータに新興市場が銘柄がありません。"}, Messages.Texts());
    EXPECT_EQ(3, Settings.SelectMeigara);
    EXPECT_EQ(0, MainState.MeigaraIndex);
}

TEST_F(SequentialDisplayTest, IntervalAnswersAndTheShowsSwitch) {
    const struct {
        const char* Answer;
        int32_t Seconds;
    } answers[] = {{"abc", 1}, {"0", 1}, {"7", 7}};
    for (const auto& a : answers) {
        Messages.InputAnswers.push_back({a.Answer, false});
        mnSetTimerClick("mnSetTimer1");
        EXPECT_EQ(a.Seconds, Settings.TimerInterval) << a.Answer;
        EXPECT_EQ(a.Seconds * 1000, MainState.Timer1Interval);
        EXPECT_EQ("連続表示用タイマー設定(" + std::to_string(a.Seconds) + "秒)",
                  MainState.MenuItemStates.CaptionOf("mnSetTimer1"));
    }

    // A stored interval of -5 runs the show every 3 seconds; a second click stops it.
    Settings.TimerInterval = -5;
    mnDispOnTimerClick("sbTimer");
    EXPECT_TRUE(MainState.SlideShowOn);
    EXPECT_EQ(3000, MainState.Timer1Interval);
    mnDispOnTimerClick("sbTimer");
    EXPECT_FALSE(MainState.SlideShowOn);
    EXPECT_EQ(0, MainState.Timer1Interval);

    // Not in the multi-issue display, nor with a point-and-figure chart.
    for (const auto& [dispMode, chartKind] : {std::pair<uint8_t, uint8_t>{4, 0}, {8, 10}}) {
        Messages.Clear();
        Settings.DispMode = dispMode;
        Settings.ChartKind = chartKind;
        mnDispOnTimerClick("sbTimer");
        EXPECT_EQ(1, Messages.BeepCount());
        EXPECT_FALSE(MainState.SlideShowOn);
        EXPECT_EQ(0, MainState.Timer1Interval);
    }
}

// Each tick of a running show shows the next issue; without the show the tick runs the
// intraday fetch while its item is checked, else it stops the timer.
TEST_F(SequentialDisplayTest, TicksStepTheShowOrFetchOrStop) {
    int fetches = 0;
    SetIntradayFetch([&fetches] { ++fetches; });
    Settings.SelectMeigara = 0;
    Settings.TimerInterval = 2;
    MainState.MeigaraIndex = 1;
    mnDispOnTimerClick("sbTimer");
    Timer1Timer("Timer1");
    EXPECT_EQ(2, MainState.MeigaraIndex);
    Timer1Timer("Timer1");
    EXPECT_EQ(3, MainState.MeigaraIndex);
    EXPECT_EQ(2000, MainState.Timer1Interval);

    // Ticks do nothing while the display switch is off.
    MainState.TimerDisplayOff = true;
    Timer1Timer("Timer1");
    EXPECT_EQ(3, MainState.MeigaraIndex);
    MainState.TimerDisplayOff = false;

    MainState.SlideShowOn = false;  // a click on the chart
    MainState.mnJikanChartTimer = true;
    Timer1Timer("Timer1");
    Timer1Timer("Timer1");
    EXPECT_EQ(2, fetches);
    EXPECT_EQ(3, MainState.MeigaraIndex);
    EXPECT_EQ(2000, MainState.Timer1Interval);
    MainState.mnJikanChartTimer = false;
    Timer1Timer("Timer1");
    EXPECT_EQ(2, fetches);
    EXPECT_EQ(0, MainState.Timer1Interval);
}
