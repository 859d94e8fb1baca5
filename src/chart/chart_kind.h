#pragma once
// The current chart kind of the main chart.
#include <cstdint>

// Chart kinds (Settings.ChartKind).
constexpr uint8_t ChartKindCandle = 0;
constexpr uint8_t ChartKindHeikin = 12;
constexpr uint8_t ChartKindHeikinCandle = 13;

// Makes kind the current chart kind with the price moving averages on or off, and has the
// window bring its chart menus in line.
void SetChartKind(uint8_t kind, bool kabukaIdo);
