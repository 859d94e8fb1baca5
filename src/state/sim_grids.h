#pragma once
// The text tables of the simulated trading that logic fills and the windows show: the
// trade list of the trade breakdown window (TradeOutGrid) and the two result tables of
// the macro editor (AnalysGrid, ResultSimGrid). Every value lives in a cell as text, as
// the windows show it; readers parse the cells back.
#include <cstdint>
#include <string>
#include <vector>

class TTextGrid {
public:
    TTextGrid(int32_t colCount, int32_t rowCount);

    int32_t ColCount() const { return colCount_; }
    int32_t RowCount() const { return static_cast<int32_t>(cells_.size()); }
    // Rows are added empty or dropped from the bottom; at least one row stays.
    void SetRowCount(int32_t rows);

    // A cell; an index outside the table raises ERangeError.
    std::string& Cell(int32_t col, int32_t row);
    // A cell's text, the empty text outside the table.
    const std::string& At(int32_t col, int32_t row) const;
    // Every cell of rows `from` and below emptied.
    void ClearRows(int32_t from);

    int32_t Row = 0;  // the cursor: the last row used, 0 while the list is empty

private:
    int32_t colCount_;
    std::vector<std::vector<std::string>> cells_;
};

// Trade list columns 0..10 are shown; 11 (entry bar), 12 (exit bar) and 13 (issue code)
// are kept but never shown, copied or printed.
constexpr int32_t TradeOutShownCols = 11;
constexpr int32_t TradeOutCols = 14;
constexpr int32_t TradeOutInitialRows = 20;

extern TTextGrid TradeOutGrid;
extern TTextGrid AnalysGrid;
extern TTextGrid ResultSimGrid;

// Set once the macro editor's windows exist (tests set it themselves): the runner and the
// result chart work only then.
extern bool MacroEditorExists;
// The macro editor's comma switch: sell profits of the trade list with thousands commas.
extern bool UseCommaOn;

// The trade list emptied: every cell of rows 1 and below cleared and the cursor at row 0,
// the header row written.
void ResetTradeOutGrid();

// What the system-trade marks keep between bars.
struct TSimTally {
    uint8_t LastAction = 0;  // action kind of the last booking call (0..9)
    int32_t ThermoMode = 0;  // thermostat position mode: 1 range entry, 2 trend entry
};
extern TSimTally SimTally;
void ResetSimTally();

// The simulation result table that a macro starts afresh with ClearMacroVar. Only its record
// counter is read: 1 after that reset, 0 while no simulation table is active (the trading
// built-ins that read the trade record then do nothing).
struct TSimResultTable {
    int32_t SimRecordCount = 0;
};
extern TSimResultTable SimResultTable;
