/*
 * Checks the sign menu: its item table, the click command that toggles a sign, the display options
 * and the searches. A click is made by item name and must keep the sign's entry in
 * Settings.SignFlags and its menu check in step, along with settings that depend on the sign, such
 * as the bar kind, the overlays and the weekly and short-term flags. Searches open a modal form,
 * which the fixture replaces with a recorder of MainState.KensakuMode.
 */
#include "pages/sign_menu_commands.h"

#include "chart/chart_fixture.h"
#include "platform/message_handler.h"
#include "signals/sign_settings.h"
#include "state/main_window_services.h"

#include <string>

class SignMenuCommandsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Starting from 0 makes the switch to 1 by a weekly sign visible, and lets the searches
        // that refuse other bar kinds run.
        Settings.AshiKind = 0;
        RegisterModalForm("TKensakuForm", [this] { OpenedModes.push_back(MainState.KensakuMode); });
    }
    void TearDown() override {
        // The registered lambda captures this fixture, so it is replaced by an empty one before
        // the fixture is destroyed.
        RegisterModalForm("TKensakuForm", {});
        ChartFixture::TearDown();
    }
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    std::vector<int32_t> OpenedModes;
};

TEST_F(SignMenuCommandsTest, TableHoldsTheTwentySixSignsInFlagOrder) {
    // A table position doubles as the index into Settings.SignFlags, so reordering the table would
    // break the link between an item and its flag.
    for (int f = 0; f < SignCount; ++f) EXPECT_EQ(f, SignMenuItems[f].FlagIndex);
    EXPECT_STREQ("mnSGNQuelba", SignMenuItems[0].ItemName);
    EXPECT_STREQ("mnSGNTurtleSoupPlusOne", TankiSignMenuItem(0).ItemName);
    EXPECT_STREQ("聖杯[T22]", SignMenuItems[25].Caption);
    // Each item's check is its own.
    SignCheck(0) = true;
    // SignCheck gives a reference into MainState, so the assignment sets the menu check itself.
    // Sign numbers and mnTankiSGN elements differ: sign 25 is element 22, and sign 23 further down
    // is element 20.
    SignCheck(25) = true;
    EXPECT_TRUE(MainState.mnSGNQuelba);
    EXPECT_TRUE(MainState.mnTankiSGN[22]);
    EXPECT_FALSE(Settings.SignFlags[1] || MainState.mnTankiSGN[1]);
}

TEST_F(SignMenuCommandsTest, SignOneSwitchesToWeeklyBarsAndSetsTheSignFlags) {
    // The click does more than toggle: from AshiKind 0 it moves to weekly bars and lays the window
    // out again once.
    SignItemClick("mnSGNQuelba");
    EXPECT_EQ(3, Settings.DataKind);
    EXPECT_EQ(1, Settings.AshiKind);
    EXPECT_TRUE(Settings.SignFlags[0] && MainState.mnSGNQuelba);
    EXPECT_TRUE(Settings.WeeklySignOnFlag);
    EXPECT_FALSE(Settings.TankiSignOnFlag);
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(1,1)"));

    // A short-term signal sets the other flag; turning the weekly sign off clears its own.
    // Every sign command makes the next redraw load the issue and its comparison series afresh.
    Settings.CompSeriesMeigaraNo = 2;
    // Both values are made non-zero so that their reset by the next click can be seen.
    Settings.RangeStartDno = 40;
    SignItemClick("mnSGNSmashDay");
    EXPECT_EQ(0, Settings.CompSeriesMeigaraNo + Settings.RangeStartDno);
    EXPECT_TRUE(Settings.SignFlags[23] && MainState.mnTankiSGN[20]);
    EXPECT_TRUE(Settings.TankiSignOnFlag);
    // The second click on the same item turns it off. The short-term flag must survive, since
    // mnSGNSmashDay is still on.
    SignItemClick("mnSGNQuelba");
    EXPECT_FALSE(Settings.WeeklySignOnFlag);
    EXPECT_TRUE(Settings.TankiSignOnFlag);
    SignItemClick("mnSGNSmashDay");
    EXPECT_FALSE(Settings.TankiSignOnFlag);
}

TEST_F(SignMenuCommandsTest, TurningAWeeklySignOffForgetsTheRememberedIssue) {
    // Expected is QNoBefore after the sign has been turned on and off again, starting from 7.
    struct Case {
        const char* Item;
        uint8_t Kind;
        int32_t Expected;
    };
    const Case cases[] = {
        {"mnSGNReverseBand", 3, 0},       // sign 4
        {"mnSGNTurtleSoupPlusOne", 3, 7}, // sign 5: a short-term signal keeps it
        {"mnSGNiguana", 3, 0},
    };
    for (const Case& c : cases) {
        // Each row needs the sign off at the start; otherwise the first click would turn it off
        // and the two expectations would swap.
        Reset();
        Settings.DataKind = c.Kind;
        Settings.QNoBefore = 7;
        SignItemClick(c.Item);
        EXPECT_EQ(7, Settings.QNoBefore) << c.Item;  // turning on keeps it
        SignItemClick(c.Item);
        EXPECT_EQ(c.Expected, Settings.QNoBefore) << c.Item;
    }
}

TEST_F(SignMenuCommandsTest, SignTwoTurnsThePriceOverlaysOffAndTheTrendLineOn) {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    s.KabukaIdoFlag = m.mnKabukaido = true;
    s.ParabolicFlag = m.mnParabolic = true;
    s.HLBandFlag = m.mnHLBand1 = true;
    s.EnvelopeFlag = m.mnEnvelope = true;
    s.BollingerFlag = m.mnBollinger = true;
    // All the overlays are on and the chart kind is not 0, so the checks below can only pass if
    // the click itself changed them.
    s.ChartKind = 3;
    SignItemClick("mnSGNSineTrend");
    EXPECT_TRUE(s.SignFlags[1] && SignCheck(1));
    EXPECT_TRUE(s.TrendLineFlag && m.mnTrendLine);
    EXPECT_EQ(0, s.ChartKind);
    EXPECT_TRUE(m.mnRosokuAshi);
    EXPECT_FALSE(s.KabukaIdoFlag || m.mnKabukaido || s.ParabolicFlag || m.mnParabolic || s.HLBandFlag ||
                 m.mnHLBand1 || s.EnvelopeFlag || m.mnEnvelope || s.BollingerFlag || m.mnBollinger);
    // Unlike mnSGNQuelba, this sign leaves the bar kind alone.
    EXPECT_EQ(0, s.AshiKind);
}

TEST_F(SignMenuCommandsTest, DotCountSetsTheSettingAndTheCaption) {
    // The answer must be queued before the command runs, because the prompt takes it during the
    // call. The text "20" ends up as the number in the setting and as the suffix of the caption.
    Messages.InputAnswers.push_back({"20", false});
    DispSGNOnNDotClick();
    ASSERT_EQ(1u, Messages.Inputs.size());
    EXPECT_EQ("短期売買ｻｲﾝを指定ﾄﾞｯﾄ以上で表示", Messages.Inputs[0].Title);
    EXPECT_EQ(20, Settings.DispSgnOnNDot);
    EXPECT_EQ("　　〃　　　を指定ﾄﾞｯﾄ以上で表示(20)", MainState.MenuItemStates.CaptionOf("mnDispSGNOnNDot"));
    EXPECT_EQ(1, Services.Count("FormPaint"));
}

TEST_F(SignMenuCommandsTest, DisplayFlagEndsLineEditingAndToggles) {
    DispTankiSignClick();
    EXPECT_TRUE(Settings.DispTankiSignFlag && MainState.mnDispTankiSign);
    EXPECT_EQ(1, Services.Count("EndLineEdit"));
    DispTankiSignClick();
    EXPECT_FALSE(Settings.DispTankiSignFlag || MainState.mnDispTankiSign);
}

TEST_F(SignMenuCommandsTest, SearchesOpenTheScreeningWindowInTheirModes) {
    QuelbaMeigaraKensakuClick();
    TankiSignMeigaraKensakuClick();
    SimulationkensakuClick();
    // Modes are compared in the order of the calls. The extra parentheses keep the macro from
    // splitting the braced list at its commas.
    EXPECT_EQ((std::vector<int32_t>{2, 11, 12}), OpenedModes);
    EXPECT_TRUE(Messages.Texts().empty());

    // Refusals: weekly bars, other data, the multi-issue display.
    OpenedModes.clear();
    Settings.AshiKind = 1;
    TankiSignMeigaraKensakuClick();
    Settings.AshiKind = 0;
    Settings.DataKind = 0;
    QuelbaMeigaraKensakuClick();
    Settings.DataKind = 3;
    Settings.DispMode = 4;
    SimulationkensakuClick();
    EXPECT_TRUE(OpenedModes.empty());
    // Three refusals leave two messages and one beep: weekly bars and the wrong data kind each
    // explain themselves, while the multi-issue display only beeps. Each condition is put back
    // before the next call, so just one is violated at a time.
    EXPECT_EQ((std::vector<std::string>{"日足モードで実行して下さい。", "株データ(QPAC)専用です。"}), Messages.Texts());
    EXPECT_EQ(1, Messages.BeepCount());
}
