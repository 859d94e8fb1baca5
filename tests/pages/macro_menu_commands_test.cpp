/*
 * Drives the menu commands that switch user charts, user indicators and simulation signs and that
 * open the macro editor. Each test calls a command on the global Settings and MainState and reads
 * the result back from there, in most cases from the menu check and the setting together, since
 * the two have to agree. The recorder takes the main window's place, so layouts, page switches and
 * editor openings become strings that can be counted. The fixture installs the recorder and an
 * abort hook after the base set-up and removes them in the reverse order.
 */
#include "pages/macro_menu_commands.h"

#include "chart/chart_fixture.h"
#include "chart/page_handlers.h"
#include "platform/message_handler.h"

#include <string>

namespace {

// The recorder with the editor and the chart page, which these commands reach.
class TMacroMenuServices : public TRecordingMainWindowServices {
public:
    // The kind is read at the moment the editor opens, so a command that sets it too late shows up
    // with the wrong number in the text.
    void ShowMacroEditor() override { Calls.push_back("ShowMacroEditor(" + std::to_string(MainState.MacroKind) + ")"); }
    void ShowChartPage() override { Calls.push_back("ShowChartPage"); }
};

class MacroMenuCommandsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Built here and not with the members, so that it takes effect after the base set-up and
        // can be dropped before the base tear-down.
        services_.emplace(&Macro);
        SetMacroAbortHook([this] { ++Aborts; });
    }
    void TearDown() override {
        // The hook captures this, so it has to be gone before the test object is.
        SetMacroAbortHook(nullptr);
        services_.reset();
        ChartFixture::TearDown();
    }
    static bool ChartFlag(int k) {
        // Index 0 is a filler, which lets k run from 1 to 5 like the menu numbers. The array is
        // built anew on each call and so shows the current settings.
        const bool flags[6] = {false, Settings.UserChart1Flag, Settings.UserChart2Flag, Settings.UserChart3Flag,
                               Settings.UserChart4Flag, Settings.UserChart5Flag};
        return flags[k];
    }
    TMacroMenuServices Macro;
    std::optional<TScopedMainWindowServices> services_;
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    int Aborts = 0;
};

TEST_F(MacroMenuCommandsTest, OneUserChartAtATimeUnlessSeveralAreAllowed) {
    // Chart 3 is left out and pressed last, so the loop further down finds it on only if that
    // press switched the others off.
    for (int k : {1, 2, 4, 5}) {
        const std::string item = "mnUserChart" + std::to_string(k);
        UserChartClick(item);
    }
    UserChartClick("mnUserChart3");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(k == 3, MainState.mnUserChart[k]) << k;
        EXPECT_EQ(k == 3, ChartFlag(k)) << k;
    }
    EXPECT_GE(Macro.Count("ShowChartPage"), 1);
    EXPECT_GE(Macro.Count("ShowMeigaraChart"), 5);

    // Several allowed: a second chart joins, and each switch stops a running macro.
    MultUserChartClick();
    ASSERT_TRUE(Settings.MultiUserChartFlag);
    // Drops the aborts counted so far, so that the 1 below belongs to the next press alone.
    Aborts = 0;
    UserChartClick("mnUserChart1");
    EXPECT_TRUE(MainState.mnUserChart[1] && MainState.mnUserChart[3]);
    EXPECT_EQ(1, Aborts);
}

TEST_F(MacroMenuCommandsTest, TurningTheLastUserChartOffLaysThePanesOutAgain) {
    UserChartClick("mnUserChart2");
    MainState.UseGraphCanvas = true;
    Macro.Clear();
    Aborts = 0;
    UserChartClick("mnUserChart2");
    EXPECT_FALSE(MainState.mnUserChart[2] || Settings.UserChart2Flag);
    EXPECT_FALSE(MainState.UseGraphCanvas);
    EXPECT_EQ(1, Macro.Count("LayoutMainWindow(1,1)"));
    EXPECT_EQ(1, Aborts);
    // The multi-issue display refuses with a beep alone.
    Settings.DispMode = 4;
    Messages.Clear();
    UserChartClick("mnUserChart2");
    EXPECT_FALSE(MainState.mnUserChart[2]);
    EXPECT_EQ(1, Messages.BeepCount());
}

TEST_F(MacroMenuCommandsTest, UserIndicatorItemChoosesTheDisplaysMacroAndCaption) {
    Settings.UserSisu5Name = "ボラ";
    MainState.MenuItemStates.Caption("mnUser15") = "ﾕｰｻﾞｰ指数E(ボラ)";
    Settings.UserSisuNo4 = 1;
    // The first digit picks the display and the second the macro: "mnUser45" puts macro 5 into
    // display 4, in place of the 1 set above.
    UserSisuItemClick("mnUser45");
    EXPECT_EQ(5, Settings.UserSisuNo4);
    EXPECT_EQ(5, UserSisuSlotNo(4));
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(m == 5, MainState.mnUser[4][m]) << m;
    EXPECT_EQ("ﾕｰｻﾞｰ指数4(ボラ)", MainState.MenuItemStates.CaptionOf("mnUserSisu4"));
    EXPECT_EQ(1, Macro.Count("FormPaint"));
}

TEST_F(MacroMenuCommandsTest, SimulationBTurnsSimulationAAndSignOneOff) {
    SGNUserClick("mnSGNUser1");
    // These values are set by hand to something that switching simulation B on has to clear; left
    // at their resting values they would prove nothing.
    Settings.SignFlags[1] = true;
    MainState.mnSGNQuelba = true;
    MainState.mnReadDataWithinChart = Settings.ReadDataWithinChartFlag = true;
    NowMeigaraNo = 1;
    SGNUserClick("mnSGNUser2");
    EXPECT_FALSE(MainState.mnSGNUser[1] || Settings.SgnUser1Flag);
    EXPECT_TRUE(MainState.mnSGNUser[2] && Settings.SgnUser2Flag);
    EXPECT_FALSE(Settings.SignFlags[1] || MainState.mnSGNQuelba);
    EXPECT_FALSE(MainState.mnReadDataWithinChart || Settings.ReadDataWithinChartFlag);
    EXPECT_EQ(0, NowMeigaraNo);

    // Off again: the shown kind's remembered issue is forgotten.
    Settings.QNoBefore = 7;
    SGNUserClick("mnSGNUser2");
    EXPECT_FALSE(Settings.SgnUser2Flag);
    EXPECT_EQ(0, Settings.QNoBefore);

    // Any other number only clears.
    SelectSGNUserDisplay(7);
    EXPECT_TRUE(Settings.SgnUser3Flag);
    // The argument is not the index of the flag: 7 turned the third flag on, and 4 turns it off
    // without setting another.
    SelectSGNUserDisplay(4);
    EXPECT_FALSE(Settings.SgnUser3Flag || MainState.mnSGNUser[3]);
}

TEST_F(MacroMenuCommandsTest, EditorCommandsOpenTheirKindAndTheSearchNeedsShareData) {
    struct Case {
        const char* Handler;
        int32_t Kind;
    };
    const Case cases[] = {{"mnEditUserChartClick", 1}, {"mnEditUserSisuClick", 2}, {"mnSimKensakuClick", 4},
                          {"mnSimBackTestClick", 5}};
    for (const Case& c : cases) {
        Macro.Clear();
        // Starts above zero, so that the 0 checked below is the command's own work.
        MainState.MacroSubKind = 3;
        NowMeigaraNo = 1;
        // Finds the command by its name in the table, which tests the row as well as the function.
        // A name without a row runs nothing and then fails the count below.
        for (const TSenderCommand& row : MacroMenuCommands())
            if (std::string(row.Name) == c.Handler) row.Run("menu");
        EXPECT_EQ(1, Macro.Count("ShowMacroEditor(" + std::to_string(c.Kind) + ")")) << c.Handler;
        EXPECT_EQ(0, MainState.MacroSubKind);
        EXPECT_EQ(0, MainState.SuppressPaint);
        // The user-indicator editor keeps the loaded issue.
        EXPECT_EQ(c.Kind == 2 ? 1 : 0, NowMeigaraNo) << c.Handler;
        EXPECT_EQ(c.Kind == 4 ? 1 : 0, Macro.Count("RebuildTextListMenus")) << c.Handler;
    }
    // A commodity chart: the search tells and opens nothing.
    Settings.DataKind = 6;
    Macro.Clear();
    EditMacroClick(4);
    EXPECT_EQ(0, Macro.Count("ShowMacroEditor(4)"));
    // Fatal on purpose, because back() on an empty list is undefined.
    ASSERT_FALSE(Messages.Texts().empty());
    EXPECT_EQ("株価データ専用です。", Messages.Texts().back());
}

}  // namespace
