// The macro editor's check and debug run, driven through its buttons: a breakpoint in a
// macro function with the loop wrap, re-run to a run-time error and run afresh; check and
// run messages, the watch list a check must not touch, a missing slot; breakpoints from
// the popup, by hand and cleared; the variable tree and hint over a paused run; the run
// buttons while a macro runs; Exec without the user canvas.
#include "editor_window_fixture.h"

#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "macro/macro_value.h"
#include "macro/macro_variables.h"
#include "macroui/macro_debug_run.h"
#include "macroui/macro_debug_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// "/" by zero leaves its left side as it was; "mod" by zero is the run-time error.
const std::vector<std::string> kDivisionMacro = {
    "var a;", "begin", "a:=1;", "a:=f(0);", "end;", "", "function f(x);", "begin", "  result:=1 mod x;", "end;",
};

QColor Rgb(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

class MacroDebugTest : public EditorWindowTest {
protected:
    void Caret(int row) { Form->SimJoken->SetCaretPos(TEditPos{0, row}); }
    std::string TopItem(int i) const { return FromQt(Form->VarTree->topLevelItem(i)->text(0)); }
    // The colour painted in the empty part of a row, right of its text.
    QColor RowPixel(int row) {
        TAFEdit& e = *Form->SimJoken;
        const QImage image = e.viewport()->grab().toImage();
        const int y = (row - e.TopRow) * e.RowHeight + e.TextRect.Top + e.RowHeight / 2;
        return image.pixelColor(e.TextRect.Left + e.CellWidth * 30, y);
    }
};

TEST_F(MacroDebugTest, BreakpointInAFunctionThenErrorThenRunAfresh) {
    OpenWith(kDivisionMacro);
    Caret(8);
    Form->BreakPoint1Click();
    EXPECT_EQ(Form->meBreak->toPlainText(), QStringLiteral("9"));
    EXPECT_EQ(Form->SimJoken->RowAttr(8).BackColor, static_cast<int32_t>(BreakRowColor));
    EXPECT_EQ(RowPixel(8), Rgb(BreakRowColor));
    EXPECT_EQ(RowPixel(7), Rgb(0xFFFFFF));

    Form->btRun->click();
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsPaused);
    EXPECT_EQ(biml_.ErrorLine(), 10);  // the run line after the loop wrap
    EXPECT_EQ(Message(), " 9行目 ブレイクポイントで停止中...");
    EXPECT_EQ(MessageColor(), QColor(Qt::blue));
    EXPECT_EQ(Status(), "中断中...");
    EXPECT_EQ(Form->pnStatus->palette().color(QPalette::Window), QColor(Qt::yellow));
    ASSERT_GT(Form->VarTree->topLevelItemCount(), 0);
    EXPECT_EQ(TopItem(0), "＜変数ﾃﾞｰﾀ＞");
    EXPECT_TRUE(UserChartState.DebugResultValid);
    EXPECT_EQ(FromQt(Form->mtStartDno->text()), " 1");
    EXPECT_EQ(FromQt(Form->mtEndDno->text()), " 60");

    Form->btReRun->click();
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsPaused);
    EXPECT_EQ(Message().rfind(" 9行目 実行エラー: ", 0), 0u) << Message();
    EXPECT_EQ(MessageColor(), QColor(0x80, 0, 0));
    EXPECT_EQ(Status(), "エラー停止");

    // Run on a paused macro ends it and starts from the top: the breakpoint again.
    Form->btRun->click();
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsPaused);
    EXPECT_EQ(Message(), " 9行目 ブレイクポイントで停止中...");
    EXPECT_EQ(Status(), "中断中...");
}

TEST_F(MacroDebugTest, CheckAndRunMessages) {
    MeigaraList->Rec[1].Code = 1301;
    SetChumokuFlag(1, 1);
    OpenWith({"ClearChumoku:=A;", "var a;", "begin", "a:=1;", "end;"});
    Form->btCheck->click();
    EXPECT_EQ(Message(), " 構文エラーはありません。");
    EXPECT_EQ(MessageColor(), QColor(Qt::blue));
    // The check-only checker leaves the watch list as it was.
    EXPECT_NE(MeigaraList->Rec[1].ChumokuFlags & 1, 0);

    Form->SimJoken->SetText("var a;\r\nbegin\r\na:=;\r\nend;\r\n");
    Form->btCheck->click();
    EXPECT_EQ(Message().rfind(" 3行目 構文エラー: ", 0), 0u) << Message();
    EXPECT_EQ(MessageColor(), QColor(Qt::red));

    Form->SimJoken->SetText("var a;\r\nbegin\r\na:=1;\r\nend;\r\n");
    Form->btRun->click();
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsIdle);
    EXPECT_EQ(Message(), " エラーはありません。");
    EXPECT_EQ(Status(), "Idel");
    // An ended run shows its conditions only.
    EXPECT_EQ(TopItem(0), "＜実行条件＞");
    EXPECT_EQ(TopItem(1), "StartDno= 1");

    // No slot box: the slot is written and the state reset all the same, then the beep.
    Form->chk[1]->setChecked(false);
    Messages.Clear();
    Form->btRun->click();
    EXPECT_EQ(Messages.BeepCount(), 1);
    ASSERT_EQ(Messages.Texts().size(), 1u);
    EXPECT_EQ(Messages.Texts()[0], "実行するマクロを選んでください。");
}

TEST_F(MacroDebugTest, BreakpointsFromThePopupByHandAndCleared) {
    OpenWith(kDivisionMacro);
    Caret(2);
    Form->BreakPoint1Click();
    Caret(3);
    Form->BreakPoint1Click();
    Messages.Clear();
    Form->BreakPoint1Click();  // already there
    Caret(5);
    Form->BreakPoint1Click();  // a blank row
    EXPECT_EQ(Messages.BeepCount(), 2);
    EXPECT_EQ(Form->meBreak->toPlainText(), QStringLiteral("3\n4"));
    Caret(2);
    Form->BreakPoint3Click();
    EXPECT_EQ(Form->meBreak->toPlainText(), QStringLiteral("4"));
    EXPECT_EQ(Form->SimJoken->RowAttr(2).BackColor, 0xFFFFFF);

    Caret(2);
    Form->BreakPoint1Click();
    Form->btRun->click();
    Form->btClear->click();
    for (int row : {2, 3}) EXPECT_EQ(Form->SimJoken->RowAttr(row).BackColor, 0xFFFFFF) << row;
    EXPECT_EQ(RowPixel(3), Rgb(0xFFFFFF));
    EXPECT_TRUE(Form->meBreak->toPlainText().isEmpty());
    EXPECT_EQ(Form->VarTree->topLevelItemCount(), 0);
    EXPECT_FALSE(UserChartState.DebugResultValid);
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsIdle);

    // By hand: only numbers of existing rows mark one.
    Form->SimJoken->SelArea.CollapseSel();
    Form->meBreak->setPlainText(QStringLiteral("0\nx\n99\n3"));
    for (int row = 0; row < Form->SimJoken->RowCount(); ++row)
        EXPECT_EQ(Form->SimJoken->RowAttr(row).BackColor, row == 2 ? static_cast<int32_t>(BreakRowColor) : 0xFFFFFF)
            << row;
    EXPECT_EQ(RowPixel(2), Rgb(BreakRowColor));
    Form->BreakPoint2Click();
    EXPECT_EQ(Form->SimJoken->RowAttr(2).BackColor, 0xFFFFFF);
}

TEST(MacroDebugRunLogic, BreakpointLinesFollowTheLoopWrap) {
    const std::vector<std::string> memo = {"0", "x", "", "3", "9", " 12 "};
    // No wrap: as written; a wrap without functions: one down; below FUNCTION (index 6): two.
    EXPECT_EQ(BreakpointRunLines(memo, false, 0).Lines, (std::vector<std::string>{"2", "8", "11"}));
    EXPECT_EQ(BreakpointRunLines(memo, true, 0).Lines, (std::vector<std::string>{"3", "9", "12"}));
    EXPECT_EQ(BreakpointRunLines(memo, true, 6).Lines, (std::vector<std::string>{"3", "10", "13"}));
    EXPECT_EQ(BreakpointRows(memo, 10), (std::vector<int32_t>{2, 8}));
}

TEST_F(MacroDebugTest, VariableTreeAndHintOfAPausedRun) {
    OpenWith({"var arr, s, i;", "begin", "for i:=0 to 29 do arr[i]:=i*2;", "s:='';",
              "for i:=1 to 200 do s:=s+'x';", "i:=7;", "end;"});
    Form->ArrayNum->setValue(10);
    Caret(5);
    Form->BreakPoint1Click();
    Form->btRun->click();
    ASSERT_EQ(biml_.Status(), TBaseBiML::rsPaused);

    QTreeWidgetItem* arr = nullptr;
    QTreeWidgetItem* s = nullptr;
    for (int i = 0; i < Form->VarTree->topLevelItemCount(); ++i) {
        const std::string text = TopItem(i);
        // The run's text is upper-cased, and so are its names.
        if (text.rfind("ARR = ", 0) == 0) arr = Form->VarTree->topLevelItem(i);
        if (text.rfind("S = ", 0) == 0) s = Form->VarTree->topLevelItem(i);
    }
    ASSERT_NE(arr, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FromQt(arr->text(0)), "ARR = <Array(30)>");
    ASSERT_EQ(arr->childCount(), 10);
    EXPECT_EQ(FromQt(arr->child(0)->text(0)), "ARR[0] = 0");
    EXPECT_EQ(FromQt(arr->child(9)->text(0)), "ARR[9] = 18");
    const std::string quoted = biml_.QuoteString(std::string(200, 'X'));
    EXPECT_EQ(FromQt(s->text(0)), "S = " + quoted.substr(0, 128) + "...\"");

    // The hint over the array's name lists its last ten elements.
    Form->SimJoken->SetCaretPos(TEditPos{19, 2});
    Form->SimJokenMouseDown(10, 40);
    const std::string hint = FromQt(Form->SimJoken->toolTip());
    EXPECT_EQ(hint.rfind("1次元配列 : 要素数 = 30\nARR[20] = 40\n", 0), 0u) << hint;
    EXPECT_NE(hint.find("ARR[29] = 58"), std::string::npos);
    EXPECT_EQ(hint.find("ARR[19]"), std::string::npos);
    EXPECT_EQ(Form->HintAnchor, QPoint(30, 20));

    // Enter in the element count lists more, and the setting follows the box.
    Form->ArrayNum->setValue(0);
    Form->ArrayNumKeyPress();
    EXPECT_EQ(Settings.MacroArrayNum, 0);
    for (int i = 0; i < Form->VarTree->topLevelItemCount(); ++i) {
        if (TopItem(i).rfind("ARR = ", 0) == 0) EXPECT_EQ(Form->VarTree->topLevelItem(i)->childCount(), 0);
    }

    // After Clear the values are no longer offered.
    Form->btClear->click();
    Form->SimJokenMouseDown(10, 40);
    EXPECT_TRUE(Form->SimJoken->toolTip().isEmpty());
}

TEST(MacroDebugViewLogic, HintWordsAndKeywordHints) {
    struct TCase {
        const char* Row;
        int Column;
        const char* Word;
    };
    const TCase cases[] = {
        {"a:=abc+12;\r", 3, "abc"},  // just before the word
        {"a:=abc+12;\r", 6, "abc"},  // just after it
        {"a:=abc+12;\r", 9, "2"},    // the step left does not pass digits
        {"a:=abc+12;\r", 7, "12"},
        {"a := b;\r", 3, ""},        // between two separators
        {"ab\r", 2, ""},             // at the line break
        {"ab\r", 0, ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(HintWordAt(c.Row, c.Column), c.Word) << c.Row << " " << c.Column;

    EXPECT_EQ(EditorHintFor("12", true, false, nullptr, 10).Text, "< 12 >");
    const TEditorHint abs = EditorHintFor("ABS", true, false, nullptr, 10);
    EXPECT_TRUE(abs.On);
    EXPECT_EQ(abs.Text, "Abs = 数値の絶対値を返します。 (ex. a := Abs(x);)");
    EXPECT_FALSE(EditorHintFor("abs", false, true, nullptr, 10).On);
    EXPECT_FALSE(EditorHintFor("zzq", true, false, nullptr, 10).On);
}

// While a macro runs, the window serves its events: the probe presses buttons meanwhile.
TUserChartForm* ProbeForm = nullptr;
std::vector<bool> ProbeStates;
void Probe(TBaseBiML*, TArgs*, TValue* result) {
    TUserChartForm& f = *ProbeForm;
    for (QPushButton* b : {f.btCheck, f.btRun, f.btStep, f.btReRun, f.btExec, f.btPause, f.btAbort, f.btClear})
        ProbeStates.push_back(b->isEnabled());
    f.CheckMacroBtnClick(TEditorRunSender::Run);  // refused
    f.btPauseClick();                              // asks the run to stop
    result->SetNumber(1);
}

TEST_F(MacroDebugTest, RunButtonsWhileAMacroRuns) {
    biml_.AddFunction("Probe", Probe);
    ProbeForm = Form.get();
    ProbeStates.clear();
    OpenWith({"DnoLoop:=off;", "var a;", "begin", "a:=Probe;", "a:=2;", "end;"});
    Messages.Clear();
    Form->btRun->click();
    EXPECT_EQ(ProbeStates, (std::vector<bool>{false, false, false, false, false, true, true, true}));
    EXPECT_EQ(Messages.BeepCount(), 1);
    // The pause took effect at the next statement.
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsPaused);
    EXPECT_EQ(Message(), " 5行目 ブレイクポイントで停止中...");
    for (QPushButton* b : {Form->btRun, Form->btStep, Form->btReRun, Form->btExec}) EXPECT_TRUE(b->isEnabled());
    Form->btReRun->click();
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsIdle);
    EXPECT_EQ(Message(), " エラーはありません。");
    ProbeForm = nullptr;
}

TEST_F(MacroDebugTest, StepStopsAtEachStatementAndExecRedrawsTheChart) {
    OpenWith({"var a;", "begin", "a:=1;", "a:=2;", "end;"});
    Form->btStep->click();
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsPaused);
    const std::string first = Message();
    Form->btStep->click();
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsPaused);
    EXPECT_NE(Message(), first);

    Form->btClear->click();
    Services.Clear();
    Form->btExec->click();
    EXPECT_EQ(Services.Count("ShowMeigaraChart"), 1);
    EXPECT_EQ(biml_.Status(), TBaseBiML::rsIdle);
    EXPECT_EQ(Message(), "");
}

TEST_F(MacroDebugTest, DebugOutIsCopiedWhole) {
    OpenWith({"begin", "end;"});
    Form->DebugOut->setPlainText(QStringLiteral("line 1\nline 2"));
    Form->mmCopyDebugOutClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line 1\nline 2"));
}

}  // namespace
