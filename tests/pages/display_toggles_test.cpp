/*
 * Checks the menu commands that switch chart displays on and off or ask for a number. A command
 * changes the global Settings together with its menu mark or caption in MainState, and the tests
 * compare the two, since they must not drift apart. Switching one display on also turns off those
 * that cannot be shown beside it. Typed replies are queued in the message handler before the
 * click, and redraws are counted through Services.
 */
#include "pages/display_toggles.h"

#include "chart/chart_fixture.h"
#include "platform/message_handler.h"

#include <string>

class DisplayTogglesTest : public ChartFixture {
protected:
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    // Queues the reply for the next input box, so it has to be called before the click, and after
    // any Messages.Clear().
    void Answer(const char* text) { Messages.InputAnswers.push_back({text, false}); }
    std::string Caption(const char* item) { return MainState.MenuItemStates.CaptionOf(item); }
};

TEST_F(DisplayTogglesTest, WeekdayLineKeepsOnlyMondayToFriday) {
    struct Case {
        const char* Answer;
        int32_t Value;
        const char* Caption;
    };
    // 1 to 5 are kept. Numbers on either side, such as 6 or -1, and text that is no number give 0,
    // which means no line.
    const Case cases[] = {
        {"3", 3, "曜日ﾗｲﾝの表示(水)"},   {"6", 0, "曜日ﾗｲﾝの表示(なし)"},
        {"-1", 0, "曜日ﾗｲﾝの表示(なし)"}, {"0", 0, "曜日ﾗｲﾝの表示(なし)"},
        {"5", 5, "曜日ﾗｲﾝの表示(金)"},   {"x", 0, "曜日ﾗｲﾝの表示(なし)"},
    };
    for (const Case& c : cases) {
        // Starting from 2 makes a fall to 0 visible and fixes the text the input box must offer.
        Settings.ChartDispYobiLine = 2;
        Messages.Clear();
        Answer(c.Answer);
        DispYobiLineClick();
        ASSERT_EQ(1u, Messages.Inputs.size());
        EXPECT_EQ("2", Messages.Inputs[0].Text);
        EXPECT_EQ(c.Value, Settings.ChartDispYobiLine) << c.Answer;
        EXPECT_EQ(c.Caption, Caption("mnDispYobiLine")) << c.Answer;
        EXPECT_EQ(c.Value != 0, MainState.mnDispYobiLine) << c.Answer;
    }
    // None of the six clicks asks for a redraw.
    EXPECT_EQ(0, Services.Count("FormPaint"));
}

TEST_F(DisplayTogglesTest, StopLossLevelKeepsTwoForAnythingNotPositive) {
    // A stored 0 is offered as "2" in the box, the same value that a refused reply leaves behind.
    Settings.NValueSongiriLevel = 0;
    // A marker text: it must survive the refused replies, because the caption is rewritten for an
    // accepted value.
    MainState.MenuItemStates.Caption("mnNValueSongiriLevel") = "before";
    for (const char* answer : {"abc", "0", "-1"}) {
        Messages.Clear();
        Answer(answer);
        NValueSongiriLevelClick();
        EXPECT_EQ("2", Messages.Inputs[0].Text);
        EXPECT_FLOAT_EQ(2.0f, Settings.NValueSongiriLevel) << answer;
        EXPECT_EQ("before", Caption("mnNValueSongiriLevel")) << answer;
    }
    Messages.Clear();
    Answer("1.5");
    NValueSongiriLevelClick();
    EXPECT_FLOAT_EQ(1.5f, Settings.NValueSongiriLevel);
    EXPECT_EQ("   〃   損切ﾚﾍﾞﾙの設定(1.5N)", Caption("mnNValueSongiriLevel"));
    Messages.Clear();
    Answer("");
    NValueSongiriLevelClick();
    EXPECT_EQ("1.5", Messages.Inputs[0].Text);
    // Three refused replies, 1.5 and the empty one make 3 + 1 + 1 = 5 redraws, so a refused reply
    // repaints as well.
    EXPECT_EQ(5, Services.Count("FormPaint"));
}

TEST_F(DisplayTogglesTest, NValueDisplayClearsThePriceOverlays) {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    s.KabukaIdoFlag = m.mnKabukaido = true;
    s.BollingerFlag = m.mnBollinger = true;
    s.EnvelopeFlag = m.mnEnvelope = true;
    DispNValueClick();
    EXPECT_TRUE(s.NValueFlag && m.mnDispNValue);
    EXPECT_FALSE(s.KabukaIdoFlag || m.mnKabukaido || s.BollingerFlag || m.mnBollinger || s.EnvelopeFlag);
    EXPECT_EQ(0, NowMeigaraNo);
    // Switched back on by hand, so that the second click could wrongly clear it.
    s.KabukaIdoFlag = m.mnKabukaido = true;
    DispNValueClick();
    EXPECT_FALSE(s.NValueFlag || m.mnDispNValue);
    EXPECT_TRUE(s.KabukaIdoFlag);  // turning off touches nothing else
}

TEST_F(DisplayTogglesTest, SwitchesTurnOffWhatCannotBeShownWithThem) {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    // The flag and its menu mark are set together, as they would be in use, so that both can be
    // seen to go off.
    s.ReadDataWithinChartFlag = m.mnReadDataWithinChart = true;
    s.SayaFlag = true;
    RiskSisuClick();
    EXPECT_TRUE(s.RiskSisuFlag && m.mnRiskSisu);
    EXPECT_FALSE(s.ReadDataWithinChartFlag || m.mnReadDataWithinChart || s.SayaFlag);

    s.ReverseChartFlag = m.mnReverse = true;
    DispLogChartClick();
    // SavedLogChartFlag follows the log chart switch in both directions, as the second click
    // shows.
    EXPECT_TRUE(s.DispLogChartFlag && m.mnDispLogChart && s.SavedLogChartFlag);
    EXPECT_FALSE(s.ReverseChartFlag || m.mnReverse);
    DispLogChartClick();
    EXPECT_FALSE(s.DispLogChartFlag || m.mnDispLogChart || s.SavedLogChartFlag);

    NotDispJojohaishiClick();
    EXPECT_TRUE(s.NotDispJojoHaishiFlag && m.mnNotDispJojohaishi);
    DispLastNValueClick();
    EXPECT_TRUE(s.LastNValueFlag && m.mnDispLastNValue);
}

TEST_F(DisplayTogglesTest, FlatSpeedButtonsOnlyInTheNormalDisplay) {
    // Mode 4 refuses the switch with a beep and leaves both flags off; mode 8 accepts it and lays
    // the window out once.
    Settings.DispMode = 4;
    SpeedBtnFlatClick();
    EXPECT_FALSE(Settings.SpeedBtnFlatFlag || MainState.mnSpeedBtnFlat);
    EXPECT_EQ(1, Messages.BeepCount());
    Settings.DispMode = 8;
    SpeedBtnFlatClick();
    EXPECT_TRUE(Settings.SpeedBtnFlatFlag && MainState.mnSpeedBtnFlat);
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(1,1)"));
}
