/*
 * Gives macros pen, line, circle, pixel, clearing and text-measuring functions on either the chart
 * image or the user canvas. Most handlers draw on whatever ChartFamilyCanvas returns, while
 * CanvasClear picks its image itself and text is measured on the chart image. Lines and circles
 * cap their coordinates at the size from LimitSize and then record a pen position through
 * StorePenPosition. Pen settings stay on the canvas, so a CanvasPen call affects the drawing that
 * follows it.
 */
#include "macro/graphlib/canvas_builtins.h"

#include <algorithm>
#include <cstdint>

#include "core/color_table.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/graphlib/graph_surface.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_value.h"
#include "macro/macro_variables.h"
#include "platform/canvas.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/user_chart_outputs.h"

namespace {

constexpr uint8_t ChartBackgroundSetting = 2;

// The size that limits CanvasLine and CanvasCircle: the user canvas's under the UserCanvas
// condition, else the chart image's.
void LimitSize(int32_t& width, int32_t& height) {
    const TBitmap& image = DrawsOnUserCanvas() ? UserCanvasBox : MainState.ChartBox;
    width = image.Width();
    height = image.Height();
}

void BuiltinCanvasPen(TBaseBiML*, TArgs* args, TValue*) {
    // Only the colour is required; each further argument changes one more property, and those left
    // out keep their present value.
    args->CheckArgs("Iiii", true);
    TCanvas& c = ChartFamilyCanvas();
    const int64_t n = BuiltinArgCount(args);
    c.Pen.Color = ColorCodeToColor(GraphIntArg(args, 0));
    if (n >= 2) c.Pen.Width = GraphIntArg(args, 1);
    // A style or mode the pen cannot take leaves the pen's own.
    if (n >= 3) {
        const int32_t style = GraphIntArg(args, 2);
        // The range is tested before the cast, so a number outside the enumeration never reaches
        // the pen.
        if (style >= psSolid && style <= psInsideFrame) c.Pen.Style = static_cast<TPenStyle>(style);
    }
    if (n >= 4) {
        const int32_t mode = GraphIntArg(args, 3);
        if (mode >= pmBlack && mode <= pmNotXor) c.Pen.Mode = static_cast<TPenMode>(mode);
    }
}

void BuiltinCanvasClear(TBaseBiML*, TArgs* args, TValue*) {
    const int64_t n = BuiltinArgCount(args);
    if (n == 4) RaiseExecError(nullptr, "CanvasClear関数の範囲指定は色も指定する必要があります。");
    const TMacroRunState& r = MainState.MacroRunState;
    // OrgAllChart takes precedence: while it is set the chart is cleared even if UseUserCanvas is
    // on.
    const bool onChart = r.OrgAllChart || r.UseUserCanvas == 0;
    TBitmap& image = onChart ? MainState.ChartBox : UserCanvasBox;
    TCanvas& c = image.Canvas();
    // One argument is a colour, five are a colour and a rectangle; with any other accepted count
    // the colour comes from the settings and the whole area is filled.
    const TColor colour = n == 1 || n == 5 ? ColorCodeToColor(GraphIntArg(args, 0)) : GetSettingColor(ChartBackgroundSetting);
    c.Brush.Color = colour;
    c.Brush.Style = bsSolid;
    TRect rect;
    if (n == 5) {
        rect = TRect{GraphIntArg(args, 1), GraphIntArg(args, 2), GraphIntArg(args, 3), GraphIntArg(args, 4)};
    } else {
        const int32_t width = onChart ? MainState.ClientWidth : UserCanvasBox.Width();
        const int32_t height = onChart ? MainState.ClientHeight : UserCanvasBox.Height();
        // For an area of 800 by 600 this is 1, 1, 799, 599, so row 0 and column 0 are left as they
        // were.
        rect = TRect{1, 1, width - 1, height - 1};
    }
    c.FillRect(rect);
    // Recorded for the user canvas even when just a rectangle was filled.
    if (!onChart) MainState.MacroRunState.UserCanvasBkColor = colour;
}

void BuiltinCanvasPixel(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("III", true);
    ChartFamilyCanvas().SetPixel(GraphIntArg(args, 0), GraphIntArg(args, 1), ColorCodeToColor(GraphIntArg(args, 2)));
}

void BuiltinCanvasLine(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IIII", true);
    int32_t width = 0, height = 0;
    LimitSize(width, height);
    // Only the upper side is limited: at a width of 800 an x of 1000 becomes 800, while a negative
    // x passes unchanged.
    const int32_t x1 = std::min(GraphIntArg(args, 0), width), y1 = std::min(GraphIntArg(args, 1), height);
    const int32_t x2 = std::min(GraphIntArg(args, 2), width), y2 = std::min(GraphIntArg(args, 3), height);
    TCanvas& c = ChartFamilyCanvas();
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    // Records the end point after limiting, not the one the macro gave.
    StorePenPosition(x2, y2);
}

void BuiltinCanvasCircle(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("III", true);
    int32_t width = 0, height = 0;
    LimitSize(width, height);
    // The radius is limited by the width, not the height.
    const int32_t x = std::min(GraphIntArg(args, 0), width), y = std::min(GraphIntArg(args, 1), height);
    const int32_t r = std::min(GraphIntArg(args, 2), width);
    TCanvas& c = ChartFamilyCanvas();
    c.MoveTo(x, y);
    // x, y and r have no lower limit, so these sums and differences can leave the 32-bit range;
    // hence the checked arithmetic.
    c.Ellipse(CheckedSub(x, r), CheckedSub(y, r), CheckedAdd(x, r), CheckedAdd(y, r));
    // The pen is put at the centre after the ellipse, and the same point is recorded.
    c.PenPos = TPoint{x, y};
    StorePenPosition(x, y);
}

void BuiltinPenPos(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("II", true);
    // The user canvas is asked for its own pen, whereas the chart's position comes from the fields
    // in MainState.
    const TPoint p = DrawsOnUserCanvas() ? UserCanvasBox.Canvas().PenPos : TPoint{MainState.PenPosX, MainState.PenPosY};
    if (TVariable* v = BuiltinArg(args, 0)) v->SetNumber(p.X);
    if (TVariable* v = BuiltinArg(args, 1)) v->SetNumber(p.Y);
}

// The width or height of the text in the chart image's font, at the size of a second
// argument above 0 when exactly two are given (the font's size set back afterwards).
template <bool Width>
void BuiltinTextMeasure(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    TCanvas& c = MainState.ChartBox.Canvas();
    const std::string text = ExtTextArg(args, 0);
    const int32_t size = BuiltinArgCount(args) == 2 ? GraphIntArg(args, 1) : 0;
    // The font belongs to the chart image itself, so a size left changed would carry over to later
    // text there.
    const int32_t saved = c.Font.Size;
    if (size > 0) c.Font.Size = size;
    TSize extent = c.TextExtent(text);
    // An empty text has width 0, but its height stays as TextExtent gave it.
    if (text.empty()) extent.cx = 0;
    c.Font.Size = saved;
    result->SetNumber(Width ? extent.cx : extent.cy);
}

const TChartBuiltin CanvasBuiltins[] = {
    {"CanvasPen", BuiltinCanvasPen},     {"CanvasClear", BuiltinCanvasClear},
    {"CanvasPixel", BuiltinCanvasPixel}, {"CanvasLine", BuiltinCanvasLine},
    {"CanvasCircle", BuiltinCanvasCircle}, {"PenPos", BuiltinPenPos},
    {"Textwidth", BuiltinTextMeasure<true>}, {"Textheight", BuiltinTextMeasure<false>},
};

}  // namespace

TBuiltinHandler FindCanvasBuiltin(const std::string& name) { return FindChartBuiltin(CanvasBuiltins, name); }
