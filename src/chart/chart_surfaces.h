#pragma once
// Clearing and framing of the main window's chart images before a redraw.
#include "platform/canvas.h"

#include <cstdint>

// The chart font of the strips and panes.
extern const char* const ChartFontName;

// Brush colour, solid brush, pen colour, solid pen of width 1 in copy mode, then the
// rectangle r (colours are colour-table indexes).
void FrameRect(TCanvas& c, uint8_t brushColor, uint8_t penColor, const TRect& r);
// The same over the whole image.
void FrameImage(TBitmap& image, uint8_t brushColor, uint8_t penColor);
// Discards the image's drawing: a new, empty picture of the same size.
void DropPicture(TBitmap& image);

// Clears the chart surfaces of the display mode before a redraw (filled with their
// backgrounds when clear); always ends by asking the window to show them at once.
void ClearChartCanvases(bool clear, int32_t issueIndex);
// Fills the main window's own canvas (MainState.MainFormImage) below the tool bar.
void ClearMainFormCanvas(uint8_t colorIndex);
// The three data panel images with their ruled lines, when the data button is down.
void ClearDataBoxes();
// The graph area and its two scale strips.
void ClearGraphBox(bool clear);
// The indicator panes and their scale strip (nothing while pane mode 0).
void ClearSisuBox(bool clear);
// The graph area prepared as a chart surface (graph-test runs): ChartRect becomes it.
void PrepareGraphBoxChart();
