// The editor window's insertions at the caret (keyword completion, execution conditions),
// its saving and loading of macro files under other names, and the placement of hints.
#include "controls/dialog_runner.h"
#include "data/data_paths.h"
#include "macro/macro_slots.h"
#include "macroui/af_edit.h"
#include "macroui/jikko_joken_form.h"
#include "macroui/macro_editor_logic.h"
#include "macroui/macro_keywords.h"
#include "macroui/user_chart_code_form.h"
#include "macroui/user_chart_form.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/user_chart_state.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QToolTip>

#include <filesystem>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

// A row's text without its line end, and the line end.
std::string BodyOf(const std::string& row) {
    // The empty test must come first, since back() is undefined on an empty string. Just one
    // trailing '\r' is removed, and a row without one comes back whole.
    return !row.empty() && row.back() == '\r' ? row.substr(0, row.size() - 1) : row;
}

// The error_code overload makes a failed lookup answer false instead of throwing; a directory
// answers false too.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(path), ec);
}

TFileRequest MacroFileRequest(bool save, int32_t kind, const std::string& name) {
    TFileRequest request;
    request.Save = save;
    request.Caption = Q(save ? "名前を付けて保存" : "マクロファイルを開く");
    const std::string folder = Settings.MacroDir.Str();
    request.Folder = ToQt(name.empty() ? folder : JoinPath(folder, name));
    request.Filter = ToQt(MacroFileFilter(kind));
    return request;
}

}  // namespace

// Needed when the caret stands right of the row's last character. With "abc\r" and the caret in
// column 6, end is 3, so 6 - 1 - 3 = 2 blanks go before the '\r' and the caret lands in column 5,
// the new row end. In column 4 no blank is added and the caret moves to 3. Widths are display
// columns, not bytes, hence DispColOf.
void TUserChartForm::StepBackBeyondRowEnd() {
    const int row = SimJoken->CaretPos.Row;
    if (row < 0 || row >= SimJoken->RowCount()) return;
    const std::string& text = SimJoken->Rows(row);
    const std::string body = BodyOf(text);
    const int end = SimJoken->DispColOf(static_cast<int>(body.size()), row);
    const int col = SimJoken->CaretPos.Col;
    if (col <= end) return;
    // Blanks up to one column short of the caret, which then stands at the row's end.
    const std::string padded = body + std::string(static_cast<std::size_t>(std::max(0, col - 1 - end)), ' ') +
                               text.substr(body.size());
    SimJoken->ReplaceRowAsStep(row, padded);
    SimJoken->SetCaretPos(TEditPos{col - 1, row});
}

// Opens the keyword list at the row matching the prefix and, with fromCaret, puts the chosen
// keyword into the caret row. Without fromCaret the list is positioned by letter and the text
// stays as it was. A row with no text besides its line end is left alone, and no list opens.
void TUserChartForm::InsertCompletion(const std::string& letter, bool fromCaret) {
    const int row = SimJoken->CaretPos.Row;
    if (row < 0 || row >= SimJoken->RowCount()) return;
    const std::string text = SimJoken->Rows(row);
    const std::string body = BodyOf(text);
    if (body.empty()) return;
    // The clamp to 0..body.size() keeps substr from throwing and leaves the '\r' to the right of
    // the insertion.
    const std::size_t caret =
        std::min(body.size(), static_cast<std::size_t>(std::max(0, SimJoken->CaretToByteIndex(SimJoken->CaretPos))));
    const std::string left = body.substr(0, caret);
    const std::string prefix = fromCaret && SimJoken->CaretPos.Col > 0 ? CompletionPrefix(left) : letter;
    CompletionTopRow = prefix.empty() ? 0 : CompletionTopRowFor(prefix);
    {
        TUserChartCodeForm form(CompletionTopRow, CompletionResult, this);
        RunModal(form);
    }
    const std::string keyword = CompletionResult;
    if (keyword.empty() || !fromCaret) {
        SimJoken->Paint();
        return;
    }
    // With a prefix, the last character before the caret is replaced by the keyword; without one,
    // the keyword goes in at the caret. For "x=c\r" with the caret after c and at = 2, "Close"
    // gives "x=Close\r".
    const std::size_t at = prefix.empty() ? caret : LastCharStart(left);
    SimJoken->ReplaceRowAsStep(row, text.substr(0, at) + keyword + text.substr(caret));
    // Runs after the replacement because DispColOf measures the new row; at + keyword.size() is a
    // byte index and must become a display column.
    SimJoken->SetCaretPos(TEditPos{SimJoken->DispColOf(static_cast<int>(at + keyword.size()), row), row});
    SimJoken->Paint();
}

// The step back comes first, as InsertCompletion cuts a caret beyond the text to the row's end. It
// also fills an empty row: from column 3 it leaves two blanks and the caret in column 2, so the
// insertion isn't refused.
void TUserChartForm::mnInsertMacroFunctionClick() {
    StepBackBeyondRowEnd();
    InsertCompletion(std::string(), true);
}

void TUserChartForm::mnInsertJikkoJokenClick() {
    {
        TUserChartJikkojokenForm form(this);
        RunModal(form);
    }
    // Each line goes above the caret row, which moves down with it.
    for (const std::string& line : JikkoJokenLines(UserChartState.InsertFlags))
        SimJoken->InsertLine(std::max(0, SimJoken->CaretPos.Row), line + "\r");
    SimJoken->UpdateScrollBars();
    SimJoken->Paint();
}

// Both callers ignore the result: the chosen file is used either way, and only the folder offered
// by the next file dialog depends on it.
bool TUserChartForm::ChooseMacroFolder(const std::string& file) {
    std::string folder;
    // A folder longer than the stored field keeps the previous one.
    if (!MacroFolderOf(file, folder)) return false;
    Settings.MacroDir = folder;
    return true;
}

void TUserChartForm::UserChartSaveBtnClick() {
    if (SimJoken->RowCount() <= 1) {
        ShowMessage("保存マクロが空です。");
        return;
    }
    const int32_t kind = MainState.MacroKind;
    if (kind < 1 || kind > 5) return;
    std::vector<std::string> rows;
    for (int r = 0; r < SimJoken->RowCount(); ++r) rows.push_back(SimJoken->Rows(r));
    const std::string file = ChooseFile(MacroFileRequest(true, kind, ProposedMacroName(rows)));
    if (file.empty()) return;
    ChooseMacroFolder(file);
    // The extension is settled before the existence test, so the overwrite question concerns the
    // very file that is written.
    const std::string target = MacroFileWithKindExt(file, kind);
    if (FileExists(target) && !AskOkCancel("同名のファイルがあります。\r\n上書きしてもいいですか？")) return;
    if (!WriteMacroSlot(target, SimJoken->Text())) ShowMessage("保存できませんでした。");
}

void TUserChartForm::UserChartLoadBtnClick() {
    const int32_t kind = MainState.MacroKind;
    if (kind < 1 || kind > 5) return;
    const std::string file = ChooseFile(MacroFileRequest(false, kind, std::string()));
    if (file.empty()) return;
    ChooseMacroFolder(file);
    try {
        // The question is asked only when the editor holds more than one row. Declining it keeps
        // the text, yet the slot state is still refreshed and the debugger's displays are emptied.
        if (FileExists(file) &&
            (SimJoken->RowCount() <= 1 || AskOkCancel("現在編集中のマクロは消去されます。\r\nいいですか？"))) {
            SimJoken->LoadFromFile(file, 4);
            // The slot takes the loaded text at once.
            const std::string slotPath = CurrentSlotPath();
            if (!slotPath.empty() && !WriteMacroSlot(slotPath, SimJoken->Text()))
                ShowMessage("読み込みエラーがありました。");
        }
        CurFile = CurrentSlotPath();
        UserChartState.CurSlot = FirstCheckedSlot();
    } catch (...) {
        ShowMessage("読み込みエラーがありました。");
    }
    ClearDebugDisplays();
}

// Hints of other widgets are centred horizontally, 50 pixels above the lower edge; for a widget 24
// high that is y = -26, above the widget itself.
QPoint TUserChartForm::HintPosition(QWidget* widget) const {
    if (widget == SimJoken || widget == SimJoken->viewport()) return SimJoken->mapToGlobal(HintAnchor);
    return widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() - 50));
}

// Returning true ends the event here; false or the base class call lets the watched widget handle
// it as usual.
bool TUserChartForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const QString text = widget->toolTip();
        if (text.isEmpty()) return false;
        // A hint with this text silences the editor's own hints until a tooltip of another widget
        // outside the editor switches them on again.
        if (text.contains(Q("編集画面へ転記"))) {
            EditorHintsOn = false;
            return false;
        }
        const bool editor = widget == SimJoken || widget == SimJoken->viewport();
        if (editor && !EditorHintsOn) return true;
        if (!editor) EditorHintsOn = true;
        QToolTip::showText(HintPosition(widget), text, widget);
        return true;
    }
    if (watched == BackTestCode && event->type() == QEvent::FocusIn) BackTestCodeEnter();
    if (watched == SimJoken->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The press arrives in viewport coordinates, while HintPosition maps HintAnchor from the
        // editor control, so it is converted first. A click at (100, 40) there puts the anchor at
        // (120, 20).
        const QPoint at = SimJoken->viewport()->mapTo(SimJoken, static_cast<QMouseEvent*>(event)->position().toPoint());
        HintAnchor = at + QPoint(20, -20);
        // The hint looks at the word under the caret, which the control moves to the click.
        QTimer::singleShot(0, this, [this, at] { SimJokenMouseDown(at.x(), at.y()); });
    }
    if (watched == SimJoken->viewport() && event->type() == QEvent::Wheel) {
        SimJokenMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    if (watched == SimJoken && event->type() == QEvent::FocusOut) SimJokenExit();
    return QDialog::eventFilter(watched, event);
}
