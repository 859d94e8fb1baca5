/*
 * Passes 3D plots and equations from macros to the user canvas. The plot handlers join their
 * arguments into one comma-separated text and run the plot inside PlotReportingFaults, which turns
 * its faults into interpreter errors. Reg3DEquat instead hands its arguments over as separate
 * texts.
 */
#include "macro/graphlib/plot3d_builtins.h"

#include <string>
#include <vector>

#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_eval.h"
#include "macro/plot3d/plot3d_plot.h"
#include "macro/plot3d/plot3d_settings.h"
#include "platform/faults.h"
#include "state/user_chart_outputs.h"

namespace {

// The texts of the arguments from index first on, each after a ",".
std::string CommaTexts(TArgs* args, int64_t first) {
    // Arguments "f", "1" and "2" with first 1 give ",1,2"; with nothing from first on, the text is
    // empty.
    std::string joined;
    for (int64_t i = first; i < BuiltinArgCount(args); ++i) joined += "," + ExtTextArg(args, i);
    return joined;
}

// A plot whose arithmetic faults end the run as the interpreter's own faults do, named
// after the built-in.
template <class PlotFn>
void PlotReportingFaults(const char* name, PlotFn&& plot) {
    // The general handler stands last, so that division and conversion faults keep their own
    // messages.
    try {
        plot();
    } catch (const EDivByZero&) {
        RaiseDivisionByZero(name);
    } catch (const EConvertError&) {
        RaiseExecError(nullptr, std::string(OperatorFaultText(TOperatorFault::Conversion)) + ":" + name);
    } catch (const EQuelbaFault&) {
        RaiseInvalidOperation(name);
    }
}

void BuiltinPlot3D(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("S*", true);
    // Up to four POWER(a,b) terms become a^b.
    std::string text = ExtTextArg(args, 0);
    for (int i = 0; i < 4; ++i) text = ConvertPowerToCaret(text);
    // Appended after the conversion, so only the first argument has its POWER terms rewritten.
    text += CommaTexts(args, 1);
    PlotReportingFaults("Plot3D", [&text] { Plot3DOnUserCanvas(text); });
}

void BuiltinParametricPlot3D(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("S*", true);
    const std::string text = ExtTextArg(args, 0) + CommaTexts(args, 1);
    PlotReportingFaults("ParametricPlot3D", [&text] { ParametricPlot3DOnUserCanvas(text); });
}

void BuiltinReg3DEquat(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("S*", true);
    const TUserCanvasWindowLink& link = UserCanvasWindowLink();
    // Without a user canvas, or with no AddEquations callback set, the call does nothing.
    if (!UserCanvasExists || !link.AddEquations) return;
    std::vector<std::string> texts;
    for (int64_t i = 0; i < BuiltinArgCount(args); ++i) texts.push_back(ExtTextArg(args, i));
    link.AddEquations(texts);
}

const TChartBuiltin Plot3DBuiltins[] = {
    {"Plot3D", BuiltinPlot3D},
    {"ParametricPlot3D", BuiltinParametricPlot3D},
    {"Reg3DEquat", BuiltinReg3DEquat},
};

}  // namespace

TBuiltinHandler FindPlot3DBuiltin(const std::string& name) { return FindChartBuiltin(Plot3DBuiltins, name); }
