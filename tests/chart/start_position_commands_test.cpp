/*
 * Drives the commands that choose the first or last bar a chart shows, by a click or by a typed
 * date, and two commands that ask for a cursor width and the chart's share of the window. Each
 * test queues the answers to the input prompts, runs a command, then reads the outcome from the
 * global Settings and MainState, the recorded prompts and beeps, and the recorded service calls.
 * Answers must be queued before the command that asks for them. Records and globals carry over
 * within a test, so they are cleared or reset between steps.
 */
#include "chart/start_position_commands.h"

#include "chart/chart_mouse.h"
#include "chart_fixture.h"
#include "platform/message_handler.h"

#include <string>
#include <vector>

namespace {

// The fixture's 500 bars (010101 onwards) at 6 dots: the chart shows bars 401..500.
class StartPositionTest : public ChartFixture {
protected:
    void SetUp() override {
        // The base set-up goes first, so that the range and flags set below are the ones the test
        // starts with.
        ChartFixture::SetUp();
        Settings.RangeStartDno = 401;
        Settings.RangeEndDno = 500;
        Settings.ReadDataWithinChartFlag = MainState.mnReadDataWithinChart = true;
        // Not zero, so that a command resetting it to 0 can be told from one leaving it alone.
        NowMeigaraNo = 1;
    }
    TRecordingMessageHandler Messages;
    // Declared after the handler it points to: members are built in order and destroyed in
    // reverse, so the scope ends while Messages still exists.
    TScopedMessageHandler MessagesScope{&Messages};
    void Answer(std::initializer_list<const char*> texts) {
        for (const char* t : texts) Messages.InputAnswers.push_back({t, false});
    }
    void Cancel() { Messages.InputAnswers.push_back({"", true}); }
    // The text each prompt opened with, in order of asking; its length therefore also tells how
    // often a command asked.
    std::vector<std::string> Defaults() const {
        std::vector<std::string> shown;
        for (const TInputRequest& r : Messages.Inputs) shown.push_back(r.Text);
        return shown;
    }
};

TEST_F(StartPositionTest, MouseModesArmTheClickThatSetsTheRange) {
    StartThisPoint1Click();
    EXPECT_TRUE(MainState.StartPointFlag[0] && MainState.sbStartThisPoint1);
    // Bar under the press: 401 + 120 / 6 - 1 = 420.
    ChartBoxMouseDown(TChartMouseButton::Left, 120, 200);
    // Released at another x on purpose: 180 would give 401 + 180 / 6 - 1 = 430, so the 420 below
    // shows that the press decides.
    ChartBoxMouseUp(TChartMouseButton::Left, 180, 200);
    EXPECT_EQ(420, Settings.RangeStartDno);
    EXPECT_FALSE(MainState.MouseDragging);
    EXPECT_TRUE(MainState.StartPointFlag[0]);  // the flag waits for the next command

    // The end by mouse: the press gives the last bar.
    Settings.RangeStartDno = 401;
    StartThisPoint3Click();
    // Arming the third mode disarms the first, flag and button alike.
    EXPECT_FALSE(MainState.StartPointFlag[0] || MainState.sbStartThisPoint1);
    EXPECT_TRUE(MainState.StartPointFlag[2] && MainState.sbStartThisPoint3);
    ChartBoxMouseDown(TChartMouseButton::Left, 300, 200);
    EXPECT_EQ(0, Settings.RangeStartDno);
    Settings.RangeStartDno = 401;  // as the redraw of the newest bars leaves it
    ChartBoxMouseUp(TChartMouseButton::Left, 300, 200);
    EXPECT_EQ(0, Settings.RangeStartDno);
    // The same sum as for the start: 401 + 300 / 6 - 1 = 450, which needs the start at 401 when
    // the bar is worked out.
    EXPECT_EQ(450, Settings.RangeEndDno);
}

TEST_F(StartPositionTest, GuardOnlyBeeps) {
    struct TCase {
        uint8_t Mode;
        bool ChartPage;
        int Beeps;  // the button and two items; the end-by-date item is quiet off the page
    } const cases[] = {{5, true, 3}, {8, false, 2}};
    for (const TCase& c : cases) {
        Settings.DispMode = c.Mode;
        MainState.ChartPageActive = c.ChartPage;
        // Emptied for each case, so that the beeps counted belong to its three calls alone.
        Messages.Clear();
        EXPECT_FALSE(StartThisPointClick());
        StartThisPoint1Click();
        StartThisPoint4Click();
        EXPECT_EQ(c.Beeps, Messages.BeepCount()) << int(c.Mode);
        EXPECT_TRUE(Messages.Inputs.empty());
        for (bool flag : MainState.StartPointFlag) EXPECT_FALSE(flag);
    }
    // Mode 8 with the chart page active meets both conditions that failed singly above.
    Settings.DispMode = 8;
    MainState.ChartPageActive = true;
    MainState.sbStartThisPointDown = true;
    EXPECT_TRUE(StartThisPointClick());
    EXPECT_FALSE(MainState.sbStartThisPointDown);
}

TEST_F(StartPositionTest, StartDateAsksUntilSixCharactersAndCancelStoresNothing) {
    Settings.StartThisPointDate = "0309";  // a stored default of another length
    Answer({"0409", "040910"});
    StartThisPoint2Click();
    // "0409" has four characters, so it costs one beep and comes back as the default of the second
    // prompt; "040910" ends the asking.
    EXPECT_EQ((std::vector<std::string>{"0309", "0409"}), Defaults());
    EXPECT_EQ("表示開始希望日時", Messages.Inputs[0].Title);
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ("040910", MainState.StartDateText);
    EXPECT_EQ("040910", Settings.StartThisPointDate.Str());
    EXPECT_TRUE(MainState.StartPointFlag[1] && MainState.sbStartThisPoint2);
    // Later than the loaded bars: the loading stays as it was.
    EXPECT_TRUE(Settings.ReadDataWithinChartFlag && MainState.mnReadDataWithinChart);
    EXPECT_EQ(1, NowMeigaraNo);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));

    // Cancel leaves at once, even with a default Cancel would give back refused.
    Settings.StartThisPointDate = "0309";
    // Emptied so that a date stored in spite of the cancel would show.
    MainState.StartDateText = "";
    Messages.Clear();
    Services.Clear();
    Cancel();
    StartThisPoint2Click();
    EXPECT_EQ(1u, Messages.Inputs.size());
    EXPECT_EQ("0309", Settings.StartThisPointDate.Str());
    EXPECT_EQ("", MainState.StartDateText);
    EXPECT_TRUE(MainState.StartPointFlag[1]);
    EXPECT_EQ(0, Services.Count("ShowMeigaraChart"));
}

TEST_F(StartPositionTest, DateBeforeTheLoadedBarsLoadsTheIssueWhole) {
    Settings.EndThisPointDate = "001231";
    Answer({"001201"});
    StartThisPoint4Click();
    EXPECT_EQ((std::vector<std::string>{"001231"}), Defaults());
    EXPECT_EQ("表示終了希望日時", Messages.Inputs[0].Title);
    // The prompt's default came from EndThisPointDate, yet the typed date lands in
    // StartThisPointDate, the field the start command also fills.
    EXPECT_EQ("001201", Settings.StartThisPointDate.Str());
    EXPECT_TRUE(MainState.StartPointFlag[3] && MainState.sbStartThisPoint4);
    // 001201 lies before the first bar, 010101, so both copies of the restriction go off together
    // and the issue number drops to 0.
    EXPECT_FALSE(Settings.ReadDataWithinChartFlag || MainState.mnReadDataWithinChart);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));
}

TEST_F(StartPositionTest, ApplyToAllAndClearEverything) {
    // Without a typed date: the message, and the number stays set.
    MainState.sbStartThisPoint2 = true;
    StartWithDateClick();
    EXPECT_TRUE(MainState.sbStartWithDate);
    EXPECT_EQ(1, Settings.StartThisPointNo);
    EXPECT_EQ((std::vector<std::string>{"日付の指定がありません。\r\n先に表示開始あるいは終了の日付指定を行ってください。"}),
              Messages.Texts());

    MainState.StartDateText = "040910";
    // The click toggles this, so it must be off again for the next click to switch it on.
    MainState.sbStartWithDate = false;
    MainState.sbStartThisPoint2 = false;
    MainState.sbStartThisPoint4 = true;
    Messages.Clear();
    StartWithDateClick();
    // The number follows the button that is down: 1 for sbStartThisPoint2, 2 for
    // sbStartThisPoint4.
    EXPECT_EQ(2, Settings.StartThisPointNo);
    EXPECT_EQ("040910", Settings.StartThisPointDate.Str());
    EXPECT_TRUE(Messages.Texts().empty());

    StartWithDateClick();  // unchecked
    EXPECT_EQ(0, Settings.StartThisPointNo);
    EXPECT_EQ("", Settings.StartThisPointDate.Str());

    Settings.StartThisPointNo = 1;
    Settings.StartThisPointDate = "040910";
    MainState.sbStartWithDate = true;
    MainState.StartPointFlag[1] = MainState.sbStartThisPoint2 = true;
    Services.Clear();
    ClearStartPointClick();
    EXPECT_EQ(0, Settings.StartThisPointNo);
    EXPECT_EQ("", Settings.StartThisPointDate.Str());
    EXPECT_FALSE(MainState.sbStartWithDate || MainState.StartPointFlag[1] || MainState.sbStartThisPoint2);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(0, Settings.RangeEndDno);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));
}

TEST_F(StartPositionTest, CursorWidthAndChartShare) {
    const std::pair<const char*, int32_t> widths[] = {{"9", 2}, {"x", 2}, {"", 2}, {"0", 2}, {"4", 4}};
    for (const auto& [answer, stored] : widths) {
        // Set again on each pass, since every answer overwrites it; a refused one stores 2 and
        // does not leave the 7.
        Settings.PlusCursorPenWidth = 7;
        Messages.Clear();
        Answer({answer});
        PlusCursorWidthClick();
        EXPECT_EQ("2", Messages.Inputs.at(0).Text) << answer;  // an odd stored width shows as 2
        EXPECT_EQ(stored, Settings.PlusCursorPenWidth) << answer;
    }

    MainState.ChartAreaRate = 0.7f;
    Messages.Clear();
    Services.Clear();
    Answer({"15", "81", "33"});
    RateOfChartClick();
    // 0.7 is offered as 70; 15 and 81 fall outside 20 to 80, and after each refusal the prompt
    // offers 55, neither the old share nor the refused text.
    EXPECT_EQ((std::vector<std::string>{"70", "55", "55"}), Defaults());
    EXPECT_EQ((std::vector<std::string>{"設定範囲は、20 - 80 です。", "設定範囲は、20 - 80 です。"}), Messages.Texts());
    // The accepted 33 is kept as a fraction here and as a whole percentage in Settings, and the
    // menu caption repeats it; the three must agree.
    EXPECT_FLOAT_EQ(0.33f, MainState.ChartAreaRate);
    EXPECT_EQ(33, Settings.ChartAreaPercent);
    EXPECT_EQ("ﾁｬｰﾄ・指数画面の比率設定( 33％)", MainState.MenuItemStates.CaptionOf("mnRateOfChart"));
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(0,1)"));

    // The ends of the range are taken.
    for (const char* edge : {"20", "80"}) {
        Messages.Clear();
        Answer({edge});
        RateOfChartClick();
        // A single prompt means the edge was accepted, as a refusal would ask again.
        EXPECT_EQ(1u, Messages.Inputs.size()) << edge;
    }
}

}  // namespace
