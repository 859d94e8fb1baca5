#pragma once
// What the drawing built-ins share: the surface a chart-family built-in draws on, the pen
// and brush rules of the chart image, the shared pen position and the reading of their
// integer arguments.
#include <cstdint>

class TArgs;
class TCanvas;

// The user canvas while the UserCanvas condition is on at this moment, else the chart image.
bool DrawsOnUserCanvas();
TCanvas& ChartFamilyCanvas();

// Pen colour (a palette code), width and solid style.
void SetMacroPen(TCanvas& canvas, int32_t colourCode, int32_t width);
// The brush colour of the chart background colour setting: the inside of an outline shape
// and the background of text drawn later.
void SetChartBackgroundBrush(TCanvas& canvas);
// A solid brush of the palette colour, for filled shapes.
void SetFillBrush(TCanvas& canvas, int32_t colourCode);

// The pen position the line built-ins share (MainState.PenPosX / PenPosY).
void StorePenPosition(int32_t x, int32_t y);

// Argument i rounded halves to even (missing: 0); beyond 32 bits the integer overflow fault.
int32_t GraphIntArg(TArgs* args, int64_t i);
// Argument i read as a number (missing: 0).
double GraphNumberArg(TArgs* args, int64_t i);
