#pragma once
// The mouse over the images next to the chart: the price scale and the window's own
// surface take the cross cursor and its labels away once the mouse has left the chart, and
// the graph image's right edge is a splitter. Coordinates are pixels of the image.
#include <cstdint>

// Columns at the graph image's right edge that work as its splitter.
constexpr int32_t GraphSplitterColumns = 18;

void ChartMemoriBoxMouseMove();
// captured: the graph image holds the mouse (a button went down on it).
void GraphBoxMouseMove(int32_t x, bool captured);
// The press on the graph image; false when the window should release the capture.
bool GraphBoxMouseDown();
// The mouse over the window's surface, the speed-button notebook or the comment panel;
// (x, y) in the window's client pixels.
void FormMouseMove(int32_t x, int32_t y);
