/*
 * Tests the commands that select an issue by typed code, move the chart by one candle, and open
 * the search and issue forms. Each test prepares Settings and MainState, calls the click handlers
 * and compares the messages, the FormPaint count and the state left behind. Typed codes are queued
 * in the message recorder, so no dialog appears. The handlers change shared state, so the
 * table-driven tests call Reset and clear the recorders for each row.
 */
#include "chart/code_input_commands.h"

#include "chart_fixture.h"
#include "data/chart_globals.h"
#include "platform/message_handler.h"
#include "state/main_window_services.h"

#include <string>
#include <vector>

class CodeInputCommandsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        MeigaraCount = 3;
        // Issues 2 and 3 share one code and differ in Sijo, which makes the plain code ambiguous.
        // A fifth digit in front selects by Sijo: 17203 finds issue 3 and 27203 finds issue 2,
        // while plain 7203 takes issue 2, the first in the list.
        MeigaraList->Rec[2].Code = 7203;
        MeigaraInfo->Rec[2].Sijo = 2;
        MeigaraList->Rec[3].Code = 7203;
        MeigaraInfo->Rec[3].Sijo = 1;
    }
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(CodeInputCommandsTest, CodeInput) {
    struct TCase {
        const char* Text;
        int32_t Shown;    // issue shown afterwards
        bool Message;     // "この銘柄はありません。"
        int Paints;
    };
    // Inputs that find nothing end in three ways: 37203 and 9999 give the message and a repaint,
    // 72 gives neither, and an empty text or 0000 repaints without a message.
    const TCase cases[] = {
        {"7203", 2, false, 1}, {"17203", 3, false, 1}, {"27203", 2, false, 1}, {"37203", 1, true, 1},
        {"9999", 1, true, 1},  {"72", 1, false, 0},    {"", 1, false, 1},      {"0000", 1, false, 1},
    };
    for (const TCase& c : cases) {
        Reset();
        Services.Clear();
        Messages.Clear();
        Messages.InputAnswers.push_back({c.Text});
        // The starting values differ from those a successful input leaves, so both a change and a
        // value left alone can be seen.
        Settings.DispMode = 4;
        Settings.SelectMeigara = 12;
        Settings.RangeStartDno = 80;
        Settings.CompSeriesMeigaraNo = 2;
        NowMeigaraNo = 1;
        MainState.sbWideDown = true;
        CodeClick();
        const std::string text = c.Text;
        EXPECT_EQ(c.Shown, MainState.MeigaraIndex) << text;
        EXPECT_EQ(c.Message ? std::vector<std::string>{"この銘柄はありません。"} : std::vector<std::string>{},
                  Messages.Texts())
            << text;
        EXPECT_EQ(c.Paints, Services.Count("FormPaint")) << text;
        // These two are reset by every input in the table, including those that find no issue.
        EXPECT_EQ(0, Settings.SelectMeigara);
        EXPECT_FALSE(MainState.sbWideDown);
        // Issue 1 is shown beforehand and no row asks for it, so another index means a hit.
        const bool found = c.Shown != 1;
        // Read as (found || !Message) ? 0 : 80. The range start survives only when the message
        // appears: 9999 keeps 80, but 72 sets it to 0 although no issue was found.
        EXPECT_EQ(found || !c.Message ? 0 : 80, Settings.RangeStartDno) << text;
        EXPECT_EQ(found ? 8 : 4, Settings.DispMode) << text;
        EXPECT_EQ(found ? 0 : 2, Settings.CompSeriesMeigaraNo) << text;
        EXPECT_EQ(found ? 0 : 1, NowMeigaraNo) << text;
    }
    // Messages is cleared for each row, so this one input box belongs to the last row.
    ASSERT_EQ(1u, Messages.Inputs.size());
    EXPECT_EQ("銘柄コード入力", Messages.Inputs[0].Title);
    EXPECT_EQ("銘柄コードを入力して下さい(ex. 6645 or 16645)。", Messages.Inputs[0].Prompt);
}

TEST_F(CodeInputCommandsTest, OneCandleRefusals) {
    struct TCase {
        uint8_t Kind;
        uint8_t Mode;
        bool ChartPage;
        uint8_t ChartKind;
        const char* Right;
        const char* Left;
    };
    // Each row breaks one condition alone: data kind, display mode, chart page, then chart kind.
    // The message therefore shows which check refused the move.
    const TCase cases[] = {
        {7, 8, true, 0, "ローソク足右移動は株価のみです", "ローソク足左移動は株価のみです"},
        {3, 4, true, 0, "ローソク足右移動は株価標準画面のみです", "ローソク足左移動は株価標準画面のみです"},
        {3, 8, false, 0, "ローソク足右移動はチャート表示中のみです。", "ローソク足左移動はチャート表示中のみです。"},
        {3, 8, true, 8, "ローソク足右移動はこのチャートでは使用出来ません。", "ローソク左右移動はこのチャートでは使用出来ません。"},
    };
    for (const TCase& c : cases) {
        Reset();
        Services.Clear();
        Settings.DataKind = c.Kind;
        Settings.DispMode = c.Mode;
        MainState.ChartPageActive = c.ChartPage;
        Settings.ChartKind = c.ChartKind;
        // The range leaves room on both sides, so the refusals cannot come from the limits at the
        // ends of the data.
        Settings.RangeStartDno = 100;
        Settings.RangeEndDno = 200;
        // Both menu marks start set, so finding them false shows that a refused command clears its
        // own mark.
        MainState.mnMoveRight1Rosoku = MainState.mnMoveLeft1Rosoku = true;
        Messages.Clear();
        MoveRight1RosokuClick();
        MoveLeft1RosokuClick();
        EXPECT_EQ((std::vector<std::string>{c.Right, c.Left}), Messages.Texts());
        EXPECT_FALSE(MainState.mnMoveRight1Rosoku);
        EXPECT_FALSE(MainState.mnMoveLeft1Rosoku);
        EXPECT_FALSE(MainState.OneCandleMoved);
        EXPECT_EQ(0, Services.Count("FormPaint"));
    }
}

TEST_F(CodeInputCommandsTest, OneCandleMoves) {
    const std::string limit =
        "スピードボタンの＜位＞で開始あるいは終了位置を指定してください。\r\n\r\n"
        "この機能をユーザーツールバーへ登録して使ってください。";
    // Right at the newest bar.
    Settings.RangeStartDno = 400;
    Settings.RangeEndDno = KabukaCount;
    // Set beforehand to show that reaching the limit also cancels a move already marked.
    MainState.OneCandleMoved = true;
    MoveRight1RosokuClick();
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_FALSE(MainState.OneCandleMoved);
    EXPECT_EQ(std::vector<std::string>{limit}, Messages.Texts());

    // Right before it.
    Messages.Clear();
    // One bar of room is enough for a move to the right.
    Settings.RangeEndDno = KabukaCount - 1;
    MainState.StartPointFlag[2] = true;
    MoveRight1RosokuClick();
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_TRUE(MainState.OneCandleMoved);
    EXPECT_TRUE(MainState.OneCandleStep);
    EXPECT_FALSE(MainState.StartPointFlag[2]);
    EXPECT_EQ(1, Services.Count("FormPaint"));

    // Left from bar 2: the pending right move goes too.
    MainState.mnMoveRight1Rosoku = true;
    // Start bar 2 is refused and bar 3 below is accepted, which fixes the left limit.
    Settings.RangeStartDno = 2;
    MoveLeft1RosokuClick();
    EXPECT_FALSE(MainState.OneCandleMoved);
    EXPECT_FALSE(MainState.mnMoveRight1Rosoku);
    EXPECT_EQ(std::vector<std::string>{limit}, Messages.Texts());

    // Left from bar 3.
    Messages.Clear();
    Settings.RangeStartDno = 3;
    MoveLeft1RosokuClick();
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_TRUE(MainState.OneCandleStep);
    EXPECT_TRUE(MainState.OneCandleMovedLeft);
    EXPECT_FALSE(MainState.OneCandleMoved);
    // One accepted move each way makes two repaints; the moves refused at the limits add none.
    EXPECT_EQ(2, Services.Count("FormPaint"));
}

TEST_F(CodeInputCommandsTest, SearchAndIssueInformation) {
    std::vector<std::string> opened;
    TModalFormTable table;
    for (const char* name : {"TSearchForm", "TMeigaraForm"})
        table[name] = [&opened, name] { opened.push_back(name); };
    TScopedModalForms forms(table);
    Settings.DataKind = 7;
    SearchMeigaraClick();
    Settings.DataKind = 4;
    MainState.SearchText = "トヨタ";
    Settings.DispMode = 4;
    SearchMeigaraClick();
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_TRUE(MainState.SearchText.empty());

    Settings.DataKind = 3;
    // With code 1001 the command reports that there is no financial data and opens nothing; with
    // 1301 the form opens.
    MeigaraList->Rec[1].Code = 1001;
    ChgMeigaraClick();
    MeigaraList->Rec[1].Code = 1301;
    Settings.RangeStartDno = 50;
    NowMeigaraNo = 1;
    ChgMeigaraClick();
    // Unlike a successful code input, this command keeps the range start, though it also sets
    // NowMeigaraNo to 0.
    EXPECT_EQ(50, Settings.RangeStartDno);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, MainState.SuppressPaint);
    EXPECT_EQ((std::vector<std::string>{"銘柄検索は株式のみです。", "財務、決算データがありません。"}),
              Messages.Texts());
    EXPECT_EQ((std::vector<std::string>{"TSearchForm", "TMeigaraForm"}), opened);
    EXPECT_EQ(2, Services.Count("FormPaint"));
}
