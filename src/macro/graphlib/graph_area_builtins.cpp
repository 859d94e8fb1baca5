/*
 * Draws on the graph area and draws the axes for all three surfaces. The handlers for the graph
 * area return at once while the UseGraphCanvas condition is off, before they check arguments or
 * set a result. Their lines share the pen position in MainState with the chart drawing functions.
 * The axis handlers pack their arguments into TAxisGrid or TAxisScale and pass them with a canvas
 * to the DrawAxis functions, so one drawing routine serves the graph area, the user canvas and the
 * chart image.
 */
#include "macro/graphlib/graph_area_builtins.h"

#include <cstdint>
#include <string>

#include "core/color_table.h"
#include "core/number_format.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/graphlib/graph_surface.h"
#include "macro/macro_args.h"
#include "macro/macro_value.h"
#include "platform/canvas.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/user_chart_outputs.h"

namespace {

// The axis colour when the macro gives none.
constexpr TColor Silver = 0xC0C0C0;

bool GraphOn() { return MainState.UseGraphCanvas; }
TCanvas& GraphCanvas() { return MainState.GraphBox.Canvas(); }

// With the graph area off, no number is set and the result stays as the caller passed it in.
void BuiltinGraphW(TBaseBiML*, TArgs*, TValue* result) {
    if (GraphOn()) result->SetNumber(MainState.GraphBox.Width());
}
void BuiltinGraphH(TBaseBiML*, TArgs*, TValue* result) {
    if (GraphOn()) result->SetNumber(MainState.GraphBox.Height());
}

void BuiltinGMoveToD(TBaseBiML*, TArgs* args, TValue*) {
    // Comes before CheckArgs, so wrong arguments go unreported while the graph area is off.
    if (!GraphOn()) return;
    args->CheckArgs("II", true);
    const int32_t x = GraphIntArg(args, 0), y = GraphIntArg(args, 1);
    GraphCanvas().MoveTo(x, y);
    StorePenPosition(x, y);
}

// Sets the background brush on each call, so a filled shape must set its own brush after this, not
// before.
TCanvas& GraphPen(TArgs* args) {
    TCanvas& c = GraphCanvas();
    SetChartBackgroundBrush(c);
    SetMacroPen(c, GraphIntArg(args, 0), GraphIntArg(args, 1));
    return c;
}

void BuiltinGLineToD(TBaseBiML*, TArgs* args, TValue*) {
    if (!GraphOn()) return;
    args->CheckArgs("IIII", true);
    TCanvas& c = GraphPen(args);
    const int32_t x = GraphIntArg(args, 2), y = GraphIntArg(args, 3);
    // Starts from the shared position, which may have been set by a line on another surface.
    c.MoveTo(MainState.PenPosX, MainState.PenPosY);
    c.LineTo(x, y);
    StorePenPosition(x, y);
}

void BuiltinGLineD(TBaseBiML*, TArgs* args, TValue*) {
    if (!GraphOn()) return;
    args->CheckArgs("IIIIII", true);
    TCanvas& c = GraphPen(args);
    const int32_t x2 = GraphIntArg(args, 4), y2 = GraphIntArg(args, 5);
    c.MoveTo(GraphIntArg(args, 2), GraphIntArg(args, 3));
    c.LineTo(x2, y2);
    StorePenPosition(x2, y2);
}

template <bool Filled>
void BuiltinGCircleD(TBaseBiML*, TArgs* args, TValue*) {
    if (!GraphOn()) return;
    args->CheckArgs("IIIII", true);
    TCanvas& c = GraphPen(args);
    if (Filled) SetFillBrush(c, GraphIntArg(args, 0));
    const int32_t x = GraphIntArg(args, 2), y = GraphIntArg(args, 3), r = GraphIntArg(args, 4);
    // Centre (50, 40) with radius 10 gives the box 40, 30, 60, 50.
    c.Ellipse(CheckedSub(x, r), CheckedSub(y, r), CheckedAdd(x, r), CheckedAdd(y, r));
    if (Filled) SetChartBackgroundBrush(c);
}

TRect PixelRect(TArgs* args) {
    return TRect{GraphIntArg(args, 2), GraphIntArg(args, 3), GraphIntArg(args, 4), GraphIntArg(args, 5)};
}

void BuiltinGRectAngleD(TBaseBiML*, TArgs* args, TValue*) {
    if (!GraphOn()) return;
    args->CheckArgs("IIIIII", true);
    GraphPen(args).Rectangle(PixelRect(args));
}

void BuiltinGFillRectD(TBaseBiML*, TArgs* args, TValue*) {
    if (!GraphOn()) return;
    args->CheckArgs("IIIIII", true);
    TCanvas& c = GraphPen(args);
    SetFillBrush(c, GraphIntArg(args, 0));
    c.FillRect(PixelRect(args));
    // Text written later would otherwise stand on the fill colour.
    SetChartBackgroundBrush(c);
}

void BuiltinGWriteData(TBaseBiML*, TArgs* args, TValue*) {
    if (!GraphOn()) return;
    args->CheckArgs("IIIIS", true);
    TCanvas& c = GraphCanvas();
    c.Font.Color = ColorCodeToColor(GraphIntArg(args, 0));
    c.Font.Size = GraphIntArg(args, 1);
    SetChartBackgroundBrush(c);
    c.TextOut(GraphIntArg(args, 2), GraphIntArg(args, 3), ExtTextArg(args, 4));
}

// The canvas of Axis, AxisX and AxisY.
TCanvas& AxisCanvas() {
    // Falls back to the chart image when the condition is on but no user canvas exists. The
    // UseGraphCanvas condition plays no part here.
    return MainState.MacroRunState.UseUserCanvas != 0 && UserCanvasExists ? UserCanvasBox.Canvas()
                                                                          : MainState.ChartBox.Canvas();
}

int64_t ArgCount(TArgs* args) { return args->ArrayCount(); }

void AxisGrid(TCanvas& c, TArgs* args) {
    args->CheckArgs("NNNNNSsnnn", true);
    // The values fill the struct by position, so this order must match the fields of TAxisGrid.
    const TAxisGrid g{GraphIntArg(args, 0), GraphIntArg(args, 1), GraphIntArg(args, 2), GraphIntArg(args, 3),
                      GraphIntArg(args, 4), GraphIntArg(args, 5), GraphIntArg(args, 6), GraphIntArg(args, 7)};
    // The optional ninth argument is a colour value used as it is, not a palette code like the pen
    // colours.
    DrawAxisGrid(c, g, ArgCount(args) >= 9 ? static_cast<TColor>(GraphIntArg(args, 8)) : Silver);
}

// Position and step are rounded to whole pixels, while the start value and the data step keep
// their fractions. The order follows the fields of TAxisScale.
TAxisScale ScaleArgs(TArgs* args) {
    args->CheckArgs("NNNNNNSn", true);
    return TAxisScale{GraphIntArg(args, 0),    GraphIntArg(args, 1),    GraphIntArg(args, 2), GraphIntArg(args, 3),
                      GraphNumberArg(args, 4), GraphNumberArg(args, 5), ExtTextArg(args, 6)};
}
TColor ScaleColour(TArgs* args) { return ArgCount(args) >= 8 ? static_cast<TColor>(GraphIntArg(args, 7)) : Silver; }

void BuiltinAxis(TBaseBiML*, TArgs* args, TValue*) { AxisGrid(AxisCanvas(), args); }
void BuiltinGAxis(TBaseBiML*, TArgs* args, TValue*) {
    if (GraphOn()) AxisGrid(GraphCanvas(), args);
}
template <bool Vertical>
void BuiltinAxisScale(TBaseBiML*, TArgs* args, TValue*) {
    // Checks the arguments, so it has to run before ScaleColour looks for the optional eighth.
    const TAxisScale s = ScaleArgs(args);
    (Vertical ? DrawAxisYScale : DrawAxisXScale)(AxisCanvas(), s, ScaleColour(args));
}
template <bool Vertical>
void BuiltinGAxisScale(TBaseBiML*, TArgs* args, TValue*) {
    if (!GraphOn()) return;
    const TAxisScale s = ScaleArgs(args);
    (Vertical ? DrawAxisYScale : DrawAxisXScale)(GraphCanvas(), s, ScaleColour(args));
}

// Leaves the shared pen position alone, so drawing axes between two LineToD calls does not break
// the macro's line.
void Segment(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

const TChartBuiltin GraphAreaBuiltins[] = {
    {"GraphW", BuiltinGraphW},
    {"GraphH", BuiltinGraphH},
    {"GAxis", BuiltinGAxis},
    {"GAxisX", BuiltinGAxisScale<false>},
    {"GAxisY", BuiltinGAxisScale<true>},
    {"GMoveToD", BuiltinGMoveToD},
    {"GLineToD", BuiltinGLineToD},
    {"GLineD", BuiltinGLineD},
    {"GCircleD", BuiltinGCircleD<false>},
    {"GWriteData", BuiltinGWriteData},
    {"GFillCircleD", BuiltinGCircleD<true>},
    {"GRectAngleD", BuiltinGRectAngleD},
    {"GFillRectD", BuiltinGFillRectD},
    {"Axis", BuiltinAxis},
    {"AxisX", BuiltinAxisScale<false>},
    {"AxisY", BuiltinAxisScale<true>},
};

}  // namespace

TBuiltinHandler FindGraphAreaBuiltin(const std::string& name) { return FindChartBuiltin(GraphAreaBuiltins, name); }

// The origin is (X0, Y0); X1 and X2 are offsets to the right, Y1 and Y2 offsets upward, hence
// subtracted. The pen width is not set here, so the canvas's current one applies.
void DrawAxisGrid(TCanvas& c, const TAxisGrid& g, TColor colour) {
    c.Pen.Color = colour;
    c.Pen.Style = psDot;
    // With X0 50, X1 0, X2 100 and StepX 40, lines stand at 50, 90 and 130; the next, 170, would
    // pass 150. The counter has 64 bits so that adding the step cannot overflow.
    for (int64_t x = static_cast<int64_t>(g.X0) + g.X1;; x += g.StepX) {
        Segment(c, CheckedNarrow(x), g.Y0 - g.Y1, CheckedNarrow(x), g.Y0 - g.Y2);
        // Tested after drawing, so at least one line appears; a step of zero or less would
        // otherwise never reach the end.
        if (g.StepX <= 0 || x + g.StepX > static_cast<int64_t>(g.X0) + g.X2) break;
    }
    c.Pen.Style = psSolid;
    // Drawn after the dotted lines, so the solid axis covers a dotted one at the same x.
    Segment(c, g.X0, g.Y0 - g.Y1, g.X0, g.Y0 - g.Y2);
    c.Pen.Style = psDot;
    // Runs up the screen: Y0 200, Y1 0, Y2 100 and StepY 50 give lines at 200, 150 and 100.
    for (int64_t y = static_cast<int64_t>(g.Y0) - g.Y1;; y -= g.StepY) {
        Segment(c, g.X0 + g.X1, CheckedNarrow(y), g.X0 + g.X2, CheckedNarrow(y));
        if (g.StepY <= 0 || y - g.StepY < static_cast<int64_t>(g.Y0) - g.Y2) break;
    }
    c.Pen.Style = psSolid;
    Segment(c, g.X0 + g.X1, g.Y0, g.X0 + g.X2, g.Y0);
}

// Puts a label at both ends, so Count steps give Count + 1 labels. X 50, Step 20 and Count 3 label
// 50, 70, 90 and 110; with Start 0 and DataStep 5 they read 0, 5, 10 and 15.
void DrawAxisXScale(TCanvas& c, const TAxisScale& s, TColor colour) {
    c.Font.Size = 10;
    c.Font.Color = colour;
    // Worked out in double because the product can exceed 32 bits.
    const double end = s.X + static_cast<double>(s.Step) * s.Count;
    double v = s.Start;
    for (int64_t px = s.X;; px += s.Step) {
        const std::string label = NumToText(static_cast<float>(v));
        // Centres the label on its position: one 13 pixels wide starts 6 to the left.
        c.TextOut(CheckedNarrow(px - c.TextWidth(label) / 2), s.Y + 5, label);
        v += s.DataStep;
        if (s.Step <= 0 || static_cast<double>(px + s.Step) > end) break;
    }
    if (s.Name.empty()) return;
    c.Font.Size = 12;
    // Half the axis length, 30 for Step 20 and Count 3, so the name is centred under the labels.
    const int32_t half = CheckedNarrow(static_cast<int64_t>(s.Step) * s.Count / 2);
    c.TextOut(s.X + half - c.TextWidth(s.Name) / 2, s.Y + 30, s.Name);
}

void DrawAxisYScale(TCanvas& c, const TAxisScale& s, TColor colour) {
    c.Pen.Color = colour;
    c.Font.Color = colour;
    c.Font.Size = 10;
    const double end = s.Y - static_cast<double>(s.Step) * s.Count;
    double v = s.Start;
    // Declared outside the loop because the width of the last label also places the axis name.
    std::string label;
    for (int64_t py = s.Y;; py -= s.Step) {
        label = NumToText(static_cast<float>(v));
        // Right-aligned, so labels of different widths all end 5 pixels left of the axis.
        c.TextOut(s.X - c.TextWidth(label) - 5, CheckedNarrow(py - c.TextHeight(label) / 2), label);
        v += s.DataStep;
        if (s.Step <= 0 || static_cast<double>(py - s.Step) < end) break;
    }
    c.Font.Size = 12;
    c.Font.Orientation = 900;
    const int32_t w = c.TextWidth(s.Name);
    if (s.Name.empty()) return;
    const int32_t along = CheckedNarrow(static_cast<int64_t>(s.Step) * s.Count / 2);
    // The name runs up the axis, so its width counts vertically. With Y 200, Step 50, Count 2 and
    // a width of 30 it starts at 200 - 50 + 15 = 165 and is centred on 150.
    c.TextOut(s.X - c.TextWidth("  " + label) - 10, s.Y - along + w / 2, s.Name);
}
