#pragma once
// The chart kind of the main chart's price pane and the one routine through which it
// changes.
#include <cstdint>

// Chart kinds (Settings.ChartKind).
constexpr uint8_t ChartKindCandle = 0;
constexpr uint8_t ChartKindIchimoku = 11;
constexpr uint8_t ChartKindHeikin = 12;
constexpr uint8_t ChartKindHeikinCandle = 13;

// Makes kind the current chart kind and ends every mode a kind change invalidates
// (virtual trading, the sign and overlay modes, line editing, the start-position range);
// kabukaIdo sets the price moving averages of the kinds that take them from the caller.
// A fault ends it silently with the steps so far done.
void SetChartKind(uint8_t kind, bool kabukaIdo);
