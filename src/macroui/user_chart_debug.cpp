// The editor window's check and debug run: the run buttons, pause and clear, breakpoints
// from the editor's popup, the variable tree, the editor hint over a clicked word and the
// DebugOut area's copy commands.
#include "core/sjis_text.h"
#include "macro/biml.h"
#include "macro/macro_slots.h"
#include "macro/macro_variables.h"
#include "macroui/af_edit.h"
#include "macroui/macro_debug_run.h"
#include "macroui/macro_debug_views.h"
#include "macroui/user_chart_form.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/user_chart_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Checks and runs the macro in the editor and shows what came of it. The run buttons hand rows,
// dates and break lines to PrepareEditorRun, and its plan goes to the interpreter; ShowRunResult
// then turns the returned status into a status display, tree nodes and a message. The lines of
// meBreak are the list of breakpoints and the coloured rows of SimJoken mirror it, so both must
// change together. DebugResultValid tells the hints whether a finished or paused run stands behind
// the values; CheckMacroBtnClick, btClearClick and BreakPoint2Click take it back.
QString Q(const std::string& text) { return ToQt(text); }

// The editor's rows as plain lines, without their line ends.
std::vector<std::string> PlainLines(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(FromQt(line));
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// A hint's text for the tool tip: lines joined by line feeds.
QString HintText(const std::string& text) {
    // A CR LF pair becomes a single line feed.
    std::string shown;
    for (char c : text)
        if (c != '\r') shown.push_back(c);
    return Q(shown);
}

// Builds the whole branch by recursion. Each child belongs to its parent item; the returned item
// has no owner until the caller puts it into a tree or under another item.
QTreeWidgetItem* TreeItemOf(const TVarTreeNode& node) {
    auto* item = new QTreeWidgetItem(QStringList(Q(node.Text)));
    for (const TVarTreeNode& child : node.Children) item->addChild(TreeItemOf(child));
    return item;
}

}  // namespace

// Blank rows stay in and the order is kept, so an index into the result is the same row number in
// SimJoken. The breakpoint commands rely on that when they look up the caret's row.
std::vector<std::string> TUserChartForm::EditorRowsWithoutBreaks() const {
    std::vector<std::string> rows;
    for (int r = 0; r < SimJoken->RowCount(); ++r) {
        std::string row = SimJoken->Rows(r);
        if (!row.empty() && row.back() == '\r') row.pop_back();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> TUserChartForm::BreakMemoLines() const { return PlainLines(meBreak->toPlainText()); }

void TUserChartForm::ShowEditorResult(const TEditorMessage& message) {
    // Without Shown, the message already on display stays.
    if (message.Shown) ShowEditorMessage(message.Color, message.Line, message.Text);
}

void TUserChartForm::btCheckClick() {
    if (Interpreter == nullptr) return;
    // A run in progress or paused keeps its compiled macro.
    if (Interpreter->Status() != TBaseBiML::rsIdle) {
        WarningBeep();
        return;
    }
    UserChartError->clear();
    try {
        // The check reads the text on screen, whether or not it has been written to the slot.
        ShowEditorResult(CheckEditorMacro(*Interpreter, EditorRowsWithoutBreaks(), FirstCheckedSlot()));
    } catch (...) {
    }
}

// Serves Run, Step, ReRun and Exec alike; sender tells the called functions which it was. The
// editor's text is saved, a plan is made from the window's fields, and the interpreter works
// inside this call until it hands back a status. A paused interpreter passes the guard, unlike in
// btCheckClick.
void TUserChartForm::CheckMacroBtnClick(TEditorRunSender sender) {
    if (Interpreter == nullptr) return;
    // The window serves its events while a macro runs: no second run starts inside it.
    if (runActive_ || Interpreter->Status() == TBaseBiML::rsRunning) {
        WarningBeep();
        return;
    }
    try {
        // Values of the previous run must not serve the hints while a new one is prepared;
        // ShowRunResult sets the flag again.
        UserChartState.DebugResultValid = false;
        pnStatus->clear();
        UserChartError->clear();
        MainState.MacroDebugOn = true;
        if (!CurFile.empty()) WriteMacroSlot(CurFile, SimJoken->Text());
        UserChartError->clear();

        TEditorRunInput input;
        input.Rows = EditorRowsWithoutBreaks();
        input.CheckedSlot = FirstCheckedSlot();
        input.CalcPriodMonths = CalcPriod->value();
        input.StartDnoText = FromQt(mtStartDno->text());
        input.EndDnoText = FromQt(mtEndDno->text());
        input.BreakLines = BreakMemoLines();
        TEditorRunPlan plan;
        PrepareEditorRun(sender, input, plan);
        // The plan's date texts go back into the fields before Ready is tested, so they show even
        // when no run follows.
        mtStartDno->setText(Q(plan.StartDnoText));
        mtEndDno->setText(Q(plan.EndDnoText));
        ShowEditorResult(plan.Message);
        if (!plan.Ready) return;
        // Kept in members because the result message needs them after the run, and
        // UserCanvasReRunClick has no plan of its own.
        runWrapped_ = plan.Wrapped;
        runFunctionLine_ = plan.FunctionLine;

        VarTree->clear();
        DebugOut->clear();
        mePrint->clear();
        BiML1StatusChange(1);
        // The flag covers the call itself: events served during the run can reach this handler
        // again, and the guard above then turns them away. It has to be cleared on the normal and
        // on the exception path, or no further run could start.
        runActive_ = true;
        const uint8_t status = RunPreparedMacro(*Interpreter, sender, plan);
        runActive_ = false;
        ShowRunResult(status);
    } catch (...) {
        runActive_ = false;
        // An exception can leave the interpreter paused, so the display follows its real status: 2
        // for paused, otherwise 0.
        BiML1StatusChange(Interpreter->Status() == TBaseBiML::rsPaused ? 2 : 0);
    }
}

// Repeats the run on the user canvas without saving the text, reading the fields or making a plan.
void TUserChartForm::UserCanvasReRunClick() {
    if (Interpreter == nullptr) return;
    if (runActive_ || Interpreter->Status() == TBaseBiML::rsRunning) {
        WarningBeep();
        return;
    }
    try {
        VarTree->clear();
        DebugOut->clear();
        mePrint->clear();
        BiML1StatusChange(1);
        runActive_ = true;
        const uint8_t status = RerunOnUserCanvas(*Interpreter);
        runActive_ = false;
        ShowRunResult(status);
    } catch (...) {
        runActive_ = false;
        BiML1StatusChange(0);
    }
}

// An idle status means the run is over, and the tree lists the condition lines; a paused one leads
// to the variables. Another status leaves the tree and the flag untouched, but the message and
// AfterEditorRun follow in each case.
void TUserChartForm::ShowRunResult(uint8_t status) {
    if (status == TBaseBiML::rsIdle) {
        UserChartState.DebugResultValid = true;
        BiML1StatusChange(0);
        // Painting is held back while the tree is refilled, which avoids repaints for single
        // nodes.
        VarTree->setUpdatesEnabled(false);
        VarTree->clear();
        FillConditionNodes();
        VarTree->expandAll();
        VarTree->setUpdatesEnabled(true);
    } else if (status == TBaseBiML::rsPaused) {
        UserChartState.DebugResultValid = true;
        BiML1StatusChange(2);
        FillVariableTree();
    }
    ShowEditorResult(EditorRunResultMessage(*Interpreter, status, runWrapped_, runFunctionLine_));
    AfterEditorRun();
}

void TUserChartForm::btPauseClick() {
    if (Interpreter == nullptr) return;
    Interpreter->Pause();
    // A running macro stops before its next statement; the run's return then shows it.
    if (Interpreter->Status() != TBaseBiML::rsRunning) BiML1StatusChange(2);
}

void TUserChartForm::btClearClick() {
    UserChartState.DebugResultValid = false;
    if (Interpreter != nullptr) Interpreter->Abort();
    DebugOut->clear();
    meStatus->clear();
    mePrint->clear();
    pnStatus->clear();
    QPalette p = pnStatus->palette();
    // The window's own button colour replaces whatever colour the status label had.
    p.setColor(QPalette::Window, palette().color(QPalette::Button));
    pnStatus->setPalette(p);
    VarTree->clear();
    // Must come before meBreak is cleared, as the rows to unmark are read from its lines.
    UnmarkBreakRows();
    SimJoken->Paint();
    {
        // Without the blocker, clear() would call meBreakChange, which recolours and repaints the
        // whole text once more.
        const QSignalBlocker block(meBreak);
        meBreak->clear();
    }
    mtStartDno->clear();
    mtEndDno->clear();
    UserChartError->clear();
}

void TUserChartForm::ClearDebugDisplays() { btClearClick(); }

void TUserChartForm::UnmarkBreakRows() {
    for (int32_t row : BreakpointRows(BreakMemoLines(), SimJoken->RowCount()))
        SimJoken->RowAttr(row).BackColor = static_cast<int32_t>(Settings.MacroBackColor);
}

void TUserChartForm::BreakPoint1Click() {
    const int row = SimJoken->CaretPos.Row;
    const std::vector<std::string> rows = EditorRowsWithoutBreaks();
    const std::vector<int32_t> marked = BreakpointRows(BreakMemoLines(), SimJoken->RowCount());
    // Rows outside the text, blank rows and rows already marked are refused with a beep.
    if (row < 0 || row >= static_cast<int>(rows.size()) || TrimBlanks(rows[static_cast<size_t>(row)]).empty() ||
        std::find(marked.begin(), marked.end(), row) != marked.end()) {
        WarningBeep();
        return;
    }
    {
        const QSignalBlocker block(meBreak);
        // The memo counts from 1: caret row 4 is written as 5.
        meBreak->appendPlainText(QString::number(row + 1));
    }
    SimJoken->RowAttr(row).BackColor = static_cast<int32_t>(BreakRowColor);
    SimJoken->Paint();
}

void TUserChartForm::BreakPoint3Click() {
    const int row = SimJoken->CaretPos.Row;
    const std::vector<std::string> rows = EditorRowsWithoutBreaks();
    if (row < 0 || row >= static_cast<int>(rows.size()) || TrimBlanks(rows[static_cast<size_t>(row)]).empty()) {
        WarningBeep();
        return;
    }
    QStringList kept;
    // Each line is read by itself and dropped only if it means just this row. A row listed twice
    // therefore loses both lines, while lines for other rows keep their text and order.
    for (const std::string& line : BreakMemoLines())
        if (BreakpointRows({line}, SimJoken->RowCount()) != std::vector<int32_t>{row}) kept.append(Q(line));
    {
        const QSignalBlocker block(meBreak);
        meBreak->setPlainText(kept.join(QLatin1Char('\n')));
    }
    SimJoken->RowAttr(row).BackColor = static_cast<int32_t>(Settings.MacroBackColor);
    SimJoken->Paint();
}

void TUserChartForm::BreakPoint2Click() {
    UnmarkBreakRows();
    SimJoken->Paint();
    {
        const QSignalBlocker block(meBreak);
        meBreak->clear();
    }
    UserChartState.DebugResultValid = false;
}

// An edit in the memo may have removed or altered a line, and the old list is gone by then. The
// colours are therefore rebuilt from scratch: each row is set plain, then the listed ones are
// marked.
void TUserChartForm::meBreakChange() {
    for (int r = 0; r < SimJoken->RowCount(); ++r)
        SimJoken->RowAttr(r).BackColor = static_cast<int32_t>(Settings.MacroBackColor);
    for (int32_t row : BreakpointRows(BreakMemoLines(), SimJoken->RowCount()))
        SimJoken->RowAttr(row).BackColor = static_cast<int32_t>(BreakRowColor);
    SimJoken->Paint();
}

// ---------------------------------------------------------------------------------------
// The variable tree

void TUserChartForm::FillVariableTree() {
    if (MacroDebugPage->currentWidget() != tbVar) {
        MacroDebugPage->setCurrentWidget(tbVar);
        return;
    }
    // Variables are read only from a paused interpreter.
    if (Interpreter == nullptr || Interpreter->Status() != TBaseBiML::rsPaused) return;
    VarTree->setUpdatesEnabled(false);
    try {
        VarTree->clear();
        for (const TVarTreeNode& node : VariableTreeNodes(*Interpreter, ArrayNum->value()))
            VarTree->addTopLevelItem(TreeItemOf(node));
    } catch (...) {
    }
    // Stands after the catch, so painting comes back even when reading a variable failed.
    VarTree->setUpdatesEnabled(true);
}

// Adds to the tree without emptying it; ShowRunResult clears it beforehand.
void TUserChartForm::FillConditionNodes() {
    for (const std::string& line : ConditionNodeTexts())
        VarTree->addTopLevelItem(new QTreeWidgetItem(QStringList(Q(line))));
}

// A null parent puts the node at the top level. Either way the new item gets an owner.
void TUserChartForm::AddVariableNode(QTreeWidgetItem* parent, const std::string& name, TVariable& variable) {
    try {
        QTreeWidgetItem* item = TreeItemOf(VariableNode(name, variable, ArrayNum->value()));
        if (parent != nullptr) parent->addChild(item);
        else VarTree->addTopLevelItem(item);
    } catch (...) {
    }
}

void TUserChartForm::ArrayNumKeyPress() {
    // Rebuilds the nodes with the new ArrayNum value; when nothing is paused, the nodes already
    // there are only expanded.
    FillVariableTree();
    VarTree->expandAll();
}

void TUserChartForm::ArrayNumChange() { Settings.MacroArrayNum = ArrayNum->value(); }

// ---------------------------------------------------------------------------------------
// The editor hint and DebugOut

void TUserChartForm::SimJokenMouseDown(int x, int y) {
    // Cleared at the start, so the early returns below leave no hint from the previous click.
    SimJoken->setToolTip(QString());
    try {
        const int row = SimJoken->CaretPos.Row;
        if (row < 0 || row >= SimJoken->RowCount()) return;
        const std::string& text = SimJoken->Rows(row);
        if (TrimBlanks(text).empty()) return;
        // x and y only place the anchor. The word is taken from the caret, which must already
        // stand at the click.
        HintAnchor = QPoint(x + 20, y - 20);
        const std::string word = HintWordAt(text, SimJoken->CaretToByteIndex(SimJoken->CaretPos));
        const TEditorHint hint = EditorHintFor(word, DispHint->isChecked(), UserChartState.DebugResultValid,
                                               Interpreter, ArrayNum->value());
        EditorHintsOn = hint.On;
        SimJoken->setToolTip(hint.On ? HintText(hint.Text) : QString());
    } catch (...) {
        SimJoken->setToolTip(QString());
    }
}

void TUserChartForm::Copy1Click() {
    // copy() does nothing without a selection; after clear() the clipboard is then empty rather
    // than holding older text.
    QApplication::clipboard()->clear();
    DebugOut->copy();
}

void TUserChartForm::SelectAllClick() { DebugOut->selectAll(); }

void TUserChartForm::mmCopyDebugOutClick() {
    QApplication::clipboard()->clear();
    DebugOut->selectAll();
    DebugOut->copy();
}
