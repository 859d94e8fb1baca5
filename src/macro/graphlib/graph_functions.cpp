/*
 * Makes the drawing functions and their constants known to an interpreter. RegisterGraphFunctions
 * adds the value built-ins from their own table, then the constants, whose values come from their
 * place in the name arrays, then the names in GraphFunctionNames. For each of those names
 * AddFromFamilies asks the family lookups in turn and registers the first handler found. A new
 * drawing function therefore needs an entry both in its family's table and in the name list.
 */
#include "macro/graphlib/graph_functions.h"

#include <iterator>
#include <string>

#include "core/color_table.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/graphlib/canvas_builtins.h"
#include "macro/graphlib/chart_draw_builtins.h"
#include "macro/graphlib/graph_area_builtins.h"
#include "macro/graphlib/graph_surface.h"
#include "macro/graphlib/media_builtins.h"
#include "macro/graphlib/plot3d_builtins.h"
#include "macro/graphlib/sisu_pane_builtins.h"
#include "macro/macro_value.h"
#include "platform/canvas.h"
#include "state/main_state.h"
#include "state/user_chart_outputs.h"
#include "state/settings_record.h"

namespace {

// --- Value built-ins: their arguments, if any, are ignored.

TBitmap& ChartFamilyImage() { return DrawsOnUserCanvas() ? UserCanvasBox : MainState.ChartBox; }

// The bitmap is picked at each call, so the size belongs to the surface the chart drawing
// functions would use at that moment.
void BuiltinChartW(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(ChartFamilyImage().Width()); }
void BuiltinChartH(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(ChartFamilyImage().Height()); }
void BuiltinAshiDot(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(Settings.AshiDot); }
// A palette code, comparable with the named colours (0 when no palette colour).
void BuiltinBkColor(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(ColorSettingToCode(2)); }
// Colour values, not palette codes.
void BuiltinUpColor(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(GetSettingColor(13)); }
void BuiltinDnColor(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(GetSettingColor(14)); }

// Registered straight from this table; these names do not belong in GraphFunctionNames.
const TChartBuiltin ValueBuiltins[] = {
    {"ChartW", BuiltinChartW}, {"ChartH", BuiltinChartH},   {"AshiDot", BuiltinAshiDot},
    {"BkColor", BuiltinBkColor}, {"UpColor", BuiltinUpColor}, {"DnColor", BuiltinDnColor},
};

// Constants, each family numbered from its first value in this order.
const char* const PenStyles[] = {"PS_SOLID",   "PS_DASH",  "PS_DOT",        "PS_DASHDOT",
                                 "PS_DASHDOTDOT", "PS_CLEAR", "PS_INSIDEFRAME"};
// The position is the value, so PM_BLACK is 0, PM_COPY 4 and PM_XOR 14. Inserting or moving a name
// changes the constants macros see.
const char* const PenModes[] = {"PM_BLACK",      "PM_WHITE",   "PM_NOP",       "PM_NOT",
                                "PM_COPY",       "PM_NOTCOPY", "PM_MERGEPENNOT", "PM_MASKPENNOT",
                                "PM_MERGENOTPEN", "PM_MASKNOTPEN", "PM_MERGE",   "PM_NOTMERGE",
                                "PM_MASK",       "PM_NOTMASK", "PM_XOR",       "PM_NOTXOR"};
// Numbered from 1: Aqua is 1, Red 14 and bkUser 24. This keeps 0 free for the case where BkColor
// finds no palette colour.
const char* const ColourNames[] = {"Aqua",   "Black",  "Blue",       "DkGray",    "Fuchsia",     "Gray",
                                   "Green",  "Lime",   "LtGray",     "Maroon",    "Navy",        "Olive",
                                   "Purple", "Red",    "Silver",     "Teal",      "White",       "Yellow",
                                   "TankiColor", "ChukiColor", "ChokiColor1", "ChokiColor2", "bkChart", "bkUser"};
// Catches a dropped name, or a missing comma that would join two names into one string. It does
// not notice two names changing places.
static_assert(std::size(PenStyles) == 7 && std::size(PenModes) == 16 && std::size(ColourNames) == 24);

// N comes from the array itself, so a loop bound cannot drift from the list. PenStyles with first
// 0 gives PS_DOT the value 2.
template <size_t N>
void AddConstants(TBaseBiML& biml, const char* const (&names)[N], int first) {
    for (size_t i = 0; i < N; ++i) biml.AddConstant(names[i], first + static_cast<double>(i));
}

// The library's functions after the constants, in registration order.
const char* const GraphFunctionNames[] = {
    "GraphW", "GraphH", "GAxis", "GAxisX", "GAxisY", "GMoveToD", "GLineToD", "GLineD", "GCircleD", "GWriteData",
    "GFillCircleD", "GRectAngleD", "GFillRectD", "PenPos", "CanvasPen", "CanvasClear", "CanvasPixel",
    "CanvasLine", "CanvasCircle", "RectAngle", "Line", "LineToD", "LineD", "LineRelD", "MoveToD", "Circle",
    "CircleD", "FillCircle", "FillCircleD", "FillEllipseD", "FillRect", "FillRectD", "RectAngleD", "WriteData",
    "WriteChumoku", "ParametricPlot3D", "Plot3D", "Reg3DEquat", "Axis", "AxisX", "AxisY", "Textwidth",
    "Textheight", "Candle", "GetX", "GetSisuX", "GetY", "SisuLine", "SisuCircle", "SisuFillCircle",
    "SisuRectAngle", "SisuFillRect", "SoundWave", "LoadImage", "Beep",
};
// Change the count along with the list; a lost comma between two names fails here.
static_assert(std::size(GraphFunctionNames) == 55);

using TFamilyLookup = TBuiltinHandler (*)(const std::string& name);
// The order matters only if two families know the same name, in which case the earlier one wins.
const TFamilyLookup Families[] = {FindChartDrawBuiltin, FindSisuPaneBuiltin, FindGraphAreaBuiltin,
                                  FindCanvasBuiltin,    FindMediaBuiltin,    FindPlot3DBuiltin};

void AddFromFamilies(TBaseBiML& biml, const std::string& name) {
    for (TFamilyLookup lookup : Families) {
        if (TBuiltinHandler handler = lookup(name)) {
            biml.AddFunction(name, handler);
            return;
        }
    }
}

}  // namespace

void RegisterGraphFunctions(TBaseBiML& biml) {
    for (const TChartBuiltin& entry : ValueBuiltins) biml.AddFunction(entry.Name, entry.Handler);
    AddConstants(biml, PenStyles, 0);
    AddConstants(biml, PenModes, 0);
    // Starts at 1 where the pen families start at 0.
    AddConstants(biml, ColourNames, 1);
    for (const char* name : GraphFunctionNames) AddFromFamilies(biml, name);
}
