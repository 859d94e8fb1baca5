#pragma once
// The composite-period displays (display modes 5, 6 and 7): the shown issue as two or three
// charts of different bar periods side by side, each with its indicator panes.
#include <cstdint>

// Lays out chart slot k (1 month, 2 week, 3 day) at x on a page slice of width w and height
// h from y: fixes the slot's edges in MainState.ThreeChartGeom, MainState.ChartRect and
// MainState.SisuRect, and frames the slot on ChartBox and SisuBox. A fault ends it silently.
void LayoutThreeChartSlot(int32_t k, int32_t x, int32_t y, int32_t h, int32_t w);

// Draws the composite display of the loaded issue in the mode of Settings.DispMode: each
// period is loaded and redrawn into its slot under its green caption; the monthly and weekly
// bars stay in TankiKabukaData and ChukiKabukaData for the read-outs. A fault in the drawing
// ends it where it stands; the data kind, bar period and the read-data switch come back and
// NowMeigaraNo and the shown start are left 0. A daily period shown before keeps its bars.
void ShowThreeChart();
