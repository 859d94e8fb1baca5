/*
 * Edits the commodity entries as rows of a text grid. The number text in column 0 is the sole link
 * from a row to its entry in MeigaraList and MeigaraInfo, and RowIndex reads it when a command
 * needs the entry. Open builds the rows, Press sets the row that Delete and Insert work on, and
 * Save writes the typed cells into the entries. Delete and Insert don't wait for Save: they change
 * records and rows at once and keep both in step.
 */
#include "lists/shohin_list_editor.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kMaxShohinCode = 9999;

// Entry `from` moves to `to`, the issue record and its details together.
void MoveEntry(int32_t from, int32_t to) {
    MeigaraList->Rec[to] = MeigaraList->Rec[from];
    MeigaraInfo->Rec[to] = MeigaraInfo->Rec[from];
}

void ClearEntry(int32_t index) {
    MeigaraList->Rec[index] = TMeigaraRec{};
    MeigaraInfo->Rec[index] = TMeigaraInfoRec{};
}

}  // namespace

TShohinListEditor::TShohinListEditor() : Grid(ShohinGridCols, ShohinGridDesignRows + 1) {
    Grid.Cell(0, 0) = "No";
    Grid.Cell(1, 0) = "Code";
    Grid.Cell(2, 0) = "銘柄名";
    Grid.Cell(3, 0) = "中源線ｷｻﾞﾐ";
}

int32_t TShohinListEditor::RowIndex(int32_t row) const {
    if (row < 1 || row > LastRow()) return 0;
    const int32_t index = TextToInt(Grid.At(0, row));
    return index >= 1 && index <= MaxMeigaraCount ? index : 0;
}

// A blank number marks a row without an entry, so an index shifted past the end drops out by
// itself.
void TShohinListEditor::SetRowIndex(int32_t row, int32_t index) {
    if (index < 1 || index > MaxMeigaraCount) {
        Grid.Cell(0, row).clear();
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%4d", static_cast<int>(index));
    Grid.Cell(0, row) = text;
}

void TShohinListEditor::FillRow(int32_t row, int32_t index) {
    SetRowIndex(row, index);
    // A free entry shows its number with blank cells; an index out of range blanks the whole row.
    const TMeigaraRec* rec = index >= 1 && index <= MaxMeigaraCount ? &MeigaraList->Rec[index] : nullptr;
    const bool filled = rec != nullptr && rec->Code != 0;
    Grid.Cell(1, row) = filled ? NumToText(static_cast<float>(rec->Code)) : std::string();
    Grid.Cell(2, row) = filled ? rec->Name.Str() : std::string();
    Grid.Cell(3, row) = filled ? rec->Kizami.Str() : std::string();
}

void TShohinListEditor::Open() {
    SelectedRow = 0;
    Grid.ClearRows(1);
    Grid.SetRowCount(ShohinGridDesignRows + 1);
    if (!MeigaraList) return;
    int32_t row = 0;
    int32_t last = 0;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        if (MeigaraList->Rec[i].Code == 0) continue;
        // The grid grows ten rows at a time: the 201st entry takes the row count from 201 to 211,
        // title row included.
        if (++row > LastRow()) Grid.SetRowCount(Grid.RowCount() + 10);
        FillRow(row, i);
        last = i;
    }
    // The rows below stand for the free entries after the last one, so that new
    // commodities can be typed in there.
    for (int32_t r = row + 1; r <= LastRow(); ++r) FillRow(r, last + (r - row));
}

void TShohinListEditor::Press(int32_t row) {
    if (row >= 1 && row <= LastRow()) SelectedRow = row;
}

bool TShohinListEditor::Save() {
    // Cancel counts as true, so the dialog closes with the typed cells unwritten.
    if (!AskOkCancel("銘柄リストへ書き込みます。\r\nいいですか？")) return true;
    if (!MeigaraList) return true;
    // Checked whole first: a refused row leaves every entry as it was.
    std::vector<int32_t> codes(static_cast<size_t>(LastRow() + 1), 0);
    for (int32_t r = 1; r <= LastRow(); ++r) {
        if (RowIndex(r) == 0) continue;
        const std::string code(TrimBlanks(Grid.At(1, r)));
        const int32_t value = TextToInt(code);
        // TextToInt gives 0 for a number it cannot hold too, which must not empty the slot.
        if (value < 0 || value > kMaxShohinCode || (value == 0 && TextToFloat(code) != 0.0f)) {
            SelectedRow = r;
            WarningBeep();
            return false;
        }
        codes[static_cast<size_t>(r)] = value;
    }
    for (int32_t r = 1; r <= LastRow(); ++r) {
        const int32_t index = RowIndex(r);
        if (index == 0) continue;
        TMeigaraRec& rec = MeigaraList->Rec[index];
        rec.Code = static_cast<int16_t>(codes[static_cast<size_t>(r)]);
        AssignWholeChars(rec.Name, Grid.At(2, r));
        AssignWholeChars(rec.Kizami, Grid.At(3, r));
    }
    MainState.ListsChanged = true;
    return true;
}

void TShohinListEditor::ShiftIndexes(int32_t row, int32_t step) {
    for (int32_t r = row + 1; r <= LastRow(); ++r) {
        const int32_t index = RowIndex(r);
        if (index != 0) SetRowIndex(r, index + step);
    }
}

void TShohinListEditor::Delete() {
    const int32_t index = RowIndex(SelectedRow);
    if (SelectedRow == 0) {
        ShowMsgBox("先に削除する銘柄をマウスで選んでください。", "", 1);
        return;
    }
    if (index == 0 || !MeigaraList || !MeigaraInfo) {
        WarningBeep();
        return;
    }
    if (!AskOkCancel("指定の銘柄を削除します。\r\nいいですか？")) return;
    // The loop runs upward so that a record is copied before the next move overwrites it.
    for (int32_t i = index; i < MaxMeigaraCount; ++i) MoveEntry(i + 1, i);
    // The last entry moved up; it must not stay twice.
    ClearEntry(MaxMeigaraCount);
    for (int32_t r = SelectedRow; r < LastRow(); ++r)
        for (int32_t c = 0; c < ShohinGridCols; ++c) Grid.Cell(c, r) = Grid.At(c, r + 1);
    for (int32_t c = 0; c < ShohinGridCols; ++c) Grid.Cell(c, LastRow()).clear();
    // The rows moved up still carry their old numbers. After deleting entry 5 in row 5, that row
    // reads 6 and is lowered to 5, so the shift must start at the selected row itself.
    ShiftIndexes(SelectedRow - 1, -1);
    // The blank last row takes the entry that follows the one above it, if that row has one.
    const int32_t above = RowIndex(LastRow() - 1);
    if (above != 0) FillRow(LastRow(), above + 1);
    MainState.ListsChanged = true;
}

void TShohinListEditor::Insert() {
    const int32_t index = RowIndex(SelectedRow);
    if (SelectedRow == 0) {
        ShowMsgBox("先に空欄を挿入する銘柄をマウスで選んでください。", "", 1);
        return;
    }
    // The last entry would be pushed out of the list.
    if (index == 0 || !MeigaraList || !MeigaraInfo || MeigaraList->Rec[MaxMeigaraCount].Code != 0) {
        WarningBeep();
        return;
    }
    if (!AskOkCancel("指定の一に空欄を挿入します。\r\nいいですか？")) return;
    // The loop runs downward here, or the record at index would be copied over all the later ones.
    for (int32_t i = MaxMeigaraCount - 1; i >= index; --i) MoveEntry(i, i + 1);
    ClearEntry(index);
    Grid.SetRowCount(Grid.RowCount() + 1);
    for (int32_t r = LastRow(); r > SelectedRow; --r)
        for (int32_t c = 0; c < ShohinGridCols; ++c) Grid.Cell(c, r) = Grid.At(c, r - 1);
    // With entry 5 selected in row 5, row 6 now repeats the number 5 and becomes 6, and so on
    // below; FillRow then shows row 5 as the new free entry.
    ShiftIndexes(SelectedRow, 1);
    FillRow(SelectedRow, index);
}
