/*
 * Checks which way a paint of the main form goes: nothing at all, choosing an issue, redrawing the
 * loaded one, painting the wide page or asking for the data folder. Each test plants values in the
 * globals MainState, Settings and NowMeigaraNo, then reads the outcome from them, from the calls
 * recorded in Services, from the Redraws counter fed by the stage hook and from the recorded
 * messages. The later tests call the paging, reset, chart and caption functions directly.
 */
#include "chart/paint_entry.h"
#include "chart/show_meigara_chart.h"

#include "chart/redraw_chart.h"
#include "chart_fixture.h"
#include "platform/message_handler.h"
#include "state/line_table.h"

class PaintEntryTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // A non-empty folder lets RunFormPaint past the question that
        // NoDataFolderAsksForTheSettings provokes with an empty one.
        Settings.QpacDir = "/q";
        SetRedrawStageHook([this](TRedrawStage s) {
            if (s == TRedrawStage::Controls) ++Redraws;
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the object is destroyed.
        SetRedrawStageHook(nullptr);
        ChartFixture::TearDown();
    }
    int Redraws = 0;
    // The recorder is declared before the scope that points at it: members are destroyed in
    // reverse order, so the scope ends first.
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(PaintEntryTest, AnotherPageShownChangesNothing) {
    MainState.MeigaraIndex = 0;
    MainState.ChartPageActive = false;
    RunFormPaint();
    EXPECT_EQ(0, MainState.MeigaraIndex);
    EXPECT_EQ(0, Redraws);
    EXPECT_TRUE(Services.Calls.empty());
}

TEST_F(PaintEntryTest, ChoosesTheIssueByDataKindAndShowsItAfresh) {
    MainState.MeigaraIndex = 0;
    Settings.QNoBefore = 0;
    Settings.RangeStartDno = 40;
    RunFormPaint();
    EXPECT_EQ(1, MainState.MeigaraIndex);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));
    EXPECT_EQ(1, Services.Count("ClearSearchCode"));
    EXPECT_EQ(0, Redraws);

    // Commodities look the remembered code up in the list.
    struct Case {
        uint8_t Kind;
        int32_t QNo;
        int32_t Want;
    };
    // Entry 2 gets the code 612, so the second case ends there, while 999 ends at entry 1.
    MeigaraList->Rec[2].Code = 612;
    const Case cases[] = {{6, 300, 1}, {6, 612, 2}, {6, 999, 1}, {7, 0, 1}, {1, 0, 1}};
    for (const Case& c : cases) {
        Settings.DataKind = c.Kind;
        Settings.QNoBefore = c.QNo;
        Settings.TNoBefore = 0;
        // The round before left 1 or 2 here; from 0 the paint has to choose again.
        MainState.MeigaraIndex = 0;
        RunFormPaint();
        EXPECT_EQ(c.Want, MainState.MeigaraIndex) << int(c.Kind) << " " << c.QNo;
    }
}

TEST_F(PaintEntryTest, RedrawsTheLoadedIssueOrPaintsTheWidePage) {
    NowMeigaraNo = 1;
    RunFormPaint();
    EXPECT_EQ(1, Redraws);
    EXPECT_EQ(0, Services.Count("ShowMeigaraChart"));
    // A suppressed paint and the one-shot skip draw nothing.
    MainState.SuppressPaint = 1;
    RunFormPaint();
    // SuppressPaint is put back by hand, whereas ChildFormsClosing is cleared by the very paint it
    // skips.
    MainState.SuppressPaint = 0;
    MainState.ChildFormsClosing = true;
    RunFormPaint();
    EXPECT_FALSE(MainState.ChildFormsClosing);
    EXPECT_EQ(1, Redraws);

    Settings.DispMode = 4;
    MainState.ListMeigaraIndex = 0;
    RunFormPaint();
    // The grid's pass ran from the list's first issue.
    ASSERT_GE(MainState.BackHistoryPos, 1);
    EXPECT_EQ(1, MainState.BackHistory[MainState.BackHistoryPos]);
    EXPECT_EQ(4, MainState.PaintedDispMode);
}

TEST_F(PaintEntryTest, NoDataFolderAsksForTheSettings) {
    Settings.QpacDir = "";
    Messages.Answers = {TMsgAnswer::Cancel};
    RunFormPaint();
    EXPECT_EQ(1, Messages.BeepCount());
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("データ・フォルダーの指定がありません。\r\nパラメーター画面で登録しますか？", Messages.Texts()[0]);
    EXPECT_EQ(0, Services.Count("ParameterClick"));
    EXPECT_EQ(0, Redraws);

    Messages.Clear();
    // The two Ok answers go to the two questions, each leading to a ParameterClick; the third text
    // is a notice.
    Messages.Answers = {TMsgAnswer::Ok, TMsgAnswer::Ok};
    RunFormPaint();
    EXPECT_EQ(2, Services.Count("ParameterClick"));
    EXPECT_EQ(1, MainState.ParameterPage);
    const std::vector<std::string> texts = Messages.Texts();
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ("株価ファイルの指定がありません。\r\nパラメータ画面で登録しますか？", texts[1]);
    EXPECT_EQ("銘柄リストでデータ種別毎の銘柄を選んで下さい。", texts[2]);
    EXPECT_EQ(0, Redraws);
}

TEST_F(PaintEntryTest, RewindWidePageStepsBackOnePage) {
    Settings.DispMode = 4;
    // A page holds 4 x 2 = 8 issues. Position 3 is less than a page from the start, so the step
    // ends at 0 and not below it.
    Settings.WideMeigaraX = 4;
    Settings.WideMeigaraY = 2;
    MainState.MeigaraIndex = 9;
    Settings.SelectMeigara = 3;
    MainState.ChumokuPos = 3;
    MainState.SuppressPaint = 1;
    RewindWidePage();
    EXPECT_EQ(0, MainState.ChumokuPos);
    EXPECT_EQ(0, MainState.MeigaraIndex);
    EXPECT_EQ(0, MainState.SuppressPaint);

    MainState.MeigaraIndex = 9;
    // Selection 7 moves the bookmark position by the same page, 20 - 8 = 12, and leaves
    // MeigaraIndex alone.
    Settings.SelectMeigara = 7;
    MainState.BookMarkPos = 20;
    RewindWidePage();
    EXPECT_EQ(12, MainState.BookMarkPos);
    EXPECT_EQ(9, MainState.MeigaraIndex);

    Settings.SelectMeigara = 99;
    MainState.ListMeigaraIndex = 17;
    RewindWidePage();
    EXPECT_EQ(17, MainState.MeigaraIndex);

    // In display mode 8 no position is stepped back, yet the paint suppression still ends.
    Settings.DispMode = 8;
    MainState.BookMarkPos = 20;
    MainState.SuppressPaint = 1;
    RewindWidePage();
    EXPECT_EQ(20, MainState.BookMarkPos);
    EXPECT_EQ(0, MainState.SuppressPaint);
}

TEST_F(PaintEntryTest, ResetIssueChartStateForgetsThePreviousIssue) {
    MainState.ChartMsgRowUsed[2] = true;
    MainState.ChartMsgRowText[2] = "x";
    LineTable->Count = 5;
    MainState.MacroRunStatus = 3;
    MainState.MacroErrorLine[2] = 7;
    // Kinds 2 and 4 both start at 7, so a reset that cleared the whole array would show up at kind
    // 4.
    MainState.MacroErrorLine[4] = 7;
    MainState.PopupAutoOn = false;
    Settings.DispMode = 4;
    ResetIssueChartState();
    EXPECT_EQ(1, Services.Count("EndLineEdit"));
    EXPECT_FALSE(MainState.ChartMsgRowUsed[2]);
    EXPECT_TRUE(MainState.ChartMsgRowText[2].empty());
    EXPECT_EQ(0, LineTable->Count);
    EXPECT_EQ(0, MainState.MacroRunStatus);
    EXPECT_EQ(0, MainState.MacroErrorLine[2]);
    EXPECT_EQ(7, MainState.MacroErrorLine[4]);  // macro kinds 4 and 5 keep theirs
    EXPECT_TRUE(MainState.PopupAutoOn);
    EXPECT_FALSE(MainState.PageControlVisible);
}

TEST_F(PaintEntryTest, ShowMeigaraChartDrawsTheLoadedIssue) {
    NowMeigaraNo = 1;
    MainState.ShowLatest = true;
    Settings.RangeStartDno = 30;
    // Called directly here, so a real redraw is counted; the paint tests see it as a recorded
    // service call with Redraws still 0.
    ShowMeigaraChart();
    EXPECT_EQ(1, Redraws);
    EXPECT_EQ(1, Services.Count("EndLineEdit"));
    MainState.ChartPageActive = false;
    ShowMeigaraChart();
    EXPECT_EQ(1, Redraws);
}

TEST_F(PaintEntryTest, CommandCaptionIsTheTextFromItsEighthCharacter) {
    // The prefix "01:001:" takes seven characters, so the caption starts at the eighth; a text of
    // six characters has none and gives an empty string.
    EXPECT_EQ("現表示銘柄の登録", CommandCaption("01:001:現表示銘柄の登録"));
    EXPECT_EQ("", CommandCaption("01:001"));
}
