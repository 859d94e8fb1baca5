#pragma once
// Marks drawn into the indicator panes: turn points of a line, crossings of two lines and
// the buy/sell and bar-direction marks themselves.
#include "state/sisu_series.h"
#include "platform/canvas.h"

#include <cstdint>
#include <string>

// One mark at (x, y): kind 1 buy (filled circle, "clalarmup"), 2 sell ("clalarmdn"),
// 3 and 4 a tick with text at the top of the chart in the rising and falling bar colours.
// Nothing when x <= 10 or canvas is null; faults are swallowed.
void DrawTenkanMark(int32_t kind, TCanvas* canvas, int32_t x, int32_t y, const std::string& text);

// Turn test at bar h of s: 2 (sell mark drawn) after a peak at or above sellLevel, 1 (buy
// mark) after a trough at or below buyLevel, else 0. direction becomes 1 while s falls and
// 0 while it rises.
int32_t DrawSisuTenkanMarks(TCanvas* canvas, int32_t h, int32_t y, int32_t x, float sellLevel,
                            float buyLevel, const TSisuSeries& s, uint8_t& direction);

// Crossing test at bar h: 2 (sell mark) when a crosses above b, 1 (buy mark) when it
// crosses below, else 0; direction follows a.
int32_t DrawCrossMarks(TCanvas* canvas, int32_t h, int32_t y, int32_t x, const TSisuSeries& a,
                       const TSisuSeries& b, uint8_t& direction);
