#pragma once
// Registration of the drawing library into an interpreter, after the general library and
// before the chart library: the value built-ins ChartW, ChartH, AshiDot, BkColor, UpColor
// and DnColor, the pen style, pen mode and colour constants, and the drawing families as
// far as they are built (an unbuilt name stays unregistered, so a macro calling it gets
// the interpreter's error for an undefined name).
class TBaseBiML;

void RegisterGraphFunctions(TBaseBiML& biml);
