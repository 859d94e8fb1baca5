#pragma once
// The commodity list editor "商品リストの編集" apart from its window: the entries of the
// commodity list in memory (MeigaraList while data kind 6 is current) as rows of a cell
// table: column 0 the entry's index, 1 its code, 2 its name, 3 its Chugen-sen tick text.
// Every command acts on the entry whose index its row shows, so the rows stay with their
// entries across empty slots. The list file is written later by the list savers, because
// MainState.ListsChanged is set.
#include "state/sim_grids.h"

#include <cstdint>

constexpr int32_t ShohinGridCols = 4;
constexpr int32_t ShohinGridDesignRows = 200;

class TShohinListEditor {
public:
    TShohinListEditor();

    TTextGrid Grid;
    // The row of the last press (0 until then).
    int32_t SelectedRow = 0;

    int32_t LastRow() const { return Grid.RowCount() - 1; }
    // The entry index a row stands for; 0 for none.
    int32_t RowIndex(int32_t row) const;

    // The dialog opens: a row per entry with a code, then rows for the free entries after
    // the last one.
    void Open();
    void Press(int32_t row);
    // "保存": after the question the rows are written into their entries. False keeps the
    // dialog open: a code outside 0..9999 stops at its row with a beep (SelectedRow then
    // names it) and nothing is written.
    bool Save();
    // "削除" / "挿入" on the selected row's entry, after their questions.
    void Delete();
    void Insert();

private:
    void SetRowIndex(int32_t row, int32_t index);
    void FillRow(int32_t row, int32_t index);
    // The rows after `row` move their index by `step` (beyond the last entry: none).
    void ShiftIndexes(int32_t row, int32_t step);
};
