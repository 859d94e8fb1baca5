#pragma once
// The canvas primitives CanvasPen, CanvasClear, CanvasPixel, CanvasLine, CanvasCircle and
// PenPos, which work on the pen and pixels of the chart image or the user canvas directly,
// and the text measures Textwidth and Textheight, which always measure on the chart image.
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindCanvasBuiltin(const std::string& name);
