#pragma once
// The interpreter component: the one object through which the program compiles and runs
// macros. It holds the lexer, the syntax analyser, the function table with the built-ins
// and constants, the compiled tree and the executor of the current run, the run status
// and the last error. Runs are synchronous; a run can be single-stepped, stopped at
// breakpoints, paused, resumed and aborted.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/string_list.h"
#include "macro/builtins_host.h"
#include "macro/macro_exec.h"
#include "macro/macro_func_table.h"
#include "macro/macro_lexer.h"
#include "macro/macro_node.h"
#include "macro/macro_value.h"
#include "macro/macro_variables.h"

class TBaseSyntax;
class TVarTable;

// 0 idle, 1 running, 2 paused.
using TResultStatus = uint8_t;
using TStatusChangeEvent = std::function<void(TBaseBiML* sender, TResultStatus status)>;

class TBaseBiML : public TExecOwner, public TBuiltinHost, public TValueRules, public TVariableWatcher {
public:
    enum : TResultStatus { rsIdle = 0, rsRunning = 1, rsPaused = 2 };

    ~TBaseBiML() override;
    TBaseBiML(const TBaseBiML&) = delete;
    TBaseBiML& operator=(const TBaseBiML&) = delete;

    // Registers a built-in or a constant, replacing an entry of the same name.
    void AddFunction(const std::string& name, TBuiltinHandler handler);
    void AddConstant(const std::string& name, double number);

    // Parses source against the running variable table; on a syntax error stores the
    // error and returns false.
    bool Compile(const std::string& source, std::unique_ptr<TNode>& root);
    // Compiles without running; false at once while a run exists.
    bool Check(const TStringList& lines);
    bool Check(const std::string& source);
    // Starts a new run or resumes a paused one; returns the status after the call.
    TResultStatus Run(const TStringList& lines, bool step = false);
    TResultStatus Run(const std::string& source, bool step = false);
    void Abort();
    void Pause();
    void FreeRun();
    void SetStatus(TResultStatus status);

    TResultStatus Status() const { return FStatus; }
    // Where a paused run stands, or the stored error place.
    int32_t ErrorLine() const;
    int32_t ErrorPos() const;
    // The running variable table, or none.
    TVarTable* VarTable() const;
    TExec* Exec() const { return FExec.get(); }
    TNode* Root() const { return FRoot.get(); }
    TBaseParse& Parser() const { return *FParser; }

    TFuncTable FuncTable;
    TValue LastValue;
    std::string ErrorText;
    bool AllowPause = true;
    bool ProcMessages = true;
    std::string Argument;
    std::vector<std::string> ArgumentList;
    TStringList BreakLines;              // breakpoint lines counted from 0
    TStringList* DebugLines = nullptr;  // output of debug, watch and call tracing; none: no output
    TStatusChangeEvent OnStatusChange;
    // Files and folders the user chose in a dialog of this run (resolved): the run may
    // reach them wherever they lie. Forgotten when the run ends.
    std::vector<std::filesystem::path> UserPickedPaths;

    // TExecOwner
    TBaseBiML* ExecComponent() override { return this; }
    TBaseParse& ExecParser() override { return *FParser; }
    TFuncTable& ExecFuncTable() override { return FuncTable; }
    TValue& ExecLastValue() override { return LastValue; }
    bool ExecProcMessages() override { return ProcMessages; }
    const std::string& ExecArgument() override { return Argument; }
    const std::vector<std::string>& ExecArgumentList() override { return ArgumentList; }
    void MakeCurrent() override { SetCurrentValueRules(this); }

    // TBuiltinHost
    TExecOwner& HostExecOwner() override { return *this; }
    TExec* HostExec() override { return FExec.get(); }
    bool HostCompile(const std::string& source, std::unique_ptr<TNode>& root, std::string& errorText) override;
    TStringList* HostDebugLines() override { return DebugLines; }
    TVariableWatcher* HostWatcher() override { return this; }
    void HostPause() override { Pause(); }
    uint8_t ExecRunRequest() override { return FRequest; }
    void ExecWaitWhilePaused() override;
    TNode* HostRoot() override { return FRoot.get(); }

    // TVariableWatcher: each assignment to a watched variable adds a line to DebugLines.
    void VariableAssigned(TVariable& variable) override;

    // TValueRules
    double StrToNumber(const std::string& text) const override { return FParser->StrToNumber(text); }
    std::string QuoteString(const std::string& text) const override;

protected:
    explicit TBaseBiML(std::unique_ptr<TBaseParse> parser);

    // The analyser of the concrete syntax, reading Parser(); set by the derived component.
    std::unique_ptr<TBaseSyntax> Syntax;

private:
    void SetBreakpoints();
    // Status 0, then FreeRun.
    void EndRun();

    std::unique_ptr<TBaseParse> FParser;
    std::unique_ptr<TNode> FRoot;
    std::unique_ptr<TExec> FExec;
    TResultStatus FStatus = rsIdle;
    // The abort or pause request of the run (TExec::rq...), seen by nested executors too.
    uint8_t FRequest = 0;
    // A nested executor waits in ExecWaitWhilePaused for the run to resume.
    bool FNestedWait = false;
    int32_t FErrorPos = 0;
    int32_t FErrorLine = 0;
};

// C-style syntax.
class TBiML : public TBaseBiML {
public:
    TBiML();
};

// Pascal-style syntax.
class TBiMLp : public TBaseBiML {
public:
    TBiMLp();
};
