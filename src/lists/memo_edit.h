#pragma once
// The memo dialogs' logic: storing the memo of one issue, and the grid of every issue's
// first three memo lines that the all-issue memo editor shows and writes back.
#include "platform/canvas_types.h"
#include "state/sim_grids.h"

#include <cstdint>
#include <string>
#include <vector>

// Stores the lines as the memo: a memo with text is written and flags the issue
// (TMeigaraRec.HasMemo 1); a memo without text deletes the file and clears the flag.
// MainState.ListsChanged is set. A write fault shows "MEMOをファイルへ出力出来ません。",
// clears the flag and gives false.
bool StoreMemo(int32_t index, const std::vector<std::string>& lines);

// The text colour the memo dialog shows: grey when it equals the background.
TColor MemoTextColorShown(TColor text, TColor background);

// The all-issue grid: row r is master-list index r (rows 1..8000). Shown columns:
// number, market, code, name and the memo lines 1..3; the lines as loaded travel
// unseen beside them, so that only rows that were edited are written.
constexpr int32_t EditMemoShownCols = 7;
constexpr int32_t EditMemoFirstLineCol = 4;
constexpr int32_t EditMemoLineCount = 3;
constexpr int32_t EditMemoGridCols = EditMemoShownCols + EditMemoLineCount;

// Fills the grid from the master list and the memo files.
void FillEditMemoGrid(TTextGrid& grid);
// The first row whose code cell, trimmed, is the text; 0 when none.
int32_t FindEditMemoRow(const TTextGrid& grid, const std::string& code);
// Writes the memo of every row whose memo cells changed: the non-empty cells in order,
// then the memo's lines after the third as the file holds them; a memo left without
// lines is deleted. Stops at the first write fault (false).
bool SaveEditMemoGrid(const TTextGrid& grid);
