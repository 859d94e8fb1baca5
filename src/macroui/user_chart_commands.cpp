// The editor window's commands around the text: find, find next and replace, the two
// template macros, deleting all, the indicator settings, the manual, and the editor's
// caret, wheel and focus events.
#include "controls/dialog_runner.h"
#include "core/sjis_text.h"
#include "controls/sisu_form.h"
#include "data/data_paths.h"
#include "macro/macro_slots.h"
#include "macroui/af_edit.h"
#include "macroui/editor_find_replace.h"
#include "macroui/find_replace_form.h"
#include "macroui/sample_macros.h"
#include "macroui/user_chart_form.h"
#include "platform/html_help.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// Handles what the editor window does around the text in SimJoken. FindState carries the search
// words and options from the modal find dialog to the search and replace methods, and FindRow and
// FindCol remember where the next search starts. Searching works in bytes on plain copies of the
// rows, while the caret and the selection count display columns, so positions are converted each
// way through CaretToByteIndex and DispColOf. The other handlers load a template, clear the text,
// open further windows and write the text to its slot when the focus leaves.
QString Q(const std::string& text) { return ToQt(text); }

// Drops one trailing carriage return, so that searches and blank tests see only the row's own
// text; an empty row stays empty.
std::string BodyOf(const std::string& row) {
    return !row.empty() && row.back() == '\r' ? row.substr(0, row.size() - 1) : row;
}

// The macro manual in the program folder, or the empty text.
std::string MacroManualPath() {
    // Both spellings are tried because a case-sensitive file system tells them apart.
    for (const char* name : {"Macro.chm", "macro.chm"}) {
        const std::string path = JoinPath(ProgramFolder(), name);
        // With an error code, a missing folder or unreadable path counts as no file and does not
        // throw.
        std::error_code ec;
        if (std::filesystem::is_regular_file(SysPath(path), ec)) return path;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Find and replace

void TUserChartForm::mmSearchClick() {
    FindState.FindDialogMode = 1;
    // Only a pair the dialog has just set is replaced: a cancelled dialog replaces nothing.
    FindState.ReplaceFrom.clear();
    FindState.ReplaceTo.clear();
    {
        TUserChartSubForm dialog(FindState, this);
        RunModal(dialog);
    }
    // An empty replacement text also counts as no pair, so ReplaceInEditor is not reached with
    // one.
    if (!FindState.ReplaceFrom.empty() && !FindState.ReplaceTo.empty()) ReplaceInEditor();
    SimJoken->Paint();
}

void TUserChartForm::mnFindClick() {
    FindState.FindDialogMode = 2;
    {
        TUserChartSubForm dialog(FindState, this);
        RunModal(dialog);
    }
    // A search from the dialog begins at the top of the text; mnFindNextClick goes on from where
    // the last hit left these two.
    FindRow = 0;
    FindCol = 0;
    FindNextInEditor(FindRow, FindCol);
}

void TUserChartForm::mnFindNextClick() {
    if (FindState.FindText.empty()) {
        ShowMessage("検索文字列が設定されていません。");
        return;
    }
    FindNextInEditor(FindRow, FindCol);
}

// row and col are both the start and the outcome: a hit moves them to its end, in display columns,
// and a miss leaves them alone. A two-byte word found at byte 4 is selected up to byte 6, and the
// next call starts from there, so the same hit does not come up twice.
void TUserChartForm::FindNextInEditor(int32_t& row, int32_t& col) {
    TAFEdit& e = *SimJoken;
    if (TrimBlanks(FindState.FindText).empty()) return;
    if (row >= e.RowCount()) {
        ShowMessage("検索文字列はありません。");
        return;
    }
    std::vector<std::string> rows;
    for (int r = 0; r < e.RowCount(); ++r) rows.push_back(BodyOf(e.Rows(r)));
    // FindNextInRows counts bytes but the stored column counts display cells, hence the
    // conversion; a negative index is raised to 0.
    const int32_t byteCol = row >= 0 && row < e.RowCount() ? std::max(0, e.CaretToByteIndex(TEditPos{col, row})) : 0;
    int32_t hitRow = 0, hitCol = 0;
    if (!FindNextInRows(rows, row, byteCol, FindState.FindText, FindState.WholeWord, hitRow, hitCol)) {
        ShowMessage("検索文字列はありません。");
        return;
    }
    const int length = static_cast<int>(FindState.FindText.size());
    const int start = e.DispColOf(hitCol, hitRow);
    const int end = e.DispColOf(hitCol + length, hitRow);
    e.SelArea.ClearRowSel();
    e.SelArea.SetAnchor(TEditPos{start, hitRow});
    e.SelArea.SetCurPos(TEditPos{end, hitRow});
    // A hit above the view is placed five rows below the top, one beyond it ten rows below: row 50
    // gives a top row of 45 or 40. Between the two limits nothing scrolls.
    if (hitRow < e.TopRow) e.SetTopRow(std::max(0, hitRow - 5));
    else if (hitRow > e.TopRow + e.VisibleRows()) e.SetTopRow(std::max(0, hitRow - 10));
    e.SetCaretPos(TEditPos{end, hitRow});
    row = hitRow;
    col = std::max(0, end);
    e.Paint();
}

// Goes through the rows from the top down and hands each to ReplaceInRowText with a callback that
// marks the hit and, with ConfirmReplace on, asks the user. Only a row for which that call returns
// true is written back.
void TUserChartForm::ReplaceInEditor() {
    TAFEdit& e = *SimJoken;
    const TFindReplaceState& f = FindState;
    if (f.ReplaceFrom.empty() || e.RowCount() == 0) return;
    int first = 0, last = e.RowCount() - 1;
    TEditPos selStart{0, 0}, selEnd{0, 0};
    if (f.ReplaceInSelection) {
        selStart = e.SelArea.SelStart();
        selEnd = e.SelArea.SelEnd();
        // The selection's rows are held inside the text, and the last cannot come before the
        // first.
        first = std::clamp(selStart.Row, 0, last);
        last = std::clamp(selEnd.Row, first, last);
    }
    for (int r = first; r <= last; ++r) {
        const std::string text = e.Rows(r);
        std::string body = BodyOf(text);
        std::size_t start = 0;
        int32_t limit = -1;
        if (f.ReplaceInSelection && r == first) start = static_cast<std::size_t>(std::max(0, e.CaretToByteIndex(selStart)));
        if (f.ReplaceInSelection && r == last && last != first) limit = std::max(0, e.CaretToByteIndex(selEnd)) + 1;
        auto ask = [&](std::size_t at) {
            const int startCol = e.DispColOf(static_cast<int>(at), r);
            const int endCol = e.DispColOf(static_cast<int>(at + f.ReplaceFrom.size()), r);
            MarkFoundText(startCol, endCol, r, 1);
            bool replace = true;
            if (f.ConfirmReplace) {
                if (r < e.TopRow + e.VisibleRows() / 2 + 5) e.SetTopRow(std::max(0, r - e.VisibleRows() / 2 - 5));
                replace = AskOkCancel("置換しますか？");
            }
            // The red mark is taken off after the answer, whichever it was, before another hit is
            // marked.
            if (e.BlkAttrs.Count() > 0) e.BlkAttrs.Delete(0);
            e.Paint();
            return replace;
        };
        if (!ReplaceInRowText(body, f.ReplaceFrom, f.ReplaceTo, f.WholeWord, start, limit, ask)) continue;
        // The body lost its carriage return in BodyOf, and the tail of the old row puts it back:
        // with two bytes of text before the return, substr(2) is just the return.
        e.ReplaceRowAsStep(r, body + text.substr(BodyOf(text).size()));
    }
    // A replacement can leave the caret past the end of a shortened row, so it is clamped to the
    // new text.
    e.SetCaretPos(e.ClampPos(e.CaretPos));
    e.Paint();
}

void TUserChartForm::MarkFoundText(int32_t startCol, int32_t endCol, int32_t row, uint8_t style) {
    TBlkAttr& mark = SimJoken->BlkAttrs.Item(0);
    mark.StartCol = startCol;
    mark.StartRow = row;
    mark.EndCol = endCol;
    mark.EndRow = row;
    mark.Color = clRed;
    mark.Style = style;
    SimJoken->Paint();
}

// ---------------------------------------------------------------------------------------
// Templates and the page's buttons

void TUserChartForm::Sample1Click(int which) {
    // Slot 0 stands for no checked box.
    const int slot = FirstCheckedSlot();
    if (slot == 0) {
        WarningBeep();
        ShowMessage("編集するマクロを選んでください。");
        return;
    }
    MainState.UserSisuNo = slot;
    // The loop stops at the first row with text; a blank editor is overwritten without asking.
    bool blank = true;
    for (int r = 0; r < SimJoken->RowCount() && blank; ++r)
        blank = TrimBlanks(BodyOf(SimJoken->Rows(r))).empty();
    if (!blank && !AskOkCancel("編集中のマクロは削除されます。\r\nいいですか ?")) return;
    SimJoken->ClearText();
    const std::string path = EnsureSampleMacroFile(which);
    if (path.empty()) {
        ShowMessage("ﾌｧｲﾙを作成出来ません[" + std::string(which == 1 ? "sample1.s1" : "sample2.s1") + "]。");
        return;
    }
    try {
        SimJoken->LoadFromFile(path, 4);
    } catch (...) {
        ShowMessage("読み込みエラーがありました。");
    }
}

void TUserChartForm::DeleteSimJokenBtnClick() {
    if (AskOkCancel("編集中のマクロをすべて削除します。\r\nいいですか？")) SimJoken->ClearText();
}

void TUserChartForm::SetSisuBtnClick() {
    TSisuForm form(this);
    RunModal(form);
}

void TUserChartForm::ManualBtnClick() {
    const std::string path = MacroManualPath();
    if (path.empty()) {
        ShowMessage("Quelbaのフォルダーにマニュアル(Macro.chm)がありません。");
        return;
    }
    // The manual's own path goes to the desktop's viewer, never through a command line.
    CallHtmlHelp(this, path, HH_HELP_CONTEXT, 0);
}

void TUserChartForm::SimJokenSelectionChange() {
    // The caret counts from 0, the display from 1.
    ChartLineNo->setText(Q("行=" + std::to_string(SimJoken->CaretPos.Row + 1) + " 列=" +
                           std::to_string(SimJoken->CaretPos.Col + 1)));
}

void TUserChartForm::SimJokenMouseWheel(int angleDelta) {
    // Qt reports 120 units for one notch: 240 gives two lines up, -120 one line down.
    const int n = angleDelta / 120;
    for (int i = 0; i < std::abs(n); ++i) {
        // One line per step: the control's acceleration is for a held scroll bar.
        SimJoken->VScroll(TAFEdit::SB_ENDSCROLL);
        SimJoken->VScroll(n > 0 ? TAFEdit::SB_LINEUP : TAFEdit::SB_LINEDOWN);
    }
}

// An empty CurFile means there is no slot to write to. Exceptions end here because Qt does not
// support one passing out of an event handler.
void TUserChartForm::SimJokenExit() {
    if (CurFile.empty()) return;
    try {
        WriteMacroSlot(CurFile, SimJoken->Text());
    } catch (...) {
    }
}
