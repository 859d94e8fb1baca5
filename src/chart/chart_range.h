#pragma once
// Which bars the chart shows: how many fit into a width and the shown and calculation
// ranges of the loaded series.
#include <cstdint>

// Bars of width w dots (0 or less meaning 3) that fit into `width` dots in the current
// display mode and chart kind; 0 on overflow.
int32_t CalcBarsInWidth(int32_t width, int32_t w);

// The width in dots that the bars are laid out over: the chart image's, or, while the
// indicators fill the screen and the chart image has no rows, the indicator image's with
// the graph area's shift (the width the chart image would have).
int32_t ChartBarsWidth();

// Fixes the shown range Settings.RangeStartDno..RangeEndDno of the loaded bars for a
// chart image `width` dots wide, the calculation range MainState.CalcStartDno..CalcEndDno
// and the drawn range MainState.DispStartDno..DispEndDno, then copies the shown range into
// start and end (the caller's variables). True when both hold a bar above 0 afterwards.
// False, with KabukaCount left as it is, when the start would fall on the last loaded bar
// or on bar 12,000: nothing to show.
bool CalcVisibleRange(int32_t width, int32_t& start, int32_t& end);
