/*
 * Holds five issue lists in a cell table and edits them in memory; the edited lists reach their
 * files only in Ok. Open fills the columns, Press records a cell and its issue, and the menu
 * commands then work from that record. Single entries go in and out through InsertAt and RemoveAt,
 * which shift one column and leave the others alone. The watch lists do not wait for Ok: DeleteOne
 * and DeleteAll change them at once.
 */
#include "lists/text_list_editor.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "data/chumoku_members.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "lists/chumoku_menus.h"
#include "lists/text_list_files.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr size_t kMaxPasteLines = 500;

void MakeShownIssue(int32_t index) {
    MainState.MeigaraIndex = index;
    ResetForIssueChange();
    KigyoIndex = 0;
}

void LeaveWatchList(int32_t index, int32_t list) {
    ClearChumokuFlag(index, list);
    RemoveChumokuMenuItem(index, list);
    MainState.ListsChanged = true;
}

}  // namespace

// An index outside the list gives an empty text, which FindAndInsert takes as "nothing chosen".
std::string TextListEntry(int32_t index) {
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount) return std::string();
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    return NumToText(static_cast<float>(rec.Code)) + ":" + rec.Name.Str();
}

// The rest of the entry is not compared, so "7203:ABC" and a pasted "7203 xyz" give the same
// issue. An empty cell gives 0.
int32_t TextListEntryIssue(const std::string& entry) {
    int32_t index = 0;
    if (entry.size() < 4 || !MeigaraCodeToIndex(std::string_view(entry).substr(0, 4), index)) return 0;
    return index >= 1 && index <= MaxMeigaraCount ? index : 0;
}

TTextListEditor::TTextListEditor() : Grid(TextListEditorColumns + 1, TextListEditorRows + 1) {
    Grid.Cell(0, 0) = "No.";
    for (int32_t c = 1; c <= TextListEditorColumns; ++c) Grid.Cell(c, 0) = "Text" + std::to_string(c) + ".lst";
    NumberRows();
}

void TTextListEditor::NumberRows() {
    for (int32_t r = 1; r <= LastRow(); ++r) {
        char text[16];
        std::snprintf(text, sizeof text, " %3d", static_cast<int>(r));
        Grid.Cell(0, r) = text;
    }
}

void TTextListEditor::Open() {
    PressCol = 0;
    PressRow = 1;
    Picked = 0;
    for (int32_t n = 1; n <= TextListCount; ++n) {
        // Each file has its own try, so one that cannot be created keeps neither the other files
        // nor the columns below from their turn.
        try {
            const std::string path = DefaultTextListPath(n);
            std::error_code ec;
            if (!std::filesystem::exists(SysPath(path), ec)) WriteFileAtomically(SysPath(path), std::string_view());
        } catch (...) {
        }
    }
    for (int32_t c = 1; c <= TextListEditorColumns; ++c) {
        Paths[c] = TextFileListPath(c);
        const std::vector<std::string> entries = ReadTextListEntries(Paths[c]);
        // The table grows to the longest list: 120 entries need 121 rows with the title row. The
        // loop below also blanks the cells after a column's last entry, so nothing stays from an
        // earlier Open.
        if (static_cast<int32_t>(entries.size()) > LastRow()) {
            Grid.SetRowCount(static_cast<int32_t>(entries.size()) + 1);
            NumberRows();
        }
        for (int32_t r = 1; r <= LastRow(); ++r)
            Grid.Cell(c, r) = r <= static_cast<int32_t>(entries.size()) ? entries[static_cast<size_t>(r - 1)]
                                                                          : std::string();
    }
}

void TTextListEditor::InsertAt(int32_t col, int32_t row, const std::string& entry) {
    if (row < 1) row = 1;
    // A full column grows by a row instead of losing its last entry.
    if (!Grid.At(col, LastRow()).empty() || row > LastRow()) {
        // The row count includes the title row, hence + 2: with LastRow() 100 the count becomes
        // 102 and the last row 101.
        Grid.SetRowCount(std::max(LastRow(), row) + 2);
        NumberRows();
    }
    // An empty target cell is simply filled. An occupied one pushes the entries down, copied from
    // the bottom up so that each is read before it is overwritten.
    if (!Grid.At(col, row).empty())
        for (int32_t r = LastRow(); r > row; --r) Grid.Cell(col, r) = Grid.At(col, r - 1);
    Grid.Cell(col, row) = entry;
}

void TTextListEditor::RemoveAt(int32_t col, int32_t row) {
    for (int32_t r = row; r < LastRow(); ++r) Grid.Cell(col, r) = Grid.At(col, r + 1);
    Grid.Cell(col, LastRow()).clear();
}

void TTextListEditor::Press(int32_t col, int32_t row) {
    // A press outside the list cells keeps the earlier press, so the commands still act on the
    // last list cell pressed.
    if (col < 1 || col > TextListEditorColumns || row < 1 || row > LastRow()) return;
    PressCol = col;
    PressRow = row;
    Picked = TextListEntryIssue(Grid.At(col, row));
}

bool TTextListEditor::Release(int32_t col, int32_t row) {
    if (Picked == 0 || !HasPress() || (col == PressCol && row == PressRow)) return false;
    // A drop outside the cells is moved inside: (-1, -1) becomes column 1, row 1.
    if (col < 1 || col > TextListEditorColumns) col = 1;
    if (row < 1 || row > LastRow()) row = 1;
    const std::string own = Grid.At(PressCol, PressRow);
    if (own.empty()) return false;
    // The removal comes first, so within one column the target row counts after the gap has
    // closed: A, B, C with A dropped on row 3 becomes B, C, A.
    RemoveAt(PressCol, PressRow);
    InsertAt(col, row, col == PressCol ? own : TextListEntry(Picked));
    MainState.ListsChanged = true;
    return true;
}

bool TTextListEditor::DoubleClick() {
    if (Picked == 0) return false;
    MakeShownIssue(Picked);
    return true;
}

void TTextListEditor::EnterCode() {
    const int32_t col = HasPress() ? PressCol : 1;
    const int32_t row = HasPress() ? PressRow : 1;
    const std::string code = InputBox("銘柄コード", "銘柄コード(4桁)を入力してください。", "");
    int32_t index = 0;
    if (code.empty() || !MeigaraCodeToIndex(code, index) || index < 1 || index > MaxMeigaraCount) return;
    // Only the target column is searched; the same issue may stand in several lists.
    for (int32_t r = 1; r <= LastRow(); ++r)
        if (Grid.At(col, r).compare(0, code.size(), code) == 0) {
            ShowMessage("すでに同じ銘柄が登録されています。");
            return;
        }
    Picked = index;
    InsertAt(col, row, TextListEntry(index));
}

void TTextListEditor::DeleteOne() {
    // The cell is read again because after a deletion the next entry has moved up into it, while
    // Picked still holds the earlier issue.
    const int32_t index = HasPress() ? TextListEntryIssue(Grid.At(PressCol, PressRow)) : 0;
    if (Picked == 0 || index == 0) {
        WarningBeep();
        return;
    }
    RemoveAt(PressCol, PressRow);
    LeaveWatchList(index, PressCol);
}

void TTextListEditor::DeleteAll() {
    if (!HasPress()) {
        ShowMsgBox("削除する注目種別を先に指定して下さい。", "", 3);
        return;
    }
    if (!AskOkCancel("指定種別の注目銘柄を全て削除します。\r\nいいですか？")) return;
    for (int32_t r = 1; r <= LastRow(); ++r) {
        std::string& cell = Grid.Cell(PressCol, r);
        // The issue has to be read before the cell is cleared.
        if (const int32_t index = TextListEntryIssue(cell)) LeaveWatchList(index, PressCol);
        cell.clear();
    }
    MainWindowServices().CountChumokuMembers();
}

void TTextListEditor::FindAndInsert() {
    const int32_t shown = MainState.MeigaraIndex;
    // The choice comes back in MainState.MeigaraIndex. Starting from 0 makes a dialog that sets
    // nothing read as no choice, and the shown issue is put back afterwards.
    MainState.MeigaraIndex = 0;
    ShowModalForm("TSearchForm");
    const int32_t chosen = MainState.MeigaraIndex;
    MainState.MeigaraIndex = shown;
    const std::string entry = TextListEntry(chosen);
    if (entry.empty()) return;
    // Rows run from the bottom up because RemoveAt moves the entries below a removed one up by a
    // row; those have been checked already.
    for (int32_t c = 1; c <= TextListEditorColumns; ++c)
        for (int32_t r = LastRow(); r >= 1; --r)
            if (TextListEntryIssue(Grid.At(c, r)) == chosen) RemoveAt(c, r);
    Picked = chosen;
    InsertAt(HasPress() ? PressCol : 1, HasPress() ? PressRow : 1, entry);
    MainState.ListsChanged = true;
}

void TTextListEditor::Paste(const std::string& text) {
    if (!HasPress()) {
        WarningBeep();
        return;
    }
    const std::vector<std::string> lines = SplitTextLines(text);
    if (lines.size() > kMaxPasteLines) return;
    // The row advances only after an insertion, so skipped lines leave no gap between the pasted
    // ones.
    int32_t row = PressRow;
    for (const std::string& line : lines) {
        if (TextListEntryIssue(line) == 0) continue;
        InsertAt(PressCol, row, line);
        ++row;
    }
}

std::string TTextListEditor::CopyText() const {
    std::string text;
    const int32_t col = HasPress() ? PressCol : 0;
    for (int32_t r = 1; r <= LastRow(); ++r)
        if (!Grid.At(col, r).empty()) text += Grid.At(col, r) + "\r\n";
    return text;
}

bool TTextListEditor::Ok() {
    bool whole = true;
    for (int32_t c = 1; c <= TextListEditorColumns; ++c) {
        std::vector<std::string> entries;
        // Blank cells between entries are dropped here; the order of the rest is kept.
        for (int32_t r = 1; r <= LastRow(); ++r)
            if (!Grid.At(c, r).empty()) entries.push_back(Grid.At(c, r));
        if (entries.empty()) continue;
        if (!WriteTextListEntries(Paths[c], entries)) whole = false;
    }
    TMainWindowServices& window = MainWindowServices();
    window.RebuildTextListMenus();
    if (Picked != 0) {
        MakeShownIssue(Picked);
        window.ShowChartControls();
        window.ShowMeigaraChart();
    }
    return whole;
}
