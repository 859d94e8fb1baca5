/*
 * Clicks the overlay and window items of the chart menu and checks that the setting, its menu
 * check and the requested repaint agree. A test puts values into the global Settings and
 * MainState, clicks, then reads those globals back along with the Services calls and the recorded
 * messages. Input boxes are answered from a queue and windows are replaced by lambdas, so a click
 * runs to its end without a user. The recorders add up until cleared, so some counts cover several
 * clicks.
 */
#include "chart/tool_overlay_commands.h"

#include "chart_fixture.h"
#include "platform/message_handler.h"
#include "state/main_window_services.h"

#include <string>
#include <vector>

namespace {

class ToolOverlayTest : public ChartFixture {
protected:
    // Must stand before the scope, which takes its address: members are built in this order and
    // destroyed in reverse, so the handler outlives the scope.
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    void Answer(const char* text) { Messages.InputAnswers.push_back({text, false}); }
};

TEST_F(ToolOverlayTest, ParabolicKeepsLineAndBarChartsAndTurnsTheOtherOverlaysOff) {
    struct TCase {
        uint8_t Kind;
        // Chart kind expected after the click: 10 gives way to candles (0), while 5, 3 and 0 stay.
        uint8_t Shown;
    } const cases[] = {{10, 0}, {5, 5}, {3, 3}, {0, 0}};
    for (const TCase& c : cases) {
        // The previous round leaves the overlay on, and without the reset this click would switch
        // it off.
        Reset();
        Services.Clear();
        Settings.ChartKind = c.Kind;
        Settings.BollingerFlag = MainState.mnBollinger = true;
        Settings.SarFlag = MainState.mnSAR = true;
        Settings.KabukaIdoFlag = MainState.mnKabukaido = true;
        SisuPeriodTable.IdoKind = 3;
        ParabolicClick();
        EXPECT_TRUE(Settings.ParabolicFlag && MainState.mnParabolic) << int(c.Kind);
        EXPECT_EQ(c.Shown, Settings.ChartKind) << int(c.Kind);
        // The candle item becomes checked only where the kind was replaced: true for 10, but false
        // for 0 although candles are already shown.
        EXPECT_EQ(c.Kind == 10, MainState.mnRosokuAshi) << int(c.Kind);
        EXPECT_FALSE(Settings.BollingerFlag || MainState.mnBollinger || Settings.SarFlag || MainState.mnSAR);
        EXPECT_FALSE(Settings.KabukaIdoFlag || MainState.mnKabukaido);
        EXPECT_EQ(1, SisuPeriodTable.IdoKind);
        EXPECT_EQ(1, Services.Count("FormPaint"));
    }
    // Off again: candles with the moving averages.
    Settings.ChartKind = 5;
    // The last round left the overlay on, so this click switches it off.
    ParabolicClick();
    EXPECT_FALSE(Settings.ParabolicFlag || MainState.mnParabolic);
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_TRUE(Settings.KabukaIdoFlag && MainState.mnKabukaido);
}

TEST_F(ToolOverlayTest, ParameterAnswersFallBackToTheirDefaults) {
    // Values of 0 and below are offered as 0.02 in the input box, while 0.3 is kept and shown as
    // 0.30. In the answer, the empty middle field also becomes 0.02.
    Settings.ChartParabolic[1] = 0;
    Settings.ChartParabolic[2] = -1;
    Settings.ChartParabolic[3] = 0.3f;
    Answer("0.05,,0.4");
    ParabolicParameterClick();
    EXPECT_EQ("0.02,0.02,0.30", Messages.Inputs.at(0).Text);
    EXPECT_FLOAT_EQ(0.05f, Settings.ChartParabolic[1]);
    EXPECT_FLOAT_EQ(0.02f, Settings.ChartParabolic[2]);
    EXPECT_FLOAT_EQ(0.4f, Settings.ChartParabolic[3]);
    EXPECT_EQ("　　〃　　ﾊﾟﾗﾒｰﾀｰ (0.05,0.02,0.40)", MainState.MenuItemStates.CaptionOf("mnParabolicParameter"));
    EXPECT_EQ(1, Services.Count("FormPaint"));

    // No number, a negative one and zero all give 26, not the 30 that stood before.
    for (const char* answer : {"abc", "-5", "0"}) {
        Settings.ChartSinohara = 30;
        Messages.Clear();
        Answer(answer);
        SinoharaParameterClick();
        EXPECT_EQ("30", Messages.Inputs.at(0).Text);
        EXPECT_EQ(26, Settings.ChartSinohara) << answer;
    }
    Answer("13");
    SinoharaParameterClick();
    EXPECT_EQ(13, Settings.ChartSinohara);
    EXPECT_EQ("   〃   ﾊﾟﾗﾒｰﾀｰ (13)", MainState.MenuItemStates.CaptionOf("mnSinoharaParameter"));
}

TEST_F(ToolOverlayTest, SwitchesFollowTheDisplayMode) {
    struct TCase {
        uint8_t Mode;
        bool Switched;
        int Beeps;  // Sinohara only: the memo switch never beeps
    } const cases[] = {{8, true, 0}, {6, false, 1}, {4, false, 0}};
    // Mode 8 accepts both clicks, mode 6 refuses with a beep and mode 4 refuses silently.
    for (const TCase& c : cases) {
        Reset();
        Messages.Clear();
        Settings.DispMode = c.Mode;
        SinoharaClick();
        DispMemoInChartClick();
        EXPECT_EQ(c.Switched, Settings.SinoharaFlag && MainState.mnSinohara) << int(c.Mode);
        EXPECT_EQ(c.Switched, Settings.MemoInChartFlag && MainState.mnDispMemoInChart) << int(c.Mode);
        EXPECT_EQ(c.Beeps, Messages.BeepCount()) << int(c.Mode);
    }
}

TEST_F(ToolOverlayTest, FibonacciItemsAndTheirAnchors) {
    FibonatchChecked() = false;
    Settings.DispTatiaiFlag = MainState.mnDispTatiai = true;
    FibonatchClick();
    EXPECT_TRUE(Settings.DispFibonatchFlag && FibonatchChecked());
    EXPECT_FALSE(Settings.DispTatiaiFlag || MainState.mnDispTatiai);
    EXPECT_EQ(1, Services.Count("EndLineEdit"));

    // Both anchors are filled first, so the empty dates and zero prices afterwards are the work of
    // the delete click.
    TMeigaraInfoRec& info = MeigaraInfo->Rec[1];
    info.PointDate1 = "010105";
    info.PointDate2 = "010120";
    info.PointPrice1 = 105;
    info.PointPrice2 = 120;
    FibonatchDelClick();
    EXPECT_FALSE(Settings.DispFibonatchFlag || FibonatchChecked());
    EXPECT_TRUE(info.PointDate1.Empty() && info.PointDate2.Empty());
    EXPECT_EQ(0.0f, info.PointPrice1);
    EXPECT_EQ(0.0f, info.PointPrice2);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));
}

TEST_F(ToolOverlayTest, WindowsOpenThroughTheirOpeners) {
    std::vector<std::string> opened;
    // The search opener records KensakuMode at the moment it runs, which proves that the mode is
    // set to 1 before the window opens.
    TScopedModalForms forms({{"TYosoForm", [&] { opened.push_back("TYosoForm"); }},
                             {"TKensakuForm", [&] { opened.push_back("TKensakuForm(" + std::to_string(MainState.KensakuMode) + ")"); }}});
    Settings.RangeStartDno = 300;
    YosoSimBtnClick();
    EXPECT_EQ(0, Settings.RangeStartDno);
    MeigaraKensakuClick();
    EXPECT_EQ((std::vector<std::string>{"TYosoForm", "TKensakuForm(1)"}), opened);
    EXPECT_EQ(0, MainState.SuppressPaint);

    // The search is for share data only; composite displays refuse the forecast.
    opened.clear();
    Settings.DataKind = 7;
    MeigaraKensakuClick();
    EXPECT_EQ((std::vector<std::string>{"株データ(QPAC)専用です。"}), Messages.Texts());
    Settings.DispMode = 5;
    YosoSimClick();
    EXPECT_TRUE(opened.empty());
    // The count runs from the start of the test, so the beep is the forecast's; the search refuses
    // with its message alone.
    EXPECT_EQ(1, Messages.BeepCount());

    // The simulation conditions open the macro editor on kind 3, except in the
    // multi-issue display.
    Settings.DispMode = 8;
    Services.Clear();
    JokensikiClick();
    EXPECT_EQ(3, MainState.MacroKind);
    EXPECT_EQ(0, MainState.SuppressPaint);
    EXPECT_EQ(1, Services.Count("FormPaint"));
    Settings.DispMode = 4;
    MainState.MacroKind = 0;
    JokensikiClick();
    EXPECT_EQ(0, MainState.MacroKind);
    // One beep from the refused forecast above and one from this refusal.
    EXPECT_EQ(2, Messages.BeepCount());
}

}  // namespace
