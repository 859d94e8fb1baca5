#pragma once
// The rights-off records editor "増減資情報の編集" apart from its window: the grid of the
// shown issue's records, inserting and deleting rows, storing the grid into kenri.ini, and
// the developer import of a prepared split list.
//
// The grid has five columns (row number, date, kind, rate, payment amount, the last shown
// only) and a title row 0; rows 1.. hold the records, one more row than the issue has
// records and at least 30.
#include "state/sim_grids.h"
#include "state/string_list.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

constexpr int32_t KenriGridCols = 5;
constexpr int32_t KenriGridMinRows = 30;

// Path of kenri.ini in the program folder.
std::string KenriIniFileName();

// The grid filled with the records of issue `index` (MainState.KenriList); the cursor
// (grid.Row) on the row after the last record, row 1 when there is none.
void FillKenriGrid(TTextGrid& grid, int32_t index);

// Insert: rows from `row` on move one down and `row` is emptied (the grid grows by a row
// when its last row holds a record). Delete: rows below `row` move up and the last row is
// emptied. Row 0 (none clicked) shows the "click first" message and changes nothing.
void InsertKenriRow(TTextGrid& grid, int32_t row);
void DeleteKenriRow(TTextGrid& grid, int32_t row);

// The grid's records into issue `index`'s line of MainState.KenriList (replaced at its
// place, appended when new, removed when the grid holds none), kenri.ini rewritten whole
// and reloaded. The walk ends at the first row without a date. A date that is not eight
// digits stops it with its message before anything changes; a file that cannot be written
// keeps the old file and the old list and says so. True when stored.
bool SaveKenriGrid(const TTextGrid& grid, int32_t index);

// The broker's page of share splits that the editor's link opens: key "kabusplitpageads"
// of section "data" in the main settings file; empty when none is set.
std::string KabuSplitPageAddress();

// Test seam: run before kenri.ini is replaced; returning false makes the write fail.
void SetKenriWriteHook(std::function<bool()> hook);

// Adds record (date:kind:rate) to the line named code of list: a new line at the end when
// the code has none; else appended to its records, with the runs of commas the append may
// leave reduced, unless the line has no records or one of them begins with the date.
void MergeKenriRecord(TStringList& list, const std::string& code, std::string_view date,
                      const std::string& record);

// "YY.MM.DD" of the Heisei era as YYYYMMDD.
std::string HeiseiDate(std::string_view field);
// A split ratio "a→b" (old and new share counts): kind := a, rate := the rise in percent,
// (b - 1) * 100 to the nearest whole number, and from b = 2 on with b rounded first. False
// without the arrow or for a rate beyond the 32-bit range.
bool KenriSplitRatio(std::string_view ratio, int32_t& kind, double& rate);

// The record of one line of the split list ("code name... YY.MM.DD x a→b", the date in
// the Heisei era): false for a line that has none, or whose code names no issue.
bool ParseKenriSplitLine(std::string_view line, std::string& code, std::string& record);

// The developer import: every line of "株式分割.txt" in the data folder merged into
// MainState.KenriList, then kenri.ini of the program folder written from the list (not
// reloaded). progress is told each line that meets an existing entry. False, with its
// message, when the input cannot be read or the output written.
bool ImportKenriSplitList(const std::function<void(const std::string&)>& progress);
