#pragma once
// The statistics of a simulated trade list: wins, losses, sums, averages, runs and the
// largest drawdown of the trades in TradeOutGrid, written as text into column 1 of
// AnalysGrid for the back-test page and the chart's simulation summary.

// Fills AnalysGrid rows 0..15 from the closed trades of TradeOutGrid (both an entry and an
// exit date); the trade period comes from the dates of bars MainState.DispStartDno and
// DispEndDno. The win rate is left empty without a winning trade and the profit factor
// without a losing one, so no earlier test's value stays behind.
void FillAnalysGrid();
