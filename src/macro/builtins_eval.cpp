/*
 * Lets a macro act on the interpreter that is running it. Most handlers here ask the sender's host
 * for what they need: the executor, the function table, the compiled tree or the debug list.
 * Evaluation instead hands its text to a nested run and copies out the value. Tracing works by
 * marking call tokens in the compiled trees, so it changes the trees and not the functions.
 */
#include "macro/builtins_eval.h"

#include <vector>

#include "macro/builtins_host.h"
#include "macro/builtins_nested_run.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_exec.h"
#include "macro/macro_func_table.h"
#include "macro/macro_lexer.h"
#include "macro/macro_node.h"
#include "macro/macro_variables.h"

namespace {

// Sets Trace on every call token named name in the tree; an explicit stack, as trees
// of long macros are deep.
void SetTrace(TNode* root, const std::string& name, TStringList* lines) {
    std::vector<TNode*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        TNode* node = pending.back();
        pending.pop_back();
        // A node that holds tokens is not searched for children. The order of visits does not
        // matter, as each matching token gets the same pointer.
        if (node->HoldsTokens()) {
            // A null list is stored like any other, which is how tracing is switched off.
            for (auto& token : node->Tokens)
                if (token && token->Kind == 'F' && token->Text == name) token->Trace = lines;
        } else {
            for (auto& child : node->Children)
                if (child) pending.push_back(child.get());
        }
    }
}

}  // namespace

void BuiltinEval(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    TNestedRun run(sender, args, BuiltinText(args, 0));
    result->Assign(run.Run());
}

void BuiltinArgCheck(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    TBuiltinHost& host = BuiltinHost(sender);
    TExec* exec = host.HostExec();
    TVarTable* vars = exec ? exec->Vars : nullptr;
    // Without a current scope there is no macro function call whose arguments could be checked.
    if (!vars || !vars->CurrentScope())
        RaiseExecError(sender, WithName("マクロ関数内でなければ利用できません:", args));
    TVariable* found = vars->FindVar(host.HostExecOwner().ExecParser().OptionText(1));
    // The cast gives null when the variable is missing or is not an argument list; the result is
    // then an empty text.
    TArgs* callArgs = dynamic_cast<TArgs*>(found);
    std::string message;
    // This check is of the calling function's arguments and collects its complaint in message,
    // unlike the first CheckArgs, which is for this built-in's own.
    if (callArgs) callArgs->CheckArgs(BuiltinText(args, 0), false, &message);
    result->SetString(message);
}

void BuiltinDie(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("S", true);
    // The macro's text is the whole message; the built-in's name is not appended.
    RaiseExecError(sender, BuiltinText(args, 0));
}

void BuiltinPause(TBaseBiML* sender, TArgs*, TValue*) { BuiltinHost(sender).HostPause(); }

void BuiltinDebug(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("S*", true);
    TStringList* lines = BuiltinHost(sender).HostDebugLines();
    if (!lines) return;
    std::string line;
    for (int64_t i = 0; i < BuiltinArgCount(args); ++i) {
        // Arguments a, b and c give the one line "a, b, c"; a missing argument adds an empty text
        // but keeps its comma.
        if (i > 0) line += ", ";
        line += BuiltinText(args, i);
    }
    lines->Add(line);
}

void BuiltinWatch(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("SV", true);
    TBuiltinHost& host = BuiltinHost(sender);
    if (!host.HostDebugLines()) return;
    TVariable* variable = BuiltinArg(args, 1);
    // A false flag passes null in place of the watcher.
    variable->SetWatch(BuiltinFlag(args, 0) ? host.HostWatcher() : nullptr);
}

void BuiltinTrace(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("SS", true);
    TBuiltinHost& host = BuiltinHost(sender);
    const std::string name = BuiltinText(args, 1);
    TFuncTable& functions = host.HostExecOwner().ExecFuncTable();
    // An unknown name fails before a single token is marked, even when the trace is being turned
    // off.
    if (functions.IndexOf(name) < 0)
        RaiseExecError(sender, "存在しない関数名です(" + name + "):" + (args ? args->FunctionName : std::string()));
    TStringList* lines = BuiltinFlag(args, 0) ? host.HostDebugLines() : nullptr;
    SetTrace(host.HostRoot(), name, lines);
    // Calls to the function may stand in the main tree or in the body of another function, so both
    // are marked.
    for (int32_t i = 0; i < functions.Count(); ++i) SetTrace(functions.Node(i), name, lines);
}
