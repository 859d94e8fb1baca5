/*
 * Runs commands by number and checks what they reach, using the fixture's recording window and
 * handler registry. A call first passes the state guards, then ends any editing in progress, and
 * then goes to a registered handler, a window call or a change of MainState. The order of the
 * recorded calls is part of what is checked. Handlers read the shared state, so the tests also
 * look at what was already set when a handler ran.
 */
#include "commands/execute_command.h"

#include "commands/command_fixture.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/kigyo_records.h"
#include "lists/list_kinds.h"
#include "lists/sector_list.h"

#include <gtest/gtest.h>

namespace {

// The calls are compared as a whole list, so their order matters, and a further window call would
// fail the test.
const std::vector<std::string> kEditEnds = {"EnableContextMenuAutoPopup", "EndLineEdit",
                                            "EndHigaraEdit"};

}  // namespace

TEST_F(CommandTest, NumbersWithoutActionOnlyEndEditing) {
    // The list mixes numbers outside the table (0, 280, 1000, -1), its empty places 34 and 58, and
    // numbers that have no action.
    for (int32_t n : {0, 34, 58, 87, 93, 215, 280, 1000, -1}) {
        Window.Clear();
        ExecuteCommand("", n, 0, "");
        EXPECT_EQ(kEditEnds, Window.Calls) << n;
    }
    EXPECT_TRUE(Recorded.empty());
    EXPECT_EQ(0, Messages.BeepCount());
}

TEST_F(CommandTest, GuardsStopCommandsBeforeTheirHandlers) {
    // Command 60 has a registered handler, so the empty record at the end shows that the guards
    // stopped it. This first guard is silent and comes before the end of editing.
    MainState.SuppressPaint = 1;
    ExecuteCommand("", 60, 0, "");
    EXPECT_TRUE(Window.Calls.empty());
    EXPECT_EQ(0, Messages.BeepCount());

    MainState.SuppressPaint = 0;
    // A macro drawing on the user canvas also stops the command before editing ends, but with a
    // beep.
    MainState.MacroRunState.UseUserCanvas = 1;
    ExecuteCommand("", 60, 0, "");
    EXPECT_TRUE(Window.Calls.empty());
    EXPECT_EQ(1, Messages.BeepCount());

    MainState.MacroRunState.UseUserCanvas = 0;
    // This guard comes later: editing has ended by then, and the tool buttons are released up to
    // MaxToolButtonNum. The beep count is a running total, hence 2.
    MainState.mnKasoTrade = true;
    Settings.MaxToolButtonNum = 12;
    ExecuteCommand("ToolButton1", 60, 1, "");
    std::vector<std::string> kaso = kEditEnds;
    kaso.push_back("ReleaseToolButtons(12)");
    EXPECT_EQ(kaso, Window.Calls);
    EXPECT_EQ(2, Messages.BeepCount());
    EXPECT_TRUE(Recorded.empty());
}

TEST_F(CommandTest, FaultInsideACommandEndsItWithABeep) {
    Handlers.Register("sbNextBtnClick", [](const std::string&) { throw std::runtime_error("x"); });
    // The exception stays inside ExecuteCommand, so the caller just hears the beep.
    EXPECT_NO_THROW(ExecuteCommand("", 59, 0, ""));
    EXPECT_EQ(1, Messages.BeepCount());
}

TEST_F(CommandTest, HandlersGetTheSendersTheTableNames) {
    // Some commands pass a fixed sender from the table and others pass on the caller's. Command 45
    // runs two handlers in order with the same fixed sender, so seven numbers still give seven
    // calls although 52 gives none.
    for (int32_t n : {216, 249, 60, 45, 52, 2, 277}) {
        MainState.LastCommandNo = n;  // as the key and toolbar callers store it
        ExecuteCommand("ToolButton3", n, 3, "");
    }
    const std::vector<THandlerCall> expected = {
        {"sbBackBtnClick", "sbBeforeBtn"}, {"sbBackBtnClick", "sbBeforeBtn"},
        {"sbBackBtnClick", "sbBackBtn"},   {"DotBtn1Click", "mnDotBtn2"},
        {"FormPaint", "mnDotBtn2"},        {"mnRosokuAshiClick", "ToolButton3"},
        {"DelBookMark1Click", "ToolButton3"},
    };
    // 52's handler is not registered: it runs nothing.
    EXPECT_EQ(expected, Recorded);
    EXPECT_EQ(277, States.back());
}

TEST_F(CommandTest, InteractiveDataGetSetsItsModesFirst) {
    // The starting values differ from the expected 0 and 1, so a command that left the modes alone
    // would fail.
    MainState.AutoDataGetMode = 3;
    MainState.DataGetMode = 4;
    int32_t autoMode = -1, getMode = -1;
    // This replaces the fixture's handler of the same name and copies the modes while it runs;
    // reading them after the command would not prove that they were set first.
    Handlers.Register("mnAutoKabukaDataClick", [&](const std::string& sender) {
        autoMode = MainState.AutoDataGetMode;
        getMode = MainState.DataGetMode;
        Recorded.emplace_back("mnAutoKabukaDataClick", sender);
    });
    ExecuteCommand("", 99, 0, "");
    EXPECT_EQ(0, autoMode);
    EXPECT_EQ(1, getMode);
    ExecuteCommand("", 98, 0, "");
    EXPECT_EQ((std::vector<THandlerCall>{{"mnAutoKabukaDataClick", ""},
                                         {"mnAutoKabukaDataClick", "mnNikkei225sakimono"}}),
              Recorded);
}

TEST_F(CommandTest, BookmarkCommandsReachTheHandlerWithTheStoredNumber) {
    MainState.LastCommandNo = 274;
    ExecuteCommand("ToolButton2", 274, 2, "");
    ASSERT_EQ(1u, Recorded.size());
    EXPECT_EQ((THandlerCall{"AddBookMark1Click", "ToolButton2"}), Recorded[0]);
    // The number stored by the caller is still in place when the handler runs.
    EXPECT_EQ(274, States[0]);
}

TEST_F(CommandTest, DayCountRateTranslucencyMacroEditorAndClose) {
    ExecuteCommand("", 157, 0, "");
    EXPECT_TRUE(MainState.mnHigaraAndRate);
    EXPECT_TRUE(MainState.sbTatiaiRateBtn);

    // This call must leave no trace: the handler appears once in the final record, from the call
    // made after Translucent is set.
    ExecuteCommand("", 217, 0, "");  // the window cannot be made translucent
    Window.Translucent = true;
    ExecuteCommand("", 217, 0, "");

    ExecuteCommand("ToolButton1", 223, 1, "");
    EXPECT_EQ(3, MainState.MacroKind);
    EXPECT_EQ(1, Window.Count("ShowMacroEditor"));
    ExecuteCommand("ToolButton1", 229, 1, "");
    EXPECT_EQ(0, MainState.MacroKind);

    ExecuteCommand("", 54, 0, "");
    EXPECT_EQ(1, Window.Count("PostCloseMainWindow"));
    // The two repaints come from the macro commands 223 and 229, the calls made with ToolButton1
    // as sender.
    EXPECT_EQ((std::vector<THandlerCall>{{"sbTatiaiRateBtnClick", ""},
                                         {"mnTomeikaOfFormClick", ""},
                                         {"FormPaint", "ToolButton1"},
                                         {"FormPaint", "ToolButton1"}}),
              Recorded);
}

TEST_F(CommandTest, ListMenusPopUpBesideTheButton) {
    const auto popupOf = [&](int32_t button) {
        Window.Clear();
        ExecuteCommand(button ? "ToolButton" + std::to_string(button) : "", 120, button, "");
        // Gives the first popup call, or an empty text when no menu opened. The calls are cleared
        // beforehand, so a result belongs to this command alone.
        for (const std::string& call : Window.Calls)
            if (call.rfind("PopupListMenu", 0) == 0) return call;
        return std::string();
    };
    EXPECT_EQ("PopupListMenu(PopupMenuA,300,50)", popupOf(0));  // a key, no toolbar
    EXPECT_EQ("", popupOf(3));                                   // no used slot
    UseToolButtons(5);
    // Button 3 of five: left of button 4 - 10.
    EXPECT_EQ("PopupListMenu(PopupMenuA,210,54)", popupOf(3));
    // Button 5, the last used: its left + width of button 6 (55) - 30.
    EXPECT_EQ("PopupListMenu(PopupMenuA,285,54)", popupOf(5));
    // The used slots end at MaxToolButtonNum.
    Settings.MaxToolButtonNum = 3;
    // Button 3 now counts as the last one although slots 4 and 5 are filled: its left 180 + width
    // of button 4 (40) - 30 = 190.
    EXPECT_EQ("PopupListMenu(PopupMenuA,190,54)", popupOf(3));
    // All 80 used: button 80 has no follower and its own width (40) counts.
    Settings.MaxToolButtonNum = 80;
    UseToolButtons(80);
    // Left 100 + 40 x 79 = 3260, then + 40 - 30. Button 81 does not exist, so its bounds must not
    // be asked for.
    EXPECT_EQ("PopupListMenu(PopupMenuA,3270,54)", popupOf(80));
    EXPECT_EQ(0, Window.Count("ToolButtonBounds(81)"));
}

TEST_F(CommandTest, SectorCommandsShowTheSectorsFirstIssue) {
    Settings.DataKind = 3;
    const struct {
        int16_t code;
        int8_t sector;
    } issues[] = {{1301, 1}, {8591, 24}, {8473, 25}, {8593, 24}};
    // The list counts from 1. Sector 24 has two members, at 2 and 4, to show that the first is
    // chosen.
    for (int i = 0; i < 4; ++i) {
        MeigaraList->Rec[i + 1].Code = issues[i].code;
        MeigaraList->Rec[i + 1].Name = "X";
        MeigaraList->Rec[i + 1].GyoshuCode = issues[i].sector;
    }
    MeigaraCount = 4;
    const struct {
        // Sector 36 has no member in the list, and the index then falls back to 1.
        int32_t number, sector, first;
    } cases[] = {{183, 24, 2}, {231, 25, 3}, {160, 1, 1}, {242, 36, 1}};
    for (const auto& c : cases) {
        Recorded.clear();
        Window.Clear();
        // Stale values are set before each command, so the reset of the position and the switch to
        // list kind 17 are seen for every case.
        MainState.GyoshuPos = 5;
        Settings.SelectMeigara = 3;
        ExecuteCommand("ToolButton7", c.number, 7, "");
        EXPECT_EQ(c.sector, SelectGyoshuNo) << c.number;
        EXPECT_EQ(0, MainState.GyoshuPos);
        EXPECT_EQ(17, Settings.SelectMeigara);
        EXPECT_EQ(c.first, MainState.MeigaraIndex) << c.number;
        EXPECT_EQ(c.first - 1, MainState.ListMeigaraIndex);
        EXPECT_EQ(1, Window.Count("MarkUserToolButton(0)"));
        EXPECT_EQ((std::vector<THandlerCall>{{"pmWideChumokuAClick", "ToolButton7"}}), Recorded);
    }
}

TEST_F(CommandTest, AvailabilityFollowsTheRegisteredHandlers) {
    EXPECT_TRUE(IsCommandAvailable(2));     // mnRosokuAshiClick registered
    EXPECT_FALSE(IsCommandAvailable(3));    // sbBarChartClick is not
    EXPECT_TRUE(IsCommandAvailable(45));    // DotBtn1Click and FormPaint
    EXPECT_TRUE(IsCommandAvailable(183));   // through pmWideChumokuAClick
    EXPECT_FALSE(IsCommandAvailable(34));
    // The handler is registered, but the command also needs a window that can be translucent.
    EXPECT_FALSE(IsCommandAvailable(217));  // not translucent here
    Window.Translucent = true;
    EXPECT_TRUE(IsCommandAvailable(217));
    TCommandHandlers none;
    // The empty registry takes the place of the fixture's until the end of the test. Command 54
    // stays available because it closes the window without a handler.
    TScopedCommandHandlers scoped(&none);
    EXPECT_FALSE(IsCommandAvailable(45));
    EXPECT_FALSE(IsCommandAvailable(183));
    EXPECT_TRUE(IsCommandAvailable(54));
}
