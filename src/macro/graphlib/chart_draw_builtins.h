#pragma once
// Drawing built-ins on the chart image (or the user canvas under the UserCanvas
// condition): shapes placed by bar number and price (Line, Circle, FillCircle, RectAngle,
// FillRect), the coordinate queries GetX and GetY, shapes in pixels (MoveToD, LineToD,
// LineD, LineRelD, CircleD, FillCircleD, FillEllipseD, RectAngleD, FillRectD), WriteData
// and Candle, which measures text and draws nothing.
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindChartDrawBuiltin(const std::string& name);
