/*
 * Turns drawing calls of a macro into text commands, with the kind number first, then the colour
 * and the rounded arguments. One template serves the five drawing names, and the table at the end
 * fixes the kind and argument count for each.
 */
#include "macro/graphlib/sisu_pane_builtins.h"

#include <cstdint>
#include <string>

#include "core/color_table.h"
#include "core/number_format.h"
#include "data/chart_pixels.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/graphlib/graph_surface.h"
#include "macro/macro_args.h"
#include "macro/macro_value.h"
#include "state/user_chart_state.h"

namespace {

// kind, the colour value of the palette code, then `count` arguments rounded; a left-out
// argument is written as 0.
template <int Kind, int Count>
void BuiltinQueue(TBaseBiML*, TArgs* args, TValue*) {
    // The colour comes on top of Count. With Count 7 only six arguments are required, so the last
    // two may be left out.
    args->CheckArgs(Count == 5 ? "IIIIII" : Count == 6 ? "IIIIIII" : "IIIIII", true);
    // Going through uint32_t keeps the colour from being written as a negative number.
    std::string line = std::to_string(Kind) + "," +
                       NumToText(static_cast<float>(static_cast<uint32_t>(ColorCodeToColor(GraphIntArg(args, 0)))));
    for (int64_t i = 1; i <= Count; ++i) line += "," + NumToText(static_cast<float>(GraphIntArg(args, i)));
    UserChartState.SisuDrawList.Add(line);
}

void BuiltinGetSisuX(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    result->SetNumber(BarToChartX(GraphIntArg(args, 0), true));
}

const TChartBuiltin SisuPaneBuiltins[] = {
    {"SisuLine", BuiltinQueue<1, 6>},      {"SisuCircle", BuiltinQueue<2, 5>},
    {"SisuFillCircle", BuiltinQueue<3, 5>}, {"SisuRectAngle", BuiltinQueue<4, 7>},
    {"SisuFillRect", BuiltinQueue<5, 7>},   {"GetSisuX", BuiltinGetSisuX},
};

}  // namespace

TBuiltinHandler FindSisuPaneBuiltin(const std::string& name) { return FindChartBuiltin(SisuPaneBuiltins, name); }
