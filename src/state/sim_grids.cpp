/*
 * Holds the text grids of the simulated trading and the state kept beside them. A grid is a vector
 * of equally long rows, addressed as column then row, and keeps at least one row and one column.
 * The trade list gets its headers while globals are initialised, and ResetTradeOutGrid later
 * brings it back to that state without replacing the object.
 */
#include "state/sim_grids.h"

#include "platform/faults.h"

#include <algorithm>

TTextGrid::TTextGrid(int32_t colCount, int32_t rowCount) : colCount_(std::max(colCount, 1)) {
    SetRowCount(rowCount);
}

void TTextGrid::SetRowCount(int32_t rows) {
    // Rows that stay keep their text; references from Cell into dropped rows become invalid.
    cells_.resize(static_cast<size_t>(std::max(rows, 1)), std::vector<std::string>(static_cast<size_t>(colCount_)));
}

std::string& TTextGrid::Cell(int32_t col, int32_t row) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) throw ERangeError("grid cell out of range");
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

const std::string& TTextGrid::At(int32_t col, int32_t row) const {
    // Static, so the returned reference outlives the call.
    static const std::string empty;
    if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return empty;
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TTextGrid::ClearRows(int32_t from) {
    for (int32_t r = std::max(from, 0); r < RowCount(); ++r)
        for (std::string& cell : cells_[static_cast<size_t>(r)]) cell.clear();
}

namespace {

void WriteTradeOutHeaders(TTextGrid& grid) {
    static const char* const headers[TradeOutShownCols] = {" No",    "  日 付",  "売/買",   "  株  価", " 仕切",    "  仕切日",
                                                           "  株  価", " 手数料", "  損  益", "  率",     " 累積損益"};
    // Fills columns 0 to 10 of row 0; the header cells of 11 to 13 are left alone.
    for (int32_t c = 0; c < TradeOutShownCols; ++c) grid.Cell(c, 0) = headers[c];
}

TTextGrid NewTradeOutGrid() {
    TTextGrid grid(TradeOutCols, TradeOutInitialRows);
    WriteTradeOutHeaders(grid);
    return grid;
}

}  // namespace

TTextGrid TradeOutGrid = NewTradeOutGrid();
// The analysis table: one value per row in column 1 (rows up to 15); the result table one
// row per trade of the editor's back-test.
TTextGrid AnalysGrid(2, 16);
TTextGrid ResultSimGrid(11, 2);
bool MacroEditorExists = false;
bool UseCommaOn = false;
TSimTally SimTally;
TSimResultTable SimResultTable;

void ResetTradeOutGrid() {
    // Only grows: a list of 50 rows keeps all 50, blanked, so RowCount does not tell how many
    // trades there are.
    if (TradeOutGrid.RowCount() < TradeOutInitialRows) TradeOutGrid.SetRowCount(TradeOutInitialRows);
    WriteTradeOutHeaders(TradeOutGrid);
    // Starts at 1 to spare the headers just written.
    TradeOutGrid.ClearRows(1);
    TradeOutGrid.Row = 0;
}

void ResetSimTally() { SimTally = TSimTally{}; }
