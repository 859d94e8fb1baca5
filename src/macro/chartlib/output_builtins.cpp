/*
 * Turns macro calls into text lines, or into a pause, for whoever is watching the run.
 * FindOutputBuiltin looks a name up in Family and gives its handler, which first sets its result
 * to 0. Print and Debugout both build their line with OutputLine, while StatusOut and WriteComment
 * use BuiltinText. MainState.MacroKind decides whether the editor is the target; without it Print
 * falls back to other lists, and Debugout, StatusOut and setpause do nothing.
 */
#include "macro/chartlib/output_builtins.h"

#include <cmath>
#include <iterator>
#include <string>

#include "core/color_table.h"
#include "core/number_format.h"
#include "data/comment_panel.h"
#include "macro/biml.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/macro_args.h"
#include "macro/macro_variables.h"
#include "state/macro_output.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

namespace {

constexpr TColor CommentRed = 255;

// One space and the number: width 9 above 1000, else width 7, one decimal; whole numbers
// as plain integers when asked (the debug list).
std::string NumberPiece(double x, bool wholeAsInteger) {
    // The finite test is needed because an infinity equals its own floor and would pass as a whole
    // number.
    if (wholeAsInteger && std::isfinite(x) && std::floor(x) == x) return " " + NumToText(static_cast<float>(x));
    return " " + FloatToFixedText(x > 1000 ? 9 : 7, 1, x);
}

// The arguments in order: texts as they are, numbers formatted, anything else " <Undef>".
std::string OutputLine(TArgs* args, bool wholeAsInteger) {
    std::string line;
    for (int64_t i = 0; i < BuiltinArgCount(args); ++i) {
        double x = 0;
        // Inline values are tried first, so a TVariable is fetched only for arguments that are
        // neither an inline number nor an inline text. Texts get no separator of their own; only
        // numbers and undefined values bring a leading space.
        if (args->InlineNumber(i, x)) {
            line += NumberPiece(x, wholeAsInteger);
            continue;
        }
        std::string_view text;
        if (args->InlineText(i, text)) {
            line += text;
            continue;
        }
        TVariable* arg = BuiltinArg(args, i);
        if (arg && arg->Kind == TValue::vkText) line += arg->AsString();
        else if (arg && arg->Kind == TValue::vkNumber) line += NumberPiece(arg->AsNumber(), wholeAsInteger);
        else line += " <Undef>";
    }
    return line;
}

bool EditorRuns() { return MainState.MacroKind != 0; }
bool EditorListsExist() { return EditorRuns() && MainWindowServices().HasMacroEditor(); }

void BuiltinPrint(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    const std::string line = OutputLine(args, false);
    // An editor run wins over DispMode, which only chooses between the two lists used outside the
    // editor.
    if (EditorRuns()) AddMacroOutputLine(TMacroOutputTarget::EditorPrint, line);
    else if (Settings.DispMode != 0) AddMacroOutputLine(TMacroOutputTarget::PrintMemo, line);
    else AddMacroOutputLine(TMacroOutputTarget::ScreeningErrors, line);
}

void BuiltinDebugout(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    if (EditorListsExist()) AddMacroOutputLine(TMacroOutputTarget::EditorDebug, OutputLine(args, true));
}

void BuiltinStatusOut(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    if (!EditorListsExist()) return;
    std::string line;
    for (int64_t i = 0; i < BuiltinArgCount(args); ++i) line += BuiltinText(args, i);
    AddMacroOutputLine(TMacroOutputTarget::EditorStatus, line);
}

// The arguments are neither checked nor read, so a call with any argument list passes.
void BuiltinWriteMemo(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(0); }

void BuiltinWriteComment(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    args->CheckArgs("S", true);
    // The second argument counts as a colour code only when there are exactly two arguments;
    // otherwise the text is red.
    const TColor colour =
        BuiltinArgCount(args) == 2 ? ColorCodeToColor(static_cast<int32_t>(MacroIntArg(args, 1))) : CommentRed;
    ShowCommentPanelText(MainState.CommentPanel, colour, std::string(), BuiltinText(args, 0));
}

void BuiltinSetpause(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetNumber(0);
    // The check precedes the early return, so it also applies to runs outside the editor, where
    // the call has no effect.
    args->CheckArgs("N", true);
    if (!EditorRuns() || MacroIntArg(args, 0) == 0 || !sender) return;
    sender->Pause();
    MainState.MacroPaused = true;
}

const TChartBuiltin Family[] = {
    {"StatusOut", BuiltinStatusOut},   {"Print", BuiltinPrint},
    {"WriteMemo", BuiltinWriteMemo},   {"Debugout", BuiltinDebugout},
    {"WriteComment", BuiltinWriteComment}, {"setpause", BuiltinSetpause},
};

}  // namespace

TBuiltinHandler FindOutputBuiltin(const std::string& name) { return FindChartBuiltin(Family, name); }
