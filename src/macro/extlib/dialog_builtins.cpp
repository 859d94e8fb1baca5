#include "macro/extlib/dialog_builtins.h"

#include <cstdint>

#include "data/price_model.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

namespace {

void BuiltinInput(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VSS", true);
    TVariable* target = BuiltinArg(args, 0);
    TInputRequest request;
    request.Title = ExtTextArg(args, 1);
    request.Prompt = ExtTextArg(args, 2);
    request.Text = target ? target->AsString() : std::string();
    std::string text = request.Text;
    const bool ok = MessageHandler().Input(request, text);
    if (ok && target) target->SetString(text);
    result->SetNumber(ok ? 1 : 0);
}

// The message kinds MT_WARNING .. MT_CUSTOM.
TMsgIcon IconOfKind(int32_t kind) {
    switch (kind) {
        case 0: return TMsgIcon::Warning;
        case 1: return TMsgIcon::Error;
        case 2: return TMsgIcon::Information;
        case 3: return TMsgIcon::Question;
        default: return TMsgIcon::None;
    }
}

void BuiltinMessage(TBaseBiML* sender, TArgs* args, TValue* result) {
    // A macro run once per bar shows its message once, at the last bar.
    if (MainState.MacroRunState.DnoLoop && GetMacroDno(sender) != KabukaCount) return;
    args->CheckArgs("Sii*", true);
    TMsgRequest request;
    request.Text = ExtTextArg(args, 0);
    request.Icon = IconOfKind(ExtHasArg(args, 1) ? ExtIntArg(args, 1) : 4);
    for (int64_t i = 2; i < BuiltinArgCount(args); ++i) {
        const int32_t number = ExtIntArg(args, i);
        if (number < 0 || number > 10) RaiseMacroRangeError("message");
        request.ButtonNumbers.push_back(number);
    }
    if (request.ButtonNumbers.empty()) request.ButtonNumbers.push_back(2);
    result->SetNumber(ShowButtonsRequest(request));
}

const TChartBuiltin DialogBuiltins[] = {
    {"input", BuiltinInput},
    {"message", BuiltinMessage},
};

}  // namespace

TBuiltinHandler FindDialogBuiltin(const std::string& name) { return FindChartBuiltin(DialogBuiltins, name); }
