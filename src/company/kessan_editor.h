#pragma once
// The logic of the company results editor: the profile texts of its company page, the
// cells of its parent and consolidated grids filled from the record buffers (KigyoRec,
// Kigyo2Rec, Kigyo3Rec), the row insert and delete, and the write-back.
#include "data/kigyo_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr int32_t KessanGridRows = 20;  // a header row and rows 1..19
inline constexpr int32_t KessanGridCols = 9;
inline constexpr int32_t KessanForecastRow1 = 11;
inline constexpr int32_t KessanForecastRow2 = 12;

// Cells[row][column] of one grid; row 0 holds the titles.
using TKessanGridCells = std::array<std::array<std::string, KessanGridCols>, KessanGridRows>;

// The column titles of both grids.
const std::array<const char*, KessanGridCols>& KessanGridTitles();

// The features text cut just before its last "、"; the text as it is when it has none.
std::string CutFeaturesText(std::string_view text);

// The company page: each control name with its text (empty when its condition fails).
// close is the close of the last loaded bar (0 when none is loaded).
std::vector<std::pair<std::string, std::string>> KigyoPageTexts(const TKigyoRec& rec, double close);

// Fills the grid from the older chain (rows 1-6) and the newer one (rows 7-12). Periods of
// other than four characters, or negative, are emptied in the buffers too, and so is a
// forecast-2 period not above forecast 1.
void FillKessanGrid(TKessanGridCells& cells, TKessanSlots& older, TKessanSlots& recent);

// Inserts an empty row at row (1..18) of the grid: the rows from it to row 18 move one
// down (the status column stays). The consolidated grid then has rows 1-6 cleared with
// " ----" as their period.
void InsertKessanRow(TKessanGridCells& cells, int32_t row, bool consolidated);
// Deletes row (1..19): the rows below move one up and the last row is cleared.
void DeleteKessanRow(TKessanGridCells& cells, int32_t row);

// Takes the grids back into the buffers: parent rows 1-6 into Kigyo2Rec, parent rows 7-12
// into Tandoku, consolidated rows 7-12 into Renketu (Kigyo3Rec keeps what was read). Kinds,
// sources, revision marks and the publication dates of the closed periods stay as stored;
// the forecasts take the date column.
void TakeKessanGrids(const TKessanGridCells& parent, const TKessanGridCells& consolidated);

// Makes sure the buffers hold the shown issue's records, reading them when KigyoIndex is
// another issue; an issue without a record gets cleared buffers. False when the issue has
// a record that could not be read.
bool LoadShownKigyoRecords(int32_t index);
