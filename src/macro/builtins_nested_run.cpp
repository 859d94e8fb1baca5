#include "macro/builtins_nested_run.h"

#include "macro/builtins_host.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_exec.h"
#include "macro/macro_lexer.h"

namespace {
// Each nested run sits on the native stack of the one that started it: a macro text that
// evaluates itself must fail before the stack runs out.
constexpr int MaxNestedRuns = 64;
int NestedRuns = 0;

struct TNestingGuard {
    TNestingGuard() { ++NestedRuns; }
    ~TNestingGuard() { --NestedRuns; }
};
}  // namespace

TNestedRun::TNestedRun(TBaseBiML* sender, TArgs* args, const std::string& text)
    : FHost(BuiltinHost(sender)), FName(args ? args->FunctionName : std::string()) {
    std::string errorText;
    if (!FHost.HostCompile(text + ";", FRoot, errorText))
        RaiseExecError(sender, errorText + ":" + FName);
    if (TExec* exec = FHost.HostExec()) {
        FVars = exec->Vars;
    } else {
        // Outside a run: a table of its own, as a new run would have.
        TBaseParse& parser = FHost.HostExecOwner().ExecParser();
        FOwnVars = std::make_unique<TVarTable>(parser.Option(0) != 0, parser.Option(1) != 0, parser.OptionText(1));
        FVars = FOwnVars.get();
    }
}

TNestedRun::~TNestedRun() = default;

const std::string& TNestedRun::OptionText(int i) const { return FHost.HostExecOwner().ExecParser().OptionText(i); }

TValue& TNestedRun::Run() {
    if (NestedRuns >= MaxNestedRuns) RaiseExecError(nullptr, "入れ子の評価が深すぎます:" + FName);
    TNestingGuard guard;
    TExecOwner& owner = FHost.HostExecOwner();
    // An aborted run starts no further nested runs (sort would go on comparing).
    if (owner.ExecRunRequest() == TExec::rqAbort) throw EMacroAbort();
    TExec exec(&owner, FVars, FRoot.get());
    exec.Nested = true;
    exec.Mode = TExec::emRunning;
    // A breakpoint met in a macro function stops the executor: nested runs go on.
    while (!exec.Execute()) exec.Mode = TExec::emRunning;
    return owner.ExecLastValue();
}
