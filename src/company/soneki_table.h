#pragma once
// The positions of the commodity profit-and-loss window as a table of cells, with the
// loading from and saving to "soneki.ini" and the profit or loss at the latest close of
// each contract month, apart from the window so that tests drive them directly.
//
// Column 0 holds the row labels, columns 1..12 one contract month each; row 0 the heads,
// rows 1..100 the positions ("K3450*2": bought 2 at 3450, "U...": sold), and the result
// row two below the last labelled row (at most row 102).
#include <array>
#include <cstdint>
#include <string>

class TCustomIniFile;

struct TSonekiCells {
    static constexpr int32_t MonthColumns = 12;
    static constexpr int32_t PositionRows = 100;
    static constexpr int32_t Cols = MonthColumns + 1;
    static constexpr int32_t Rows = PositionRows + 3;

    std::array<std::string, Cols * Rows> Cells;

    // Cells outside the table read as empty and ignore writes.
    const std::string& At(int32_t col, int32_t row) const;
    void Set(int32_t col, int32_t row, const std::string& text);
};

// "soneki.ini" in the program folder.
std::string SonekiIniPath();

// The caption of the result row's label cell.
inline constexpr const char* SonekiResultLabel = "   損 益";

// The heads ("gengetu") and the position rows ("gyoku1" ..) of the section, every field
// trimmed and the blanks the window shows put back in front of heads and labels.
void LoadSonekiCells(const TCustomIniFile& ini, const std::string& section, TSonekiCells& cells);

// Without heads yet, the contract months of the commodity of issueIndex become the heads;
// false when that issue has no contract-month entries (nothing is computed then).
bool FillSonekiHeads(int32_t issueIndex, TSonekiCells& cells);

// The highest row 1..100 whose label, trimmed, is not empty; 0 when none.
int32_t LastLabelledSonekiRow(const TSonekiCells& cells);

// What one position cell gains at the reference price: (reference - price) for "K",
// (price - reference) for "U", rounded to a whole number, times unit and contracts; 0 for
// any other cell. Overflow of 32 bits raises EIntOverflow.
int32_t SonekiCellProfit(const std::string& cell, float reference, int32_t unit);

// Loads the series of each headed contract month of the commodity code (through the bar
// array) and writes the sum of each month's positions into the result row; a sum of 0
// leaves its cell empty.
void ComputeSoneki(int32_t code, TSonekiCells& cells);

// The window's activation over the cells: loads the section of the shown issue's code from
// "soneki.ini", fills missing heads and computes the result row. The shown issue is kept
// and the main chart told to read it again.
void SonekiFormActivate(TSonekiCells& cells);

// Writes "gengetu" and the position rows whose label begins with a digit to the section;
// keys of other rows stay as they are. False when the file could not be written.
bool SaveSonekiCells(TCustomIniFile& ini, const std::string& section, const TSonekiCells& cells);
// The window's OK: SaveSonekiCells into "soneki.ini" under the shown issue's code.
bool SonekiOkClick(const TSonekiCells& cells);
