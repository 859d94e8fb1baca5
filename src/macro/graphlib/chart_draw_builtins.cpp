/*
 * Runs the macro drawing calls on the surface that ChartFamilyCanvas picks at the moment of the
 * call. A handler checks its arguments against a signature, reads them, sets pen and brush, then
 * draws; the bar-and-price shapes first go through PlaceBar, which turns a bar number into an x or
 * drops the shape. Line and move handlers also record their end point in MainState, where the next
 * relative or continuing line starts. Filled shapes on the chart image put the background brush
 * back when done, because text drawn later takes its background from the brush.
 */
#include "macro/graphlib/chart_draw_builtins.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "data/chart_pixels.h"
#include "data/chart_units.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/graphlib/graph_surface.h"
#include "macro/macro_args.h"
#include "macro/macro_value.h"
#include "platform/canvas.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/settings_record.h"

namespace {

// Rounds in the current floating-point mode, by default halves to even, so a radius of 2.5 becomes
// 2 and 3.5 becomes 4. The result must then fit 32 bits.
int32_t RadiusArg(TArgs* args, int64_t i) { return CheckedNarrow(static_cast<int64_t>(std::nearbyint(GraphNumberArg(args, i)))); }

// The price keeps its fraction but drops to float precision, the type PriceToY is given.
int32_t PriceY(TArgs* args, int64_t i) { return PriceToY(static_cast<float>(GraphNumberArg(args, i))); }

// Ellipse of radii rx, ry around (cx, cy).
void EllipseAround(TCanvas& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
    // A radius of 5 around (100, 50) gives the box 95, 45, 105, 55. The sums are checked, so a
    // centre near the 32-bit limits cannot wrap round to the other side.
    c.Ellipse(CheckedSub(cx, rx), CheckedSub(cy, ry), CheckedAdd(cx, rx), CheckedAdd(cy, ry));
}

// --- Bar-and-price shapes: nothing happens for bars at or left of the shown range.

struct TBarPlace {
    TCanvas* Canvas = nullptr;  // null: the bar is not drawn
    // Stays false for a bar that is not drawn, so test Canvas first; it decides the left offset
    // and the brush handling.
    bool OnChart = false;
    int32_t X = 0;              // the bar's x on the surface
};

// Checks the arguments for its callers and finds the bar of argument 2. With RangeStartDno 100 and
// a candle width of 8, bar 103 lies at (103 - 100 + 1) * 8 = 32, plus the chart's left edge on the
// chart image. Nothing here limits bars on the right.
TBarPlace PlaceBar(TArgs* args, const char* signature) {
    args->CheckArgs(signature, true);
    TBarPlace place;
    const int32_t dno = GraphIntArg(args, 2);
    // Canvas is still null here, so the caller returns before it reads more arguments or touches a
    // pen.
    if (dno <= Settings.RangeStartDno) return place;
    place.OnChart = !DrawsOnUserCanvas();
    place.Canvas = &ChartFamilyCanvas();
    place.X = CheckedMul(CheckedAdd(CheckedSub(dno, Settings.RangeStartDno), 1), CandleDotWidth());
    // Only the chart image has a margin left of the plot; on the user canvas x counts from its own
    // left edge.
    if (place.OnChart) place.X = CheckedAdd(place.X, MainState.ChartRect.Left);
    return place;
}

// Arguments 3 and 5 are pixel offsets from the bar, 4 and 6 are prices. All four become
// coordinates before the pen changes, so an overflow in them leaves the canvas settings as they
// were.
void BuiltinLine(TBaseBiML*, TArgs* args, TValue*) {
    const TBarPlace p = PlaceBar(args, "IIIIIII");
    if (!p.Canvas) return;
    TCanvas& c = *p.Canvas;
    const int32_t x1 = CheckedAdd(p.X, GraphIntArg(args, 3)), y1 = PriceY(args, 4);
    const int32_t x2 = CheckedAdd(p.X, GraphIntArg(args, 5)), y2 = PriceY(args, 6);
    SetMacroPen(c, GraphIntArg(args, 0), GraphIntArg(args, 1));
    if (p.OnChart) SetChartBackgroundBrush(c);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    // Lets a following LineToD or LineRelD go on from this end point.
    StorePenPosition(x2, y2);
}

// One body serves Circle and FillCircle. The filled form uses one colour for edge and inside; the
// outline form on the user canvas leaves the brush as it finds it.
template <bool Filled>
void BuiltinBarCircle(TBaseBiML*, TArgs* args, TValue*) {
    const TBarPlace p = PlaceBar(args, "IIIIII");
    if (!p.Canvas) return;
    TCanvas& c = *p.Canvas;
    const int32_t colour = GraphIntArg(args, 0);
    const int32_t y = PriceY(args, 4), r = RadiusArg(args, 5);
    SetMacroPen(c, colour, GraphIntArg(args, 1));
    if (Filled) SetFillBrush(c, colour);
    else if (p.OnChart) SetChartBackgroundBrush(c);
    EllipseAround(c, p.X, y, r, r);
    if (Filled && p.OnChart) SetChartBackgroundBrush(c);
}

// The rectangle of RectAngle and FillRect: the offsets' signs do not matter.
TRect BarRect(const TBarPlace& p, TArgs* args) {
    // Around x 200, offsets -3 and 4 give the sides 197 and 204. The two prices are passed on in
    // the order given, not sorted.
    return TRect{CheckedSub(p.X, std::abs(GraphIntArg(args, 3))), PriceY(args, 4),
                 CheckedAdd(p.X, std::abs(GraphIntArg(args, 5))), PriceY(args, 6)};
}

void BuiltinRectAngle(TBaseBiML*, TArgs* args, TValue*) {
    const TBarPlace p = PlaceBar(args, "IIIIIII");
    if (!p.Canvas) return;
    TCanvas& c = *p.Canvas;
    const TRect r = BarRect(p, args);
    SetMacroPen(c, GraphIntArg(args, 0), GraphIntArg(args, 1));
    // Set on both surfaces, unlike in Line, so on the user canvas too the inside takes the chart
    // background colour.
    SetChartBackgroundBrush(c);
    c.Rectangle(r);
}

void BuiltinFillRect(TBaseBiML*, TArgs* args, TValue*) {
    const TBarPlace p = PlaceBar(args, "IIIIIII");
    if (!p.Canvas) return;
    TCanvas& c = *p.Canvas;
    const int32_t colour = GraphIntArg(args, 0);
    const TRect r = BarRect(p, args);
    SetMacroPen(c, colour, GraphIntArg(args, 1));
    SetFillBrush(c, colour);
    c.FillRect(r);
    if (p.OnChart) SetChartBackgroundBrush(c);
}

// --- Coordinate queries.

void BuiltinGetX(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    result->SetNumber(BarToChartX(GraphIntArg(args, 0), false));
}

void BuiltinGetY(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    result->SetNumber(PriceToY(static_cast<float>(GraphIntArg(args, 0))));
}

// --- Pixel shapes.

// The surface with the pen of arguments 0 and 1 set; outline brush on the chart image.
TCanvas& OutlinePen(TArgs* args) {
    TCanvas& c = ChartFamilyCanvas();
    SetMacroPen(c, GraphIntArg(args, 0), GraphIntArg(args, 1));
    if (!DrawsOnUserCanvas()) SetChartBackgroundBrush(c);
    return c;
}

// Starts from the position in MainState, not the canvas's own, which other drawing may have moved.
// The graph-area lines store theirs in the same place, so a position set there carries over to
// this surface.
void LineFromPenPosition(TCanvas& c, int32_t x, int32_t y) {
    c.MoveTo(MainState.PenPosX, MainState.PenPosY);
    c.LineTo(x, y);
    StorePenPosition(x, y);
}

void BuiltinMoveToD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("II", true);
    const int32_t x = GraphIntArg(args, 0), y = GraphIntArg(args, 1);
    // Moves the canvas and the shared position together; the other line handlers rely on the
    // shared one.
    ChartFamilyCanvas().MoveTo(x, y);
    StorePenPosition(x, y);
}

void BuiltinLineToD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIII", true);
    LineFromPenPosition(OutlinePen(args), GraphIntArg(args, 2), GraphIntArg(args, 3));
}

void BuiltinLineRelD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIII", true);
    TCanvas& c = OutlinePen(args);
    // The target is worked out from the old position before LineFromPenPosition overwrites it:
    // from (10, 20), offsets 5 and -3 lead to (15, 17), which becomes the new position.
    LineFromPenPosition(c, CheckedAdd(MainState.PenPosX, GraphIntArg(args, 2)),
                        CheckedAdd(MainState.PenPosY, GraphIntArg(args, 3)));
}

void BuiltinLineD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIIIII", true);
    TCanvas& c = OutlinePen(args);
    const int32_t x2 = GraphIntArg(args, 4), y2 = GraphIntArg(args, 5);
    c.MoveTo(GraphIntArg(args, 2), GraphIntArg(args, 3));
    c.LineTo(x2, y2);
    StorePenPosition(x2, y2);
}

void BuiltinCircleD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIIII", true);
    const int32_t r = RadiusArg(args, 4);
    EllipseAround(OutlinePen(args), GraphIntArg(args, 2), GraphIntArg(args, 3), r, r);
}

// A filled ellipse of the pen colour; on the chart image the brush goes back afterwards.
void FilledEllipse(TArgs* args, int32_t rx, int32_t ry) {
    TCanvas& c = ChartFamilyCanvas();
    const int32_t colour = GraphIntArg(args, 0);
    SetMacroPen(c, colour, GraphIntArg(args, 1));
    SetFillBrush(c, colour);
    EllipseAround(c, GraphIntArg(args, 2), GraphIntArg(args, 3), rx, ry);
    if (!DrawsOnUserCanvas()) SetChartBackgroundBrush(c);
}

void BuiltinFillCircleD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIIII", true);
    const int32_t r = RadiusArg(args, 4);
    FilledEllipse(args, r, r);
}

void BuiltinFillEllipseD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIIII1", true);
    FilledEllipse(args, RadiusArg(args, 4), RadiusArg(args, 5));
}

// Arguments 2 to 5 are left, top, right and bottom, passed on without sorting.
TRect PixelRect(TArgs* args) {
    return TRect{GraphIntArg(args, 2), GraphIntArg(args, 3), GraphIntArg(args, 4), GraphIntArg(args, 5)};
}

void BuiltinRectAngleD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIIIII", true);
    TCanvas& c = ChartFamilyCanvas();
    SetMacroPen(c, GraphIntArg(args, 0), GraphIntArg(args, 1));
    SetChartBackgroundBrush(c);
    c.Rectangle(PixelRect(args));
}

void BuiltinFillRectD(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIIIII", true);
    TCanvas& c = ChartFamilyCanvas();
    const int32_t colour = GraphIntArg(args, 0);
    SetMacroPen(c, colour, GraphIntArg(args, 1));
    SetFillBrush(c, colour);
    c.FillRect(PixelRect(args));
    if (!DrawsOnUserCanvas()) SetChartBackgroundBrush(c);
}

// --- Text.

void BuiltinWriteData(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIIIS", true);
    TCanvas& c = ChartFamilyCanvas();
    c.Font.Color = ColorCodeToColor(GraphIntArg(args, 0));
    c.Font.Size = GraphIntArg(args, 1);
    // Must come before TextOut, since the brush colour becomes the text's background. On the user
    // canvas the current brush is used.
    if (!DrawsOnUserCanvas()) SetChartBackgroundBrush(c);
    c.TextOut(GraphIntArg(args, 2), GraphIntArg(args, 3), ExtTextArg(args, 4));
}

// Measures argument 0 in the font the chart image has at that moment, even while drawing goes to
// the user canvas. A size set by WriteData on the chart image therefore changes the result.
void BuiltinCandle(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("NNNNNN", true);
    result->SetNumber(MainState.ChartBox.Canvas().TextHeight(ExtTextArg(args, 0)));
}

// A name here reaches macros only if GraphFunctionNames in graph_functions.cpp lists it too.
const TChartBuiltin ChartDrawBuiltins[] = {
    {"RectAngle", BuiltinRectAngle},
    {"Line", BuiltinLine},
    {"LineToD", BuiltinLineToD},
    {"LineD", BuiltinLineD},
    {"LineRelD", BuiltinLineRelD},
    {"MoveToD", BuiltinMoveToD},
    {"Circle", BuiltinBarCircle<false>},
    {"CircleD", BuiltinCircleD},
    {"FillCircle", BuiltinBarCircle<true>},
    {"FillCircleD", BuiltinFillCircleD},
    {"FillEllipseD", BuiltinFillEllipseD},
    {"FillRect", BuiltinFillRect},
    {"FillRectD", BuiltinFillRectD},
    {"RectAngleD", BuiltinRectAngleD},
    {"WriteData", BuiltinWriteData},
    {"Candle", BuiltinCandle},
    {"GetX", BuiltinGetX},
    {"GetY", BuiltinGetY},
};

}  // namespace

TBuiltinHandler FindChartDrawBuiltin(const std::string& name) { return FindChartBuiltin(ChartDrawBuiltins, name); }
