#pragma once
// Figures that the chart's mouse tools draw over the chart image without redrawing it: in
// pmXor or pmNotXor a second drawing in the same place restores the picture. Segments,
// frame outlines, the round mark of a grabbed point and a small stroke font for numbers.
#include "platform/canvas.h"

#include <string>

// One segment on MainState.ChartBox; style 1 dash, 2 dot, else solid. Nothing when an
// end is (0, 0). The pen mode is set back to pmCopy.
void DrawChartSegment(TPenMode mode, TPoint from, TPoint to, TColor color, int style, int width);

// Outline of the rectangle between two corners in the day-count colour, with the cross
// cursor's pen width (a width other than 1 or 2 is set to 1 in the settings first).
// Nothing when a corner is (0, 0). The pen mode is left as given.
void DrawXorFrame(TPenMode mode, TCanvas& canvas, TPoint corner1, TPoint corner2);

// The filled round mark (radius 5) of a grabbed point in the chart background xor red:
// red on the chart when drawn with pmXor. Nothing when x or y is 0. color is not used.
void DrawEditMark(int width, TPenMode mode, TColor color, TPoint point);

// One stroke of the stroke font: glyph units scaled and placed at (x, y).
void DrawStrokeSegment(int x, int y, TPoint from, TPoint to, double scale, TCanvas& canvas);

// Text in the stroke font (digits, "(", ")", "-", "/"), top left at (x, y); every character
// advances round(8 x scale), those without a glyph drawing nothing.
void DrawStrokeText(TPenMode mode, TCanvas& canvas, int x, const std::string& text,
                    double scale, int y);
