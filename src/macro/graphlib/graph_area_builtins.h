#pragma once
// The graph-area built-ins (GraphW, GraphH, GMoveToD, GLineToD, GLineD, GCircleD,
// GFillCircleD, GRectAngleD, GFillRectD, GWriteData, GAxis, GAxisX, GAxisY), which draw
// on the graph area beside the indicator panes only while the UseGraphCanvas condition is
// on, and the axis built-ins Axis, AxisX, AxisY on the user canvas or the chart image.
#include <cstdint>
#include <string>

#include "macro/macro_func_table.h"
#include "platform/canvas_types.h"

class TCanvas;

// The handler registered under name, or none.
TBuiltinHandler FindGraphAreaBuiltin(const std::string& name);

// What the axis built-ins draw. A step that does not move a grid or label loop toward its
// end stops the loop after its first line or label.
struct TAxisGrid {
    int32_t X0, Y0, X1, X2, StepX, Y1, Y2, StepY;
};
void DrawAxisGrid(TCanvas& c, const TAxisGrid& g, TColor colour);
struct TAxisScale {
    int32_t X, Y, Step, Count;
    double Start, DataStep;
    std::string Name;
};
void DrawAxisXScale(TCanvas& c, const TAxisScale& s, TColor colour);
void DrawAxisYScale(TCanvas& c, const TAxisScale& s, TColor colour);
