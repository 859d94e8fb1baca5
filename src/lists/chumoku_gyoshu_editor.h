#pragma once
// The watched-sector group editor "注目銘柄２一覧・編集" apart from its window: the 30
// groups as the columns of one cell table (row 0 the names, column 0 the row numbers,
// every member cell "code:name"). Membership lives in TMeigaraRec.UserValue (bit n-1 for
// group n), the names in section "注目業種" of the main settings file; nothing reaches
// either before Ok().
//
// The user can drag the columns into another order. Cells are kept by the column they were
// filled in (the table's column); Order[place] names the table column shown at each place,
// and the group a column stands for is its place. Every command below takes places.
#include "platform/canvas_types.h"
#include "state/sim_grids.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TKigyoRec;

constexpr int32_t ChumokuGyoshuGroups = 30;
constexpr int32_t ChumokuGyoshuDesignRows = 300;

// What the panels under the grid show for the cell under the pointer.
struct TChumokuGyoshuNote {
    std::string Name;     // MemoMeigara: the short name
    std::string Comment;  // MemoComment: the memo or the company note
    TColor Color = clBlack;
};

class TChumokuGyoshuEditor {
public:
    TChumokuGyoshuEditor();

    TTextGrid Grid;
    std::array<int32_t, ChumokuGyoshuGroups + 1> Order{};
    // The last press on a member cell: place and row (0 while none), and the issue of its
    // code (0 when the cell has none or the code is unknown).
    int32_t PressCol = 0;
    int32_t PressRow = 0;
    int32_t Pressed = 0;

    int32_t LastRow() const { return Grid.RowCount() - 1; }
    // The cell at a place (1..30) and row; the title is row 0.
    const std::string& At(int32_t place, int32_t row) const;
    std::string& Cell(int32_t place, int32_t row);
    // The group name shown at a place.
    const std::string& Title(int32_t place) const { return At(place, 0); }

    // The dialog opens: names from the main settings file, every issue with group bits in
    // each of its groups' columns, in master-list order.
    void Open();
    // A press on cell (place, row); places and rows below 1 are no member cells.
    void Press(int32_t place, int32_t row);
    // The release after a press: on another cell with an issue pressed the member moves
    // there. True when it moved.
    bool Release(int32_t place, int32_t row);

    // The popup items and buttons. Texts meant for the clipboard come back in `clip`
    // (false: nothing to copy).
    void EnterCode();                       // "コード入力"
    void AddFromSearch();                   // "銘柄検索で追加"
    bool DeleteOne(std::string& clip);      // "削除"
    void DeleteGroupMembers();              // "指定業種の全銘柄を削除"
    bool CopyOne(std::string& clip) const;  // "コピー（指定の１銘柄のみ）"
    bool CopyGroup(std::string& clip) const;  // "コピー（指定業種全銘柄）"
    bool CopyGroupLines(std::string& clip);   // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ"
    void Paste(const std::string& clipboardText);  // "クリップボードから貼り付け"
    void InputMemo();                       // "メモ入力"
    // "注目銘柄のAに設定" .. "Eに設定" for list 1..5; list 0 "の解除" (every list).
    void SetWatchList(int32_t list);

    // The note of the member under the pointer.
    TChumokuGyoshuNote NoteAt(int32_t place, int32_t row) const;
    // The text colour of a cell: the first watch list of its issue, else the window text.
    TColor CellColor(int32_t place, int32_t row) const;

    // OK: bits and names written back, the group menu rebuilt, a pressed issue shown.
    void Ok();

    // The label editor's work on the columns: two places trade, a place is removed (the
    // places after it move left, the freed last one is empty), a place is (re)named.
    void SwapPlaces(int32_t a, int32_t b);
    void RemovePlace(int32_t place);
    void SetTitle(int32_t place, const std::string& name);

private:
    void EnsureRows(int32_t rows);
    void InsertAt(int32_t place, int32_t row, const std::string& text);
    void RemoveAt(int32_t place, int32_t row);
    int32_t MemberCount(int32_t place) const;
    bool HasPressCol() const { return PressCol >= 1 && PressCol <= ChumokuGyoshuGroups; }
};

// The company note of a record: the current period's ordinary-profit forecast against the
// last period's, "<label>増益(p%)" in blue or "<label>減益(p%)" in red; false (nothing to
// show) when either figure is 0 or p rounds to 0.
bool KigyoProfitNote(const TKigyoRec& rec, std::string& text, TColor& color);

// The memo answer "a/b/c/d" as at most three memo lines: "a", "b", "c/d".
std::vector<std::string> SplitMemoAnswer(const std::string& answer);
