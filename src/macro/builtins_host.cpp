/*
 * Links each interpreter component to the host that serves it, and gives the built-ins tolerant
 * access to their arguments. The links live in one map shared by the whole process, which handlers
 * search by their sender.
 */
#include "macro/builtins_host.h"

#include <map>

#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_sorted_strings.h"

namespace {
std::map<TBaseBiML*, TBuiltinHost*>& Hosts() {
    // Created at first use, so it exists however early a component registers. It holds plain
    // pointers and owns neither side, so a link must be removed before its host goes away.
    static std::map<TBaseBiML*, TBuiltinHost*> hosts;
    return hosts;
}
}  // namespace

void SetBuiltinHost(TBaseBiML* component, TBuiltinHost* host) {
    // Registering again replaces the earlier host; null removes the link.
    if (host)
        Hosts()[component] = host;
    else
        Hosts().erase(component);
}

void RemoveBuiltinHost(TBaseBiML* component) { Hosts().erase(component); }

TBuiltinHost& BuiltinHost(TBaseBiML* component) {
    auto it = Hosts().find(component);
    if (it == Hosts().end() || !it->second) throw EExecError("インタプリタがありません");
    return *it->second;
}

TVariable* BuiltinArg(TArgs* args, int64_t i) {
    if (!args || !args->ElementList()) return nullptr;
    return args->ElementList()->Get(i);
}

std::string BuiltinText(TArgs* args, int64_t i) {
    // A short text written in the call is read in place, without making it a variable.
    std::string_view text;
    // The view does not own its characters, so they are copied before returning.
    if (args && args->InlineText(i, text)) return std::string(text);
    TVariable* arg = BuiltinArg(args, i);
    return arg ? arg->AsString() : std::string();
}

bool BuiltinFlag(TArgs* args, int64_t i) {
    TVariable* arg = BuiltinArg(args, i);
    return arg && arg->AsBoolean();
}

// Null arguments count as zero, so loops over them simply do not run.
int64_t BuiltinArgCount(TArgs* args) { return args ? args->ArrayCount() : 0; }

std::string WithName(const char* message, TArgs* args) {
    return std::string(message) + (args ? args->FunctionName : std::string());
}

int LocaleCompareTexts(const std::string& a, const std::string& b) {
    // The user's collation that key lists use too, whatever locale the process runs in.
    const int c = CompareMacroNames(a, b, true);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
