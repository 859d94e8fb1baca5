/*
 * Drives the chart kind menu commands and checks the settings, menu checks and captions they leave
 * behind. SetChartKind is tested first, since a change of kind must also end modes that no longer
 * fit; then come the clicks that toggle or refuse a kind, the input boxes for step sizes, and
 * display options that exclude each other. Input boxes are answered from a prepared list, and
 * window calls are counted by the fixture's recorder.
 */
#include "chart/chart_kind_commands.h"

#include "chart/chart_kind.h"
#include "chart_fixture.h"
#include "platform/message_handler.h"

class ChartKindCommandsTest : public ChartFixture {
protected:
    TRecordingMessageHandler Messages;
    // Declared after Messages on purpose: the scope holds its address, and members are destroyed
    // in reverse order, so the scope ends while the handler still exists.
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(ChartKindCommandsTest, SetChartKindEndsTheModesAKindChangeInvalidates) {
    Settings.KabukaIdoFlag = true;
    Settings.BollingerFlag = Settings.SarFlag = Settings.DispUnifySignFlag = true;
    MainState.mnRosokuAshi = true;
    MainState.mnKasoTrade = true;
    // Issue 2 is shown in virtual trading while QNoBefore remembers issue 1. Ending the trading
    // must bring MeigaraIndex back to 1 and NowMeigaraNo to 0.
    Settings.QNoBefore = 1;
    MainState.MeigaraIndex = 2;
    NowMeigaraNo = 1;
    Settings.RangeStartDno = 40;
    // The argument is false, yet the averages are expected to stay on: kind 3 does not take them
    // from the argument.
    SetChartKind(3, false);
    EXPECT_EQ(3, Settings.ChartKind);
    EXPECT_TRUE(MainState.mnOresen);
    EXPECT_FALSE(MainState.mnRosokuAshi);
    EXPECT_TRUE(Settings.KabukaIdoFlag);  // the line chart keeps the averages
    EXPECT_TRUE(MainState.mnKabukaido);
    EXPECT_FALSE(Settings.BollingerFlag || Settings.SarFlag || Settings.DispUnifySignFlag);
    EXPECT_FALSE(MainState.mnKasoTrade);
    EXPECT_EQ(1, MainState.MeigaraIndex);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(1, Services.Count("EndLineEdit"));
    EXPECT_EQ(1, Services.Count("EndHigaraEdit"));

    struct Case {
        uint8_t Kind;
        bool Argument;
        bool Averages;
    };
    // Off for ARMS, the argument for kamakubi-ashi and the kokonoe kinds (flag and check
    // alike), left alone by heikin-ashi.
    const Case cases[] = {{2, true, false}, {1, false, false}, {14, false, false}, {15, true, true}, {12, false, true}};
    for (const Case& c : cases) {
        // Set to true before each case; otherwise the false left by kind 14 would carry on and
        // "left alone" could not be told from "switched off".
        Settings.KabukaIdoFlag = true;
        SetChartKind(c.Kind, c.Argument);
        EXPECT_EQ(c.Averages, Settings.KabukaIdoFlag) << int(c.Kind);
        EXPECT_EQ(Settings.KabukaIdoFlag, MainState.mnKabukaido) << int(c.Kind);
    }
}

TEST_F(ChartKindCommandsTest, TogglesAndRefusals) {
    ArmsClick();
    EXPECT_EQ(2, Settings.ChartKind);
    EXPECT_FALSE(Settings.KabukaIdoFlag);
    // A second click returns to kind 0 and switches the averages on again, unlike kind 7 below.
    ArmsClick();
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_TRUE(Settings.KabukaIdoFlag);
    EXPECT_TRUE(MainState.mnKabukaido);

    // Not a toggle: the second click stays on kind 5.
    BarChartClick();
    BarChartClick();
    EXPECT_EQ(5, Settings.ChartKind);

    SinneAshiRosokuClick();
    EXPECT_EQ(7, Settings.ChartKind);
    SinneAshiRosokuClick();
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_FALSE(Settings.KabukaIdoFlag);  // leaving kind 7 leaves the averages off

    // Kind 14 needs wider bars here, so a width of 3 becomes 6 and the pressed width button is
    // released.
    Settings.AshiDot = 3;
    MainState.DotBtnDown[4] = true;
    Kokonoe1Click();
    EXPECT_EQ(14, Settings.ChartKind);
    EXPECT_EQ(6, Settings.AshiDot);
    EXPECT_FALSE(MainState.DotBtnDown[4]);
    EXPECT_TRUE(MainState.mnKokonoe1);

    Settings.DispMode = 6;
    // Kind and message record are reset by hand, so that the beep counted below can only come from
    // the refused click. Display mode 6 refuses kagi-ashi but still accepts Kokonoe2Click.
    Settings.ChartKind = 0;
    Messages.Clear();
    KagiAshiClick();
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ(0, Settings.ChartKind);
    Kokonoe2Click();
    EXPECT_EQ(15, Settings.ChartKind);

    // Neri-ashi takes the large chart and gives it back.
    Settings.DispMode = 8;
    Settings.SisuPaneMode = 2;
    // The kind goes 15, 9, 0: leaving neri-ashi does not return to the earlier kind, but the pane
    // mode of 2 does come back.
    NeriAshiClick();
    EXPECT_EQ(9, Settings.ChartKind);
    EXPECT_EQ(0, Settings.SisuPaneMode);
    NeriAshiClick();
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_EQ(2, Settings.SisuPaneMode);
}

TEST_F(ChartKindCommandsTest, StepInputs) {
    Messages.InputAnswers = {{"250"}};
    Settings.KagiAshiNehaba = 100;
    Settings.KagiAshiRitu = 0.5f;
    // The argument picks the chart: false sets the kagi-ashi values, true the neri-ashi ones.
    // Amount and rate exclude each other, so entering 250 sets the rate to 0 and both captions are
    // rewritten.
    KagiAshiNehabaClick(false);
    ASSERT_EQ(1u, Messages.Inputs.size());
    EXPECT_EQ("カギ足の金額値幅(円)", Messages.Inputs[0].Title);
    EXPECT_EQ("カギ足の値幅を額(円)で入力して下さい。", Messages.Inputs[0].Prompt);
    EXPECT_EQ("100", Messages.Inputs[0].Text);
    EXPECT_FLOAT_EQ(250.0f, Settings.KagiAshiNehaba);
    EXPECT_FLOAT_EQ(0.0f, Settings.KagiAshiRitu);
    EXPECT_EQ("  〃   金額値幅設定( 250円)", MainState.MenuItemStates.Caption("mnKagiAshiNehaba"));
    EXPECT_EQ("  〃   率値幅設定( 0.0％)", MainState.MenuItemStates.Caption("mnKagiAshiRitu"));

    // Cancelled: the amount stays, the rate is still cleared.
    Settings.KagiAshiRitu = 1.5f;
    Messages.InputAnswers = {{"", true}};
    KagiAshiNehabaClick(false);
    EXPECT_FLOAT_EQ(250.0f, Settings.KagiAshiNehaba);
    EXPECT_FLOAT_EQ(0.0f, Settings.KagiAshiRitu);

    Messages.InputAnswers = {{"1.5"}};
    KagiAshiRituClick(true);
    EXPECT_EQ("ねり足の率値幅(％)", Messages.Inputs.back().Title);
    EXPECT_FLOAT_EQ(1.5f, Settings.NeriAshiRitu);
    EXPECT_FLOAT_EQ(0.0f, Settings.NeriAshiNehaba);
    EXPECT_EQ("  〃   金額値幅設定( 0円)", MainState.MenuItemStates.Caption("mnNeriAshiNehaba"));

    Settings.SinneAshiNum = 3;
    // A marker text: if it is still there after the bad input "abc", the caption was not
    // rewritten.
    MainState.MenuItemStates.Caption("mnSinneAshiNum") = "x";
    Messages.InputAnswers = {{"abc"}};
    SinneAshiNumClick();
    EXPECT_EQ(3, Settings.SinneAshiNum);
    EXPECT_EQ("x", MainState.MenuItemStates.Caption("mnSinneAshiNum"));
    Messages.InputAnswers = {{"5"}};
    SinneAshiNumClick();
    EXPECT_EQ(5, Settings.SinneAshiNum);
    EXPECT_EQ("  〃   本数設定( 5本)", MainState.MenuItemStates.Caption("mnSinneAshiNum"));

    Messages.InputAnswers = {{"7,4"}};
    SetHeikinAshiClick();
    EXPECT_EQ("平均足の計算周期の設定", Messages.Inputs.back().Title);
    // The periods go into the global table, which the fixture puts back in TearDown.
    EXPECT_EQ(7, SisuPeriodTable.HeikinAshiPeriods[0]);
    EXPECT_EQ(4, SisuPeriodTable.HeikinAshiPeriods[1]);
    EXPECT_EQ("  〃   計算周期の設定( 7,4)", MainState.MenuItemStates.Caption("mnSetHeikinAshi"));
}

TEST_F(ChartKindCommandsTest, DisplayOptions) {
    MainState.mnSinyoZan = true;
    Settings.DekidakaLineFlag = false;
    ChartYokoLineClick(2);
    EXPECT_FALSE(Settings.DekidakaLineFlag);
    EXPECT_FALSE(MainState.mnDekidakaLine);
    EXPECT_EQ(std::vector<std::string>{"信用表示中は出来高目盛ラインは表示不可です。"}, Messages.Texts());
    EXPECT_EQ(0, Services.Count("FormPaint"));

    Settings.DispCommentFlag = true;
    MainState.mnComment = true;
    KakugenClick();
    EXPECT_TRUE(Settings.KakugenFlag);
    EXPECT_FALSE(Settings.DispCommentFlag);
    EXPECT_FALSE(MainState.mnComment);

    Settings.DispLogChartFlag = true;
    ReverseChartClick();
    EXPECT_TRUE(Settings.ReverseChartFlag);
    EXPECT_FALSE(Settings.DispLogChartFlag);
    // Turning the reverse chart off does not bring the log chart back, though turning it on had
    // cleared it.
    ReverseChartClick();
    EXPECT_FALSE(Settings.DispLogChartFlag);
}
