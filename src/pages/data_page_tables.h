#pragma once
// The tables of the page "ﾃﾞｰﾀ" as texts: the price table of the loaded series, its CSV
// export, the margin table of the shown issue and the indicator table of the displayed
// range. Row 0 of each grid is its header; the page shows the grids through models.
#include "state/sim_grids.h"

#include <cstdint>
#include <string>

inline constexpr int32_t DataGridCols = 9;
inline constexpr int32_t SinyoGridCols = 5;
// No., date, close, six panes, the composite sign and the tops and bottoms.
inline constexpr int32_t SisuGridCols = 11;
// Margin rows 1..300 (Sinyo2Rec, Sinyo1Rec, SinyoRec) and one empty row after them.
inline constexpr int32_t SinyoGridRows = 302;

extern TTextGrid DataGrid;
extern TTextGrid SinyoGrid;
extern TTextGrid SisuGrid;

// FormatCommaNumber(width, x), quicker for whole values.
std::string CommaCell(int32_t width, double x);

// The highest bar of KabukaData with a date; 0 when none has one.
int32_t LastDatedBar();

// Header and one row per dated bar of the loaded series (row b for bar b): number, pack
// file, date, open, high, low, close, change and volume. A bar that no pack file of the
// last load holds shows only its number. Returns the last dated bar.
int32_t FillKabukaRows(TTextGrid& grid);

// The loaded series as CSV: one "YYYYMMDD,open,high,low,close,volume" line per dated bar,
// whole numbers, CR LF, no header; written through a temporary file. False on any fault.
bool WriteKabukaCsvFile(const std::string& path);

// The margin table from SinyoRec, Sinyo1Rec and Sinyo2Rec: rows 1..100 the oldest
// record, 201..300 the newest, and one empty row after them.
void FillSinyoRows(TTextGrid& grid);

// The indicator table's shape beside its cells: how many columns it uses, each column's
// width in pixels (0: measure the text of width text) and the pane columns' last texts.
struct TSisuGridShape {
    int32_t Cols = 3;
    int32_t Width[SisuGridCols] = {};
    std::string WidthText[SisuGridCols];
};
// Header and one row per dated bar of the displayed range (Settings.RangeStartDno to
// RangeEndDno, at most up to the last dated bar): number, date, close and the values of
// each pane as the data box shows them, then the composite sign and the tops and bottoms
// when their menu items are checked.
TSisuGridShape FillSisuRows(TTextGrid& grid);
