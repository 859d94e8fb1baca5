#pragma once
// The logic of the toolbar and key assignment dialog over plain copies of its two grids.
// Row k of the button grid is slot k of UserToolBarItems and toolbar button k; an edit of
// the rows changes the slots and the toolbar at once. Only SaveToolBarSetup writes the
// settings file and stores the key bindings.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t ToolBarMaxButtonLimit = 80;

// The button grid: Rows[k] for k 0..MaxToolButtonNum (row 0 is the title row), each with
// the function text (column 1) and the button caption (column 2). SelectedRow 0 means no
// row is selected.
struct TToolBarGrid {
    std::vector<std::array<std::string, 2>> Rows;
    int32_t SelectedRow = 1;

    int32_t LastRow() const { return static_cast<int32_t>(Rows.size()) - 1; }
};

// The key grid: Rows[k] for commands 1..279 (row 0 unused): the modifier ("特殊ｷｰ") and
// the key ("設定ｷｰ") as typed.
struct TKeyGridRow {
    std::string Modifier;
    std::string Key;
};
struct TKeyGrid {
    std::vector<TKeyGridRow> Rows;
};

// "ボタン数の設定(" + Settings.MaxToolButtonNum + ")".
std::string ButtonCountCaption();

// MaxToolButtonNum + 1 rows filled from the slots: an issue button shows its stored
// hint, any other command its catalog caption, and each row its button caption.
void FillToolBarGrid(TToolBarGrid& grid);
// The key column texts of commands 1..279 from Settings.KeyTable, upper-cased; command 1
// (the issue button) takes no key.
void FillKeyGrid(TKeyGrid& grid);
// Text of the function column of key grid row k: "------------" for command 1, else the
// command's catalog caption.
std::string KeyGridCommandText(int32_t number);

// The rows of the function list for category 1..17 (17: every command of a category):
// "NNN:caption" in command order.
std::vector<std::string> CategoryCommandRows(int32_t category);

// Puts command a at the selected row: a used row and the rows below move down one (the
// last row's content is dropped); an empty row below an empty row gives way to the first
// empty row after the last used one. Command 1 names the shown issue. Then the toolbar
// is brought in line (ApplyUserToolBarItems).
void InsertToolBarCommand(TToolBarGrid& grid, int32_t a);
// Slots 1..MaxToolButtonNum onto the toolbar buttons: captions, hints, enabled state and
// visibility, then the window shows them.
void ApplyUserToolBarItems();

// A row of the function list was clicked: its first three characters are the command.
// A full toolbar refuses with the limit message.
void PickToolBarMenuRow(TToolBarGrid& grid, const std::string& row);
// Category 1 was chosen: the shown issue goes in at the selected row.
void PickShownIssueCategory(TToolBarGrid& grid);
// "株銘柄検索": the issue search window picks an issue, which goes in at the selected row.
void SearchIssueForToolBar(TToolBarGrid& grid);

// The row buttons "削除", "上へ", "下へ".
void DeleteToolBarRow(TToolBarGrid& grid);
void MoveToolBarRowUp(TToolBarGrid& grid);
void MoveToolBarRowDown(TToolBarGrid& grid);

// The highest row that holds a command, 0 when none does.
int32_t LastUsedToolBarRow();
// "ボタン数の設定": asks for the number of buttons and takes 1..80, never fewer than the
// last used row. True when the number changed (the grid then has number + 1 rows).
bool AskToolButtonCount(TToolBarGrid& grid);
// Takes the number as the input box gave it; the refusals say why.
bool SetToolButtonCount(TToolBarGrid& grid, const std::string& answer);

// OK: writes [toolbar] and [keytable] into the main settings file, stores the bindings in
// Settings.KeyTable and the grid's captions in the slots and buttons, and lays the main
// window out again without a redraw.
void SaveToolBarSetup(const TToolBarGrid& grid, const TKeyGrid& keys);
