/*
 * Checks the menu toggles that switch a display option and have the main window painted or laid
 * out again. The handlers are free functions on global state: they flip a flag in MainState, keep
 * its twin in Settings equal and then call the window services. Each test therefore sets the
 * flags, runs a handler and compares the flags and, where it matters, the calls a recording window
 * has collected. The last test reaches the same handlers by command number, through the route
 * table and the table of named commands.
 */
#include "lists/navigation_toggles.h"

#include "commands/command_routes.h"
#include "data/price_model.h"
#include "fixtures/recording_main_window_services.h"
#include "lists/list_state_fixture.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NavigationTogglesTest : public TListStateTest<> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        // This index comes back as the second argument in the expected "LayoutMainWindow(1,7)".
        MainState.MeigaraIndex = 7;
    }
    static void SetSonekizu(bool sim, bool quelba, bool trade) {
        MainState.mnDispSimSonekizu = sim;
        MainState.mnDispQuelbaSonekizu = quelba;
        MainState.mnDispTradeSonekizu = trade;
    }
    // The three menu flags and the stored setting must agree, whatever the flags were before the
    // click.
    static void ExpectSonekizu(bool on) {
        EXPECT_EQ(on, MainState.mnDispSimSonekizu);
        EXPECT_EQ(on, MainState.mnDispQuelbaSonekizu);
        EXPECT_EQ(on, MainState.mnDispTradeSonekizu);
        EXPECT_EQ(on, Settings.SimSonekiZuFlag);
    }
    // Finds a handler by its name in the command table and runs it. An unknown name fails the test
    // instead of passing silently. The name must not be null, because a std::string is built from
    // it.
    static void Run(const char* name) {
        for (const TOverlayCommand& row : NavigationToggleCommands())
            if (std::string(name) == row.Name) return row.Run();
        ADD_FAILURE() << "no handler " << name;
    }

    // Declared before the scope object that holds its address, so it is destroyed after it.
    TRecordingMainWindowServices Window;
    TScopedMainWindowServices scoped_{&Window};
};

TEST_F(NavigationTogglesTest, MoonAgeTwiceComesBackAndRepaintsTwice) {
    Settings.MonthFlag = false;
    MainState.mnMonth = false;
    sbMonthClick();
    EXPECT_TRUE(Settings.MonthFlag);
    EXPECT_TRUE(MainState.mnMonth);
    sbMonthClick();
    EXPECT_FALSE(Settings.MonthFlag);
    EXPECT_FALSE(MainState.mnMonth);
    EXPECT_EQ((std::vector<std::string>{"FormPaint", "FormPaint"}), Window.Calls);
}

TEST_F(NavigationTogglesTest, TheThreeProfitItemsAreOneSwitch) {
    SetSonekizu(false, false, false);
    Settings.SimSonekiZuFlag = false;
    // The lock starts at 1 so that a handler which clears it can be told from one which leaves it.
    MainState.SuppressPaint = 1;
    mnDispSimSonekizuClick();
    ExpectSonekizu(true);
    EXPECT_EQ(1, MainState.SuppressPaint);  // the simulation item leaves the lock alone
    mnDispQuelbaSonekizuClick();
    ExpectSonekizu(false);
    EXPECT_EQ(0, MainState.SuppressPaint);
    EXPECT_EQ((std::vector<std::string>{"LayoutMainWindow(1,7)", "LayoutMainWindow(1,7)"}), Window.Calls);

    // The trade item's handler shares the switch; the clicked item decides when the
    // three disagree.
    MainState.SuppressPaint = 1;
    // The first argument names the flag whose inverse all three take; with false as the second the
    // lock stays at 1.
    SwitchSonekizu(&TMainState::mnDispTradeSonekizu, false);
    ExpectSonekizu(true);
    EXPECT_EQ(1, MainState.SuppressPaint);
    // The clicked item is off and the others are on, so its inverse, on, wins.
    SetSonekizu(false, true, true);
    mnDispSimSonekizuClick();
    ExpectSonekizu(true);
    SetSonekizu(true, false, true);
    mnDispQuelbaSonekizuClick();
    ExpectSonekizu(true);
}

TEST_F(NavigationTogglesTest, ReadingTheShownRangeResetsTheIssueAndEndsEditsWhenSwitchedOn) {
    struct Case {
        bool Before;
        std::vector<std::string> Calls;
        bool HigaraAfter;
    };
    // Switching on ends both edits and clears the Higara item; switching off just repaints and
    // leaves that item set.
    const Case cases[] = {
        {false, {"EndLineEdit", "EndHigaraEdit", "FormPaint"}, false},
        {true, {"FormPaint"}, true},
    };
    for (const Case& c : cases) {
        Window.Clear();
        MainState.mnReadDataWithinChart = c.Before;
        Settings.ReadDataWithinChartFlag = c.Before;
        MainState.mnHigaraAndRate = true;
        MainState.SuppressPaint = 1;
        // These start at nonzero values so that the reset to 0 shows in both directions.
        Settings.RangeStartDno = 120;
        Settings.CompSeriesMeigaraNo = 4;
        NowMeigaraNo = 7;
        mnReadDataWithinChartClick();
        EXPECT_EQ(!c.Before, MainState.mnReadDataWithinChart);
        EXPECT_EQ(!c.Before, Settings.ReadDataWithinChartFlag);
        EXPECT_EQ(c.HigaraAfter, MainState.mnHigaraAndRate) << c.Before;
        EXPECT_EQ(c.Calls, Window.Calls) << c.Before;
        EXPECT_EQ(0, Settings.RangeStartDno);
        EXPECT_EQ(0, Settings.CompSeriesMeigaraNo);
        EXPECT_EQ(0, NowMeigaraNo);
        EXPECT_EQ(0, MainState.SuppressPaint);
    }
}

TEST_F(NavigationTogglesTest, TheUserToolCommandsRunTheItemsHandlers) {
    // Both numbers lead to the moon age handler.
    for (int32_t number : {92, 103}) {
        ASSERT_NE(nullptr, CommandRoute(number).Handler);
        Settings.MonthFlag = false;
        Run(CommandRoute(number).Handler);
        EXPECT_TRUE(Settings.MonthFlag) << number;
        EXPECT_TRUE(MainState.mnMonth) << number;
    }
    SetSonekizu(false, false, false);
    Run(CommandRoute(130).Handler);
    ExpectSonekizu(true);
}

}  // namespace
