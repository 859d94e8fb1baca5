#pragma once
// The frame shared by the market-indicator views that set series against the Nikkei
// average row by row (the US indices and the recommended lists): a seven-column table with
// the Nikkei average in row 1 and slot 1.
#include <cstdint>
#include <string>

// The display period in points, Settings.MaxOtherDataNum kept within the table's 5..400.
int32_t SihyoPeriod();

// rows x 7 empty cells; column 0 labelWidth wide, column 1 82, columns 2..5 sharing the rest
// of the grid's client width; the heads in row 0; "日経平均" in cell (0, 1).
void ShapeNikkeiGrid(int32_t rows, int32_t labelWidth, const char* label0);

// Slot 1 filled backwards from the Nikkei average's last bar (points n, n - 1, ...), its last
// value in cell (5, 1) and the shown issue's last date in cell (1, 1). The chart's point
// count: n, or 0 when the average has no bar (slot 1 then stays empty).
int32_t FillNikkeiRow(int32_t n);
