#pragma once
// The mouse on the chart image: one state machine over the press, the moves and the
// release. A menu check, a speed button or a settings flag chooses the mode; the press
// starts a figure, the moves draw it in XOR without redrawing the chart, and the release
// turns it into an effect (a new shown range, a picture, a new place of an in-chart box).
// With no mode on, a plain drag scrolls the chart. Coordinates are pixels of
// MainState.ChartBox. The editing modes are the steps of chart_edit_mouse.h.
#include <cstdint>

enum class TChartMouseButton { Left, Right, Middle };

void ChartBoxMouseDown(TChartMouseButton button, int32_t x, int32_t y);
void ChartBoxMouseMove(int32_t x, int32_t y);
void ChartBoxMouseUp(TChartMouseButton button, int32_t x, int32_t y);

// Shifts the drawn chart picture in place while a drag scroll moves: the picture follows
// the mouse by x - MainState.PenPosX, and PenPosX becomes x.
void DragScrollPreview(int32_t x, int32_t y);

// Rows at the foot of the chart image that work as a splitter.
constexpr int32_t ChartSplitterRows = 18;
