#pragma once
// The visible result of the signs and simulations of a chart: the trades of SignTradeTable
// as rows of the trade list, the cumulative profit chart on the graph area and the
// one-line summary in the comment panel.
#include <cstdint>
#include <string>

// Draws the result for the issue at issueIndex of MeigaraList. Nothing happens while the
// macro editor does not exist or no sign or simulation that books into the table is on.
// Faults end it silently.
void DrawSimResultChart(int32_t issueIndex);

// The summary line of the last DrawSimResultChart ("" when there was no trade or the
// results added up to 0).
const std::string& SimResultSummary();
