/*
 * Lets tests run built-in handlers without a real macro engine object. TTestHost registers itself
 * as the host for a null sender, and CallBuiltin passes that same null sender, so the handlers
 * reach the test's host. StartRun must come before any call that needs a run in progress.
 */
#pragma once
// Calls core built-ins directly with an argument list, with a host whose compiler knows a
// few macro texts as hand-built trees.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "macro/builtins_host.h"
#include "macro/macro_args.h"
#include "macro_exec_fixture.h"

class TTestHost : public TBuiltinHost, public TVariableWatcher {
public:
    // Registration is keyed by the null sender, so tests keep one host alive at a time; the
    // destructor removes it.
    explicit TTestHost(bool pascal) : Owner(pascal) { SetBuiltinHost(nullptr, this); }
    ~TTestHost() override { RemoveBuiltinHost(nullptr); }

    TExecOwner& HostExecOwner() override { return Owner; }
    TExec* HostExec() override { return Exec.get(); }
    bool HostCompile(const std::string& source, std::unique_ptr<TNode>& root, std::string& errorText) override {
        // The text must match a key exactly, semicolon included.
        auto it = Sources.find(source);
        if (it == Sources.end()) {
            errorText = "構文エラー: " + source;
            return false;
        }
        root = it->second();
        return true;
    }
    TStringList* HostDebugLines() override { return WithDebugLines ? &DebugLines : nullptr; }
    TVariableWatcher* HostWatcher() override { return this; }
    void HostPause() override { ++Pauses; }
    TNode* HostRoot() override { return Root.get(); }
    void VariableAssigned(TVariable& variable) override {
        DebugLines.Add("** " + variable.DisplayText());
    }

    // A run in progress whose variables the nested runs share.
    TVarTable& StartRun() {
        // The tree must exist first, because the run is given a plain pointer to it.
        Root = Block();
        Exec = std::make_unique<TExec>(&Owner, nullptr, Root.get());
        return *Exec->Vars;
    }

    TTestOwner Owner;
    std::unique_ptr<TNode> Root;
    std::unique_ptr<TExec> Exec;
    // Functions rather than finished trees, because each compilation hands ownership of its tree
    // to the caller.
    std::map<std::string, std::function<std::unique_ptr<TNode>()>> Sources;
    TStringList DebugLines;
    bool WithDebugLines = false;
    int Pauses = 0;
};

// An argument: a copied value, or the caller's own variable.
struct TArg {
    // Tells which one of the fields below carries the argument.
    enum { Number, Text, Variable } Kind;
    double N = 0;
    std::string S;
    TVariable* V = nullptr;
};
inline TArg N(double n) { return {TArg::Number, n, {}, nullptr}; }
inline TArg S(const std::string& s) { return {TArg::Text, 0, s, nullptr}; }
inline TArg V(TVariable* v) { return {TArg::Variable, 0, {}, v}; }

struct TCallResult {
    std::string Text;   // the result as text
    std::string Error;  // empty when the call succeeded
};

inline TCallResult CallBuiltin(TBuiltinHandler handler, const std::string& name, const std::vector<TArg>& list) {
    TArgs args;
    args.FunctionName = name;
    for (const TArg& arg : list) {
        // A variable is passed by pointer, so the handler changes the caller's own; numbers and
        // texts fill a fresh argument.
        if (arg.Kind == TArg::Variable)
            args.AddArg(arg.V);
        else if (arg.Kind == TArg::Number)
            args.AddArg()->SetNumber(arg.N);
        else
            args.AddArg()->SetString(arg.S);
    }
    TValue result;
    try {
        // Only macro errors become a result; any other exception reaches the test.
        handler(nullptr, &args, &result);
    } catch (const EExecError& error) {
        return {std::string(), error.what()};
    }
    return {result.IsArray() ? result.DisplayText() : result.AsString(), std::string()};
}
