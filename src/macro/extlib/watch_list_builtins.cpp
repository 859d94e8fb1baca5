/*
 * Lets macros test and change which of the lists A to J an issue belongs to. Each handler turns a
 * code into an index with MeigaraCodeToIndex and a letter into a list number with ListOfLetter,
 * then reads or changes the flag for that pair. Unusable input is passed over in silence in some
 * handlers and raises an error in others, and the order of the checks decides which. Changing a
 * flag does not redraw anything; RefreshChumoku does that as a separate step.
 */
#include "macro/extlib/watch_list_builtins.h"

#include <cstdint>

#include "core/text_parse.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "state/main_window_services.h"

namespace {

// List 1..10 of a letter "A".."J" in either case (its first character counts); 0 otherwise.
int32_t ListOfLetter(const std::string& letter) {
    if (letter.empty()) return 0;
    char c = letter[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'J' ? c - 'A' + 1 : 0;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void BuiltinCheckChumoku(TBaseBiML*, TArgs* args, TValue* result) {
    // Set first, so that the early returns below answer 0. An unknown code returns before the
    // argument count is looked at.
    result->SetNumber(0);
    int32_t index = 0;
    if (!MeigaraCodeToIndex(ExtTextArg(args, 0), index) || index <= 0) return;
    if (BuiltinArgCount(args) < 2) RaiseExecError(nullptr, "CheckChumoku関数はパラメーターが２、３個必要です");
    const int32_t list = ListOfLetter(ExtTextArg(args, 1));
    if (list == 0) return;
    result->SetNumber(IsChumokuMeigara(index, list) ? 1 : 0);
    if (BuiltinArgCount(args) < 3) return;
    // The third argument receives the letters of all lists holding the issue, such as "ACJ",
    // whatever list was asked about.
    std::string letters;
    for (int32_t n = 1; n <= ChumokuListCount; ++n)
        if (IsChumokuMeigara(index, n)) letters += static_cast<char>('A' + n - 1);
    if (TVariable* target = BuiltinArg(args, 2)) target->SetString(letters);
}

void BuiltinSetChumoku(TBaseBiML*, TArgs* args, TValue*) {
    const std::string code = ExtTextArg(args, 0);
    const std::string letter = ExtTextArg(args, 1);
    if (code.empty() || letter.empty()) return;
    int32_t index = 0;
    // The upper bound protects the access to Rec on the next line.
    if (!MeigaraCodeToIndex(code, index) || index <= 0 || index > MaxMeigaraCount) return;
    if (MeigaraList->Rec[index].Haishi) return;
    // Reached only with a usable code, so a wrong argument count beside an unknown code passes
    // without an error.
    if (BuiltinArgCount(args) != 2) RaiseExecError(nullptr, "SetChumoku関数にはパラメーターが２つ必要です");
    if (const int32_t list = ListOfLetter(letter)) SetChumokuFlag(index, list);
}

void BuiltinResetChumoku(TBaseBiML*, TArgs* args, TValue*) {
    const std::string code = ExtTextArg(args, 0);
    const std::string letter = ExtTextArg(args, 1);
    if (code.empty() || letter.empty()) return;
    if (BuiltinArgCount(args) != 2) RaiseExecError(nullptr, "ReSetChumoku関数には２つの引数が必要です。");
    const int32_t list = ListOfLetter(letter);
    if (list == 0) RaiseExecError(nullptr, "ReSetChumoku関数の注目指定は、'A'-'J'が必要です。");
    const int32_t number = TextToInt(code);
    int32_t index = 0;
    if (number < 1000 || number > 9999 || !MeigaraCodeToIndex(code, index) || index <= 0)
        RaiseExecError(nullptr, "ReSetChumoku関数のコード指定が不正です");
    // "ALL" gets past the letter check because it begins with A; comparing the whole word here
    // replaces list 1 with 0.
    ClearChumokuFlag(index, Upper(letter) == "ALL" ? 0 : list);
}

void BuiltinResetChumokuAll(TBaseBiML*, TArgs* args, TValue*) {
    const int32_t list = ListOfLetter(ExtTextArg(args, 0));
    if (BuiltinArgCount(args) != 1 || list == 0)
        RaiseExecError(nullptr, "ReSetChumokuAll関数の注目指定は、'A'-'J'が必要です。");
    if (!MeigaraList) return;
    // Records are numbered from 1, and those with code 0 are skipped.
    for (int32_t index = 1; index <= MaxMeigaraCount; ++index)
        if (MeigaraList->Rec[index].Code != 0) ClearChumokuFlag(index, list);
}

// Kept apart from the changes, so a macro can set many flags and rebuild the menus once.
void BuiltinRefreshChumoku(TBaseBiML*, TArgs*, TValue*) {
    MainWindowServices().RebuildChumokuMenus();
    MainWindowServices().UpdateChumokuCaptions();
}

const TChartBuiltin WatchListBuiltins[] = {
    {"CheckChumoku", BuiltinCheckChumoku},
    {"SetChumoku", BuiltinSetChumoku},
    {"ResetChumoku", BuiltinResetChumoku},
    {"ResetChumokuAll", BuiltinResetChumokuAll},
    {"RefreshChumoku", BuiltinRefreshChumoku},
};

}  // namespace

TBuiltinHandler FindWatchListBuiltin(const std::string& name) { return FindChartBuiltin(WatchListBuiltins, name); }
