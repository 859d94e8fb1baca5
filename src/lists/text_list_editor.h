#pragma once
// The text-list editor's state and commands apart from its window: text lists 1..5 side
// by side as the list columns 1..5 of a cell table (row 0 the titles, column 0 the row
// numbers), each cell one entry ("code:name", or a pasted line as it was).
#include "state/sim_grids.h"

#include <cstdint>
#include <string>

constexpr int32_t TextListEditorColumns = 5;
constexpr int32_t TextListEditorRows = 100;

class TTextListEditor {
public:
    TTextListEditor();

    TTextGrid Grid;
    // The last press on a list cell: column 0 while none was made, row 1.
    int32_t PressCol = 0;
    int32_t PressRow = 1;
    // The issue of the entry pressed or of the last code entered, 0 = none.
    int32_t Picked = 0;
    // The file each column was read from; OK writes it back there.
    std::string Paths[TextListEditorColumns + 1];

    // The dialog opens: the default files of the ten lists created when missing, the
    // columns read from the configured paths of lists 1..5.
    void Open();
    // A press on a cell: list cells store the position and pick the entry's issue.
    void Press(int32_t col, int32_t row);
    // The release after a press: on another cell with an issue picked the entry moves
    // there (drag and drop); true when it moved.
    bool Release(int32_t col, int32_t row);
    // A double click: true with the picked issue made the shown one (the dialog then
    // closes without writing).
    bool DoubleClick();
    // "コード入力": asks for a code and inserts its entry at the press position.
    void EnterCode();
    // "指定銘柄削除": removes the pressed entry; the issue also leaves the watch list of the
    // column's number.
    void DeleteOne();
    // "指定リスト銘柄の全行削除": empties the pressed column after a question.
    void DeleteAll();
    // "全銘柄から検索後指定位置へ追加": the issue chosen in the search dialog leaves every
    // column and is inserted at the press position.
    void FindAndInsert();
    // "指定位置にクリップボードから貼り付け": the lines with known codes inserted in order
    // from the press position (at most 500 lines; a longer text pastes nothing).
    void Paste(const std::string& text);
    // "指定行をクリップボードへ": the pressed column's entries, each ended by CR LF.
    std::string CopyText() const;
    // "OK": the columns with entries written to their files, the text-list menus rebuilt;
    // a picked issue is then shown. True when the lists were written whole.
    bool Ok();

private:
    void NumberRows();
    void InsertAt(int32_t col, int32_t row, const std::string& entry);
    void RemoveAt(int32_t col, int32_t row);
    int32_t LastRow() const { return Grid.RowCount() - 1; }
    bool HasPress() const { return PressCol >= 1 && PressCol <= TextListEditorColumns; }
};

// The entry of an issue as the editor shows it: the code, ":" and the short name.
std::string TextListEntry(int32_t index);
// The issue of an entry by its first four characters; 0 when the code is not known.
int32_t TextListEntryIssue(const std::string& entry);
