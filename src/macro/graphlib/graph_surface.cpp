/*
 * Picks the drawing surface and sets pens, brushes and the shared pen position for the drawing
 * handlers. The surface is decided afresh at each call, so a changed UserCanvas condition takes
 * effect with the next shape.
 */
#include "macro/graphlib/graph_surface.h"

#include "core/color_table.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/extlib/ext_builtin_args.h"
#include "platform/canvas.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/user_chart_outputs.h"

namespace {
// The same setting whose palette code BkColor returns.
constexpr uint8_t ChartBackgroundSetting = 2;
}

bool DrawsOnUserCanvas() { return MainState.MacroRunState.UseUserCanvas != 0; }

TCanvas& ChartFamilyCanvas() {
    return DrawsOnUserCanvas() ? UserCanvasBox.Canvas() : MainState.ChartBox.Canvas();
}

void SetMacroPen(TCanvas& canvas, int32_t colourCode, int32_t width) {
    canvas.Pen.Color = ColorCodeToColor(colourCode);
    canvas.Pen.Width = width;
    canvas.Pen.Style = psSolid;
}

// Changes only the colour; the brush style stays as it was.
void SetChartBackgroundBrush(TCanvas& canvas) { canvas.Brush.Color = GetSettingColor(ChartBackgroundSetting); }

void SetFillBrush(TCanvas& canvas, int32_t colourCode) {
    canvas.Brush.Color = ColorCodeToColor(colourCode);
    canvas.Brush.Style = bsSolid;
}

void StorePenPosition(int32_t x, int32_t y) {
    MainState.PenPosX = x;
    MainState.PenPosY = y;
}

// MacroIntArg yields the integer, and CheckedNarrow refuses one outside 32 bits.
int32_t GraphIntArg(TArgs* args, int64_t i) { return CheckedNarrow(MacroIntArg(args, i)); }

double GraphNumberArg(TArgs* args, int64_t i) { return ExtNumberArg(args, i); }
