/*
 * Owns the simulated trade table and its record number, and resets them alone or with the other
 * simulation results.
 */
#include "signals/sign_trades.h"

#include "state/main_state.h"
#include "state/sim_grids.h"

#include <cstring>

TSignTradeTable SignTradeTable = {};
int32_t SignTradeNo = 1;

void ClearSignTradeTable() {
    // Zeroing raw bytes is valid because the record type is asserted trivial.
    std::memset(&SignTradeTable, 0, sizeof SignTradeTable);
    SignTradeNo = 1;
}

void ClearSimResults() {
    ClearSignTradeTable();
    SimResultTable = TSimResultTable{};
    // The whole block, stacks included; its tables are zero-filled in place.
    MainState.MacroRunState = TMacroRunState{};
    if (MacroEditorExists) {
        for (int32_t r = 0; r < AnalysGrid.RowCount(); ++r) AnalysGrid.Cell(1, r).clear();
        ResultSimGrid.ClearRows(1);
    }
}
