/*
 * Checks yes-or-no questions asked of the global state: whether an issue is usable, whether a date
 * is among the last bars, which chart and developer displays are on, and whether the company graph
 * can be shown. Each test fills a few fields of Settings, MainState, the issue tables or the bar
 * series and compares the answers with a table of cases. The answers depend on several globals at
 * once, so the fixture resets these before and after each test.
 */
#include "data/state_queries.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Zeroed Settings, a fresh main state with its tables, no command-line parameters.
class StateQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        *saved_ = Settings;
        // Zeroing by bytes relies on Settings being plain data; a member that owns memory would be
        // broken by it. The copy has to be taken before this.
        std::memset(&Settings, 0, sizeof Settings);
        InitMainState();
        ClearMeigaraTables();
        ClearBlock(*KabukaData);
        KabukaCount = 0;
        SetCommandLineParams({});
    }
    // Puts the tables, the series and the parameters back to empty as well as Settings, so that
    // issues and bars entered by one test do not reach the next.
    void TearDown() override {
        Settings = *saved_;
        ClearMeigaraTables();
        ClearBlock(*KabukaData);
        KabukaCount = 0;
        InitMainState();
        SetCommandLineParams({});
    }

    // The slot number is used unchecked, so tests may pass only slots that exist; 1 to 8000 are
    // the usable ones.
    static TMeigaraRec& Entry(int n) { return MeigaraList->Rec[n]; }
    static TMeigaraInfoRec& Info(int n) { return MeigaraInfo->Rec[n]; }

private:
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};

// Kind 3 needs a code, while kinds 0 and 7 accept an entry without one, even the untouched entry
// 5. Entry 2 with Haishi set and entry 3 are refused under kind 3, and entry 3 under kind 0 as
// well. Numbers outside 1 to 8000 are refused, with both edges tried.
TEST_F(StateQueriesTest, UsableIssuesOfTheCurrentList) {
    Entry(1).Code = 1301;
    Entry(1).Name = "極洋";
    Entry(2).Code = 1332;
    Entry(2).Haishi = 1;
    Entry(3).Code = 9999;
    Entry(3).Name = "新規上場";
    Entry(4).Name = "IBM";  // US and text entries keep code 0
    Entry(8000).Code = 9984;

    struct Case {
        int DataKind;
        int n;
        bool Expected;
    };
    const Case cases[] = {
        {3, 1, true},  {3, 2, false}, {3, 3, false},  {3, 4, false},     {3, 8000, true},
        {0, 4, true},  {7, 4, true},  {5, 4, false},  {6, 4, false},     {0, 3, false},
        {3, 0, false}, {3, 8001, false}, {3, -1, false}, {3, INT_MIN, false}, {0, 5, true},
    };
    for (const Case& c : cases) {
        Settings.DataKind = static_cast<uint8_t>(c.DataKind);
        EXPECT_EQ(IsMeigaraUsable(c.n), c.Expected) << "kind " << c.DataKind << " n " << c.n;
    }
}

// Bars store "240109" while the question is asked as "24/01/09", and the unslashed form does not
// match. The number counts back from the last bar: with three bars, 2 covers bars 2 and 3, so the
// date of bar 1 is found only from 3 upwards.
TEST_F(StateQueriesTest, DateAmongTheLastBars) {
    KabukaData->Rec[1].Date = "240105";
    KabukaData->Rec[2].Date = "240108";
    KabukaData->Rec[3].Date = "240109";
    KabukaCount = 3;

    struct Case {
        const char* Date;
        int32_t n;
        bool Expected;
    };
    const Case cases[] = {
        {"24/01/09", 1, true},  {"24/01/08", 1, false}, {"24/01/08", 2, true},
        {"24/01/05", 3, true},  {"24/01/05", 2, false}, {"240109", 3, false},
        {"24/01/09", 0, false}, {"24/01/09", -2, false}, {"", 3, false},
        {"24/01/09", INT_MIN, false},
        // A count beyond the series looks at bars 1.. only: bar 0 holds no date.
        {"24/01/05", 100, true}, {"24/01/05", INT_MAX, true}, {"//", 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDateInLastBars(c.Date, c.n), c.Expected) << c.Date << " " << c.n;

    // The bar texts stay in the block, so this shows that the count decides and not what old slots
    // still hold.
    KabukaCount = 0;
    EXPECT_FALSE(IsDateInLastBars("24/01/09", 5));
}

TEST_F(StateQueriesTest, UserChartAndSimulationMenus) {
    // Index 0 is a filler, so that the index equals the chart number used in mnUserChart.
    bool* fullCanvas[6] = {nullptr,
                           &Settings.FullCanvas1Flag,
                           &Settings.FullCanvas2Flag,
                           &Settings.FullCanvas3Flag,
                           &Settings.FullCanvas4Flag,
                           &Settings.FullCanvas5Flag};
    EXPECT_FALSE(IsFullCanvasUserChartOn());
    EXPECT_FALSE(IsSimulationOn());
    for (int i = 1; i <= 5; ++i) {
        *fullCanvas[i] = true;
        EXPECT_FALSE(IsFullCanvasUserChartOn()) << i;  // the chart is not on
        MainState.mnUserChart[i] = true;
        EXPECT_TRUE(IsFullCanvasUserChartOn()) << i;
        *fullCanvas[i] = false;
        EXPECT_FALSE(IsFullCanvasUserChartOn()) << i;  // on, but in its own pane
        // Another chart's canvas flag does not count.
        *fullCanvas[i % 5 + 1] = true;
        // i % 5 + 1 picks the next chart and wraps round: 1 gives 2 and 5 gives 1. Chart i is on
        // here but only the neighbour's flag is set, so the two must belong to the same chart.
        EXPECT_FALSE(IsFullCanvasUserChartOn()) << i;
        *fullCanvas[i % 5 + 1] = false;
        MainState.mnUserChart[i] = false;

        MainState.mnSGNUser[i] = true;
        EXPECT_TRUE(IsSimulationOn()) << i;
        MainState.mnSGNUser[i] = false;
    }
}

TEST_F(StateQueriesTest, DeveloperTestDisplaysNeedTheSwitchAndTheMenu) {
    Settings.DataKind = 3;
    // This and the next two lines meet the other conditions of both tests in advance, which leaves
    // the switch as the only thing lacking.
    MainState.mnSGNUser[2] = true;
    Settings.HLBandFlag = true;
    MainState.mnDispTradeSonekizu = true;
    EXPECT_FALSE(IsDevSimTestOn());  // no switch
    EXPECT_FALSE(IsDevSignTestOn());
    SetCommandLineParams({"somefile", std::string(DeveloperSwitch)});
    EXPECT_FALSE(IsDevSimTestOn());  // the switch counts as the first parameter only
    SetCommandLineParams({std::string(DeveloperSwitch)});
    EXPECT_TRUE(IsDevSimTestOn());
    EXPECT_TRUE(IsDevSignTestOn());
    MainState.mnDispTradeSonekizu = false;
    EXPECT_FALSE(IsDevSimTestOn());
    EXPECT_FALSE(IsDevSignTestOn());
}

// With the switch and the menu item on, only kinds 3 and 4 qualify, and they need either a
// simulation or one of the signs 0, 2 and 3. Kind 0 is refused even with a simulation and sign 0
// together.
TEST_F(StateQueriesTest, DeveloperSimulationTestByKindAndSigns) {
    SetCommandLineParams({std::string(DeveloperSwitch)});
    MainState.mnDispTradeSonekizu = true;
    struct Case {
        int DataKind;
        bool Simulation;
        int Sign;  // -1 none
        bool Expected;
    };
    const Case cases[] = {
        {3, true, -1, true}, {4, true, -1, true}, {5, true, -1, false}, {0, true, 0, false},
        {3, false, 0, true}, {4, false, 2, true}, {3, false, 3, true},  {3, false, 1, false},
        {3, false, 4, false}, {3, false, -1, false},
    };
    for (const Case& c : cases) {
        Settings.DataKind = static_cast<uint8_t>(c.DataKind);
        MainState.mnSGNUser[5] = c.Simulation;
        // Sets at most one flag and clears those of the case before; -1 equals no index, so it
        // clears them all.
        for (int i = 0; i < SignCount; ++i) Settings.SignFlags[i] = i == c.Sign;
        EXPECT_EQ(IsDevSimTestOn(), c.Expected)
            << "kind " << c.DataKind << " sim " << c.Simulation << " sign " << c.Sign;
    }
}

// The kind stays at the fixture's 0 here, so unlike the simulation test this one is not limited to
// kinds 3 and 4. Each display is switched on alone and off again, which shows that a single one is
// enough.
TEST_F(StateQueriesTest, DeveloperSignTestByTradingSystemDisplays) {
    SetCommandLineParams({std::string(DeveloperSwitch)});
    MainState.mnDispTradeSonekizu = true;
    EXPECT_FALSE(IsDevSignTestOn());
    bool* flags[] = {&Settings.DispDirectionalMovementFlag, &Settings.HLBandFlag,
                     &Settings.DispCrossIdoHeikinFlag,      &Settings.ReactionTrendFlag,
                     &Settings.DispSumSisuFlag,             &Settings.DispTrendSmaFlag,
                     &Settings.DispCrossIdoHeikinWithStopFlag, &Settings.KingKeltnerFlag,
                     &Settings.ThermostatFlag};
    for (bool* flag : flags) {
        *flag = true;
        EXPECT_TRUE(IsDevSignTestOn());
        *flag = false;
    }
    Settings.DispUnifySignFlag = true;
    EXPECT_FALSE(IsDevSignTestOn());
}

// A stock whose company graph can be shown; each case breaks one condition.
TEST_F(StateQueriesTest, CompanyGraphOfAStock) {
    // Sets each field that a case below may change, so no change carries over and a refusal can be
    // put down to that one case.
    auto reset = [&] {
        Settings.DataKind = 3;
        Settings.SisuPaneMode = 2;
        Settings.DispMode = 8;
        MainState.Active = true;
        MainState.mnDispKigyoGraph = true;
        Entry(10).Code = 7203;
        Entry(10).GyoshuCode = 16;
        Info(10).KigyoRecNo = 1;
        Info(10).Sijo = 0;
    };
    reset();
    // The starting state must be accepted; otherwise the cases that expect false would pass for
    // the wrong reason.
    ASSERT_TRUE(CanShowKigyoGraph(10));

    struct Case {
        const char* What;
        std::function<void()> Change;
        bool Expected;
    };
    // The neighbours mark the edges of the refused ranges: codes 1305 and 1330 fail while 1304 and
    // 1331 pass, and sector 39 fails while 40 passes.
    const Case cases[] = {
        {"inactive window", [] { MainState.Active = false; }, false},
        {"ETF 1305", [&] { Entry(10).Code = 1305; }, false},
        {"ETF 1330", [&] { Entry(10).Code = 1330; }, false},
        {"code 1304", [&] { Entry(10).Code = 1304; }, true},
        {"code 1331", [&] { Entry(10).Code = 1331; }, true},
        {"index 1001", [&] { Entry(10).Code = 1001; }, false},
        {"index 1010", [&] { Entry(10).Code = 1010; }, false},
        {"no company record", [&] { Info(10).KigyoRecNo = 0; }, false},
        {"menu off", [] { MainState.mnDispKigyoGraph = false; }, false},
        {"index market", [&] { Info(10).Sijo = 5; }, false},
        {"market 6", [&] { Info(10).Sijo = 6; }, true},
        {"sector 37", [&] { Entry(10).GyoshuCode = 37; }, false},
        {"sector 39", [&] { Entry(10).GyoshuCode = 39; }, false},
        {"sector 40", [&] { Entry(10).GyoshuCode = 40; }, true},
        {"candles only", [] { Settings.SisuPaneMode = 1; }, false},
        {"display mode 5", [] { Settings.DispMode = 5; }, false},
        {"display mode 7", [] { Settings.DispMode = 7; }, false},
        {"display mode 3", [] { Settings.DispMode = 3; }, true},
        {"pack kind 5", [] { Settings.DataKind = 5; }, false},
        {"commodities", [] { Settings.DataKind = 6; }, false},
    };
    for (const Case& c : cases) {
        reset();
        c.Change();
        EXPECT_EQ(CanShowKigyoGraph(10), c.Expected) << c.What;
    }
    reset();
    EXPECT_FALSE(CanShowKigyoGraph(0));
    // No issue lives outside the table.
    EXPECT_FALSE(CanShowKigyoGraph(-1));
    EXPECT_FALSE(CanShowKigyoGraph(8001));
}

// Entry 4 is left empty and the company graph menu item is not set, so for these kinds neither a
// code nor a company record is asked for. What counts is that a sign display is on.
TEST_F(StateQueriesTest, CompanyGraphOfUsAndTextSeries) {
    MainState.Active = true;
    Settings.SisuPaneMode = 2;
    for (int kind : {0, 7}) {
        Settings.DataKind = static_cast<uint8_t>(kind);
        EXPECT_FALSE(CanShowKigyoGraph(4)) << kind;
        Settings.DispUnifySignFlag = true;
        EXPECT_TRUE(CanShowKigyoGraph(4)) << kind;
        Settings.DispUnifySignFlag = false;

        // The crossing and band displays count in a developer run only.
        Settings.HLBandFlag = true;
        EXPECT_FALSE(CanShowKigyoGraph(4)) << kind;
        // The switch alone is enough here; the trade display menu item that IsDevSignTestOn asks
        // for is not set by this test.
        SetCommandLineParams({std::string(DeveloperSwitch)});
        EXPECT_TRUE(CanShowKigyoGraph(4)) << kind;
        Settings.HLBandFlag = false;
        Settings.DispCrossIdoHeikinFlag = true;
        EXPECT_TRUE(CanShowKigyoGraph(4)) << kind;
        // The crossing display and the switch are still on, so the refusal comes from the display
        // mode alone.
        Settings.DispMode = 6;
        EXPECT_FALSE(CanShowKigyoGraph(4)) << kind;
        Settings.DispMode = 0;
        Settings.DispCrossIdoHeikinFlag = false;
        // Without this the pass for kind 7 would start as a developer run, and its first check of
        // the band display would fail.
        SetCommandLineParams({});
    }
}

}  // namespace
