/*
 * Clicks the overlay switches of the toolbar and a few plain ones, then checks that settings, menu
 * marks and window requests agree. PLdot and SAR clear the other price overlays when switched on
 * and bring the moving averages back when switched off. OverlaysOn turns the flags into a list of
 * names, so one comparison shows both that the wanted overlay is on and that no other listed one
 * is.
 */
#include "pages/toolbar_overlay_switches.h"

#include "chart/chart_fixture.h"
#include "commands/settings_file_commands.h"
#include "platform/message_handler.h"

#include <string>
#include <vector>

class ToolbarOverlaySwitchesTest : public ChartFixture {
protected:
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};

    // The price overlays a switch may leave on.
    static std::vector<std::string> OverlaysOn() {
        const TSettingsRec& s = Settings;
        std::vector<std::string> on;
        const std::pair<const char*, bool> flags[] = {
            {"KabukaIdo", s.KabukaIdoFlag}, {"Bollinger", s.BollingerFlag}, {"Envelope", s.EnvelopeFlag},
            {"HLBand", s.HLBandFlag},       {"SAR", s.SarFlag},             {"Parabolic", s.ParabolicFlag},
            {"PLDot", s.PLDotFlag},         {"NValue", s.NValueFlag},       {"TrendLine", s.TrendLineFlag},
        };
        // Names come out in the order of the table above, so a test that expects several must list
        // them in that order.
        for (const auto& [name, flag] : flags)
            if (flag) on.push_back(name);
        return on;
    }
    static void AllOverlaysOn() {
        TSettingsRec& s = Settings;
        // SAR and PLDot are left alone here, since a click on a switch that is already on would
        // turn it off.
        s.KabukaIdoFlag = s.BollingerFlag = s.EnvelopeFlag = s.HLBandFlag = s.ParabolicFlag = true;
        MainState.mnKabukaido = MainState.mnBollinger = MainState.mnEnvelope = true;
    }
};

TEST_F(ToolbarOverlaySwitchesTest, PLdotAndSAROnAreTheOnlyOverlayOverCandlesLinesOrBars) {
    struct Case {
        void (*Click)();
        const char* Overlay;
        uint8_t KindBefore;
        uint8_t KindAfter;
        bool TMainState::*KindItem;
    };
    // Kinds 8 and 10 give way to kind 0 when the overlay comes on, while 3 and 5 stay. KindItem is
    // the menu mark that must be on afterwards.
    const Case cases[] = {
        {PLdotClick, "PLDot", 8, 0, &TMainState::mnRosokuAshi},  // kagi
        {PLdotClick, "PLDot", 3, 3, &TMainState::mnOresen},
        {SARClick, "SAR", 10, 0, &TMainState::mnRosokuAshi},  // point and figure
        {SARClick, "SAR", 5, 5, &TMainState::mnBAR},
    };
    for (const Case& c : cases) {
        // Without a fresh start the second PLdot case would find the overlay on and switch it off.
        Reset();
        Services.Clear();
        AllOverlaysOn();
        Settings.ChartKind = c.KindBefore;
        // The kind is written directly, so its menu mark is set by hand to match; the click then
        // has to clear it.
        MainState.mnKagiAshi = c.KindBefore == 8;
        MainState.mnPandF = c.KindBefore == 10;
        c.Click();
        EXPECT_EQ(std::vector<std::string>{c.Overlay}, OverlaysOn()) << int(c.KindBefore);
        EXPECT_EQ(c.KindAfter, Settings.ChartKind);
        EXPECT_TRUE(MainState.*c.KindItem) << int(c.KindBefore);
        EXPECT_FALSE(MainState.mnKagiAshi || MainState.mnPandF || MainState.mnKabukaido || MainState.mnBollinger);
        EXPECT_TRUE(MainState.mnPLdot || MainState.mnSAR);
        EXPECT_EQ(1, Services.Count("FormPaint"));
    }
}

TEST_F(ToolbarOverlaySwitchesTest, SwitchedOffTheMovingAveragesComeBack) {
    // SAR leaves a line chart as it is.
    Settings.ChartKind = 3;
    MainState.mnOresen = true;
    Settings.SarFlag = MainState.mnSAR = true;
    SARClick();
    EXPECT_EQ(3, Settings.ChartKind);
    EXPECT_TRUE(MainState.mnOresen);
    EXPECT_EQ(std::vector<std::string>{"KabukaIdo"}, OverlaysOn());
    EXPECT_TRUE(MainState.mnKabukaido);
    EXPECT_FALSE(MainState.mnSAR);

    // PLdot goes back to candlesticks through the chart-kind switch.
    Settings.PLDotFlag = MainState.mnPLdot = true;
    // The moving averages are still on from the first half, so the handler must set their flag;
    // flipping it would turn them off. Kind 3 is also left from there, and unlike SAR this switch
    // does not keep it.
    PLdotClick();
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_TRUE(MainState.mnRosokuAshi && MainState.mnKabukaido);
    EXPECT_FALSE(MainState.mnOresen || MainState.mnPLdot);
    EXPECT_EQ(std::vector<std::string>{"KabukaIdo"}, OverlaysOn());
}

TEST_F(ToolbarOverlaySwitchesTest, ToolbarCommandsOnlyBeepInTheMultiIssueDisplay) {
    Settings.DispMode = 4;
    ToolBarClick();
    mnToolBarParameterClick();
    EXPECT_EQ(2, Messages.BeepCount());
    EXPECT_FALSE(Settings.UseToolBarFlag || MainState.mnToolBar);
    EXPECT_TRUE(Services.Calls.empty());

    Settings.DispMode = 8;
    ToolBarClick();
    EXPECT_TRUE(Settings.UseToolBarFlag && MainState.mnToolBar);
    // The order counts: the user's toolbar is loaded before the layout is asked for. Switching
    // off, below, asks for the layout alone.
    EXPECT_EQ((std::vector<std::string>{"LoadUserToolBar", "LayoutMainWindow(1,1)"}), Services.Calls);
    Services.Clear();
    ToolBarClick();
    EXPECT_FALSE(Settings.UseToolBarFlag || MainState.mnToolBar);
    EXPECT_EQ(std::vector<std::string>{"LayoutMainWindow(1,1)"}, Services.Calls);
    // Customising needs the toolbar shown.
    mnToolBarParameterClick();
    // The toolbar was switched off just before, so the command answers with a message.
    EXPECT_EQ(1u, Messages.Texts().size());
}

TEST_F(ToolbarOverlaySwitchesTest, PlainSwitchesKeepTheirFlags) {
    CursorAtWideClick();
    EXPECT_TRUE(Settings.CursorAtWideFlag);
    EXPECT_EQ(0, Services.Count("FormPaint"));  // repainted only in the multi-issue display
    Settings.DispMode = 4;
    CursorAtWideClick();
    EXPECT_FALSE(Settings.CursorAtWideFlag);
    EXPECT_EQ(1, Services.Count("FormPaint"));

    Settings.CutOffInternetFlag = MainState.mnCutOffInterNet = true;
    CutOffInterNetClick();
    EXPECT_FALSE(Settings.CutOffInternetFlag || MainState.mnCutOffInterNet);
    DLKigyoDataClick();
    // The count runs on from above: one repaint from the cursor switch in mode 4 and one from the
    // two clicks after it.
    EXPECT_EQ(2, Services.Count("FormPaint"));
}
