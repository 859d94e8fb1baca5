/*
 * Compiles macro source into a tree and runs it with one executor, keeping the run status, the
 * last error and the pause or abort request. Run compiles only when no executor exists; otherwise
 * it resumes the one that is paused. Pause and Abort reach a run in progress through the
 * executor's Mode and FRequest. The executor points into FRoot, so it is always released before
 * the tree. FStatus changes only in SetStatus, which informs OnStatusChange.
 */
#include "macro/biml.h"

#include <climits>
#include <cstdlib>

#include "macro/builtins_core.h"
#include "macro/c_lexer.h"
#include "macro/c_parser.h"
#include "macro/macro_errors.h"
#include "macro/macro_value.h"
#include "macro/pascal_lexer.h"
#include "macro/pascal_parser.h"

namespace {

// The last line gets a break too: "a", "b" becomes "a\r\nb\r\n".
std::string JoinLines(const TStringList& lines) {
    std::string text;
    for (const std::string& line : lines.Lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Lets the string forms of Check and Run use the list forms: the source stays one entry, with its
// own line breaks inside.
TStringList SplitNothing(const std::string& source) {
    TStringList lines;
    lines.Lines.push_back(source);
    return lines;
}

void ClearBreaks(TNode* node) {
    if (!node) return;
    node->Break = false;
    if (node->HoldsTokens()) return;
    for (const auto& child : node->Children) ClearBreaks(child.get());
}

// The statement node on line with the smallest position; token nodes are not searched inside.
void FindLineNode(TNode* node, int32_t line, TNode*& best) {
    // best is carried from call to call, so several trees can be searched for the same line. With
    // statements at positions 30 and 42 on it, the one at 30 wins. A block is never chosen itself,
    // but its children are searched.
    if (!node) return;
    if (node->NodeType != TNode::ntBlock && node->Line == line && (!best || node->Position < best->Position))
        best = node;
    if (node->HoldsTokens()) return;
    for (const auto& child : node->Children) FindLineNode(child.get(), line, best);
}

// A decimal line number >= 0, or -1.
int32_t ReadLineNumber(const std::string& text) {
    if (text.empty()) return -1;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Trailing characters refuse the entry, as in "12a". A number too large for strtoll comes back
    // as LLONG_MAX and fails the upper limit.
    if (*end != 0 || value < 0 || value > INT32_MAX) return -1;
    return static_cast<int32_t>(value);
}

}  // namespace

// FuncTable is declared before FParser and so initialised first, while parser still owns the lexer
// whose option 0 is read here.
TBaseBiML::TBaseBiML(std::unique_ptr<TBaseParse> parser)
    : FuncTable(parser->Option(0) != 0), FParser(std::move(parser)) {
    SetCurrentValueRules(this);
    SetBuiltinHost(this, this);
}

TBaseBiML::~TBaseBiML() {
    FExec.reset();
    FRoot.reset();
    Syntax.reset();  // it reads the lexer, which goes first otherwise
    RemoveBuiltinHost(this);
    // Another component may have become current since; its rules must stay in place.
    if (CurrentValueRules() == this) SetCurrentValueRules(nullptr);
    TElementList::TrimSpareBlocks();
    TKeyList::TrimSpareStorage();
}

void TBaseBiML::AddFunction(const std::string& name, TBuiltinHandler handler) { FuncTable.Register(name, handler); }

void TBaseBiML::AddConstant(const std::string& name, double number) {
    auto constant = std::make_unique<TConstant>();
    constant->SetNumber(number);
    FuncTable.Register(name, std::move(constant));
}

std::string TBaseBiML::QuoteString(const std::string& text) const {
    std::string literal;
    FParser->QuoteString(text, literal);
    return literal;
}

// During a run VarTable() gives the running variables, otherwise null. After a syntax error root
// may hold a partial tree and FuncTable some of the source's functions; the caller clears both.
bool TBaseBiML::Compile(const std::string& source, std::unique_ptr<TNode>& root) {
    ErrorText.clear();
    FErrorPos = 0;
    FErrorLine = 0;
    try {
        Syntax->Parse(source, root, VarTable(), FuncTable);
    } catch (const ESyntaxError& e) {
        ErrorText = std::string("構文エラー: ") + e.what();
        FErrorPos = e.Position;
        FErrorLine = e.Line;
        return false;
    }
    return true;
}

bool TBaseBiML::HostCompile(const std::string& source, std::unique_ptr<TNode>& root, std::string& errorText) {
    bool ok = Compile(source, root);
    errorText = ErrorText;
    return ok;
}

bool TBaseBiML::Check(const std::string& source) { return Check(SplitNothing(source)); }

bool TBaseBiML::Check(const TStringList& lines) {
    // Compiling replaces FRoot, which the executor of a running or paused run still uses.
    if (FStatus != rsIdle) return false;
    bool ok = false;
    try {
        ok = Compile(JoinLines(lines), FRoot);
    } catch (...) {
        FRoot.reset();
        FuncTable.RemoveMacroFunctions();
        SetStatus(rsIdle);
        throw;
    }
    FRoot.reset();
    FuncTable.RemoveMacroFunctions();
    SetStatus(rsIdle);
    return ok;
}

TResultStatus TBaseBiML::Run(const std::string& source, bool step) { return Run(SplitNothing(source), step); }

TResultStatus TBaseBiML::Run(const TStringList& lines, bool step) {
    if (FStatus == rsRunning) return rsRunning;
    // Clearing FRequest ends the loop in ExecWaitWhilePaused. The waiting executor goes on once
    // control returns there; this call executes nothing itself.
    if (FNestedWait) {
        // Resumed from a message handled while a nested run waits: it goes on where it is.
        FRequest = TExec::rqNone;
        FExec->Mode = step && AllowPause ? TExec::emStepping : TExec::emRunning;
        SetStatus(rsRunning);
        return FStatus;
    }
    if (FStatus == rsPaused && !ErrorText.empty()) {
        // A run paused at its error only ends.
        ErrorText.clear();
        FErrorPos = 0;
        FErrorLine = 0;
        EndRun();
        return rsIdle;
    }
    // A paused run keeps its executor, so lines is ignored on resuming and changed source counts
    // only in the next new run.
    if (!FExec) {
        bool compiled = false;
        try {
            compiled = Compile(JoinLines(lines), FRoot);
        } catch (...) {
            FreeRun();
            throw;
        }
        if (!compiled) {
            FreeRun();
            SetStatus(rsIdle);
            return rsIdle;
        }
        FExec = std::make_unique<TExec>(this, nullptr, FRoot.get());
        ErrorText.clear();
        FErrorPos = 0;
        FErrorLine = 0;
        LastValue.Clear();
        // A failing hook reaches the caller; the run must not stay half-started.
        try {
            FExec->CallInit();
        } catch (...) {
            FreeRun();
            throw;
        }
    }
    FExec->Mode = step && AllowPause ? TExec::emStepping : TExec::emRunning;
    FRequest = TExec::rqNone;
    // Done at each start and resume, so changes to BreakLines during a pause take effect.
    SetBreakpoints();
    bool ended = false;
    try {
        SetStatus(rsRunning);
        ended = FExec->Execute();
    } catch (const EMacroAbort&) {
        // Aborted inside a nested run: it ends as an aborted run does.
        ended = true;
    } catch (const EExecError& e) {
        ErrorText = std::string("実行エラー: ") + e.what();
        FErrorPos = e.Position;
        FErrorLine = e.Line;
        // With AllowPause the failed run is kept, so its variables can still be read; the next Run
        // merely ends it.
        if (AllowPause) {
            SetStatus(rsPaused);
        } else {
            EndRun();
        }
        return FStatus;
    } catch (...) {
        EndRun();
        throw;
    }
    // An aborted nested run also gets here and has CallFinal called; a run that failed with an
    // execution error does not.
    if (ended) {
        // A failing hook reaches the caller; the component must not stay "running".
        try {
            FExec->CallFinal();
        } catch (...) {
            EndRun();
            throw;
        }
        EndRun();
    } else {
        FRequest = TExec::rqNone;
        SetStatus(rsPaused);
    }
    return FStatus;
}

// Keeps a nested executor waiting inside the outer Execute until Run clears the request or Abort
// replaces it. The guard object resets FNestedWait even when a message handler throws.
void TBaseBiML::ExecWaitWhilePaused() {
    struct TWaitFlag {
        bool& Flag;
        explicit TWaitFlag(bool& flag) : Flag(flag) { Flag = true; }
        ~TWaitFlag() { Flag = false; }
    } waiting(FNestedWait);
    SetStatus(rsPaused);
    while (FRequest == TExec::rqPause)
        if (!ExecWaitMessages()) break;  // nothing could resume it: the outer run pauses later
    if (FRequest != TExec::rqAbort) SetStatus(rsRunning);
}

void TBaseBiML::EndRun() {
    // Status first, so that the handler still sees the run; but a handler that throws must
    // not leave a finished executor behind for the next Run to resume.
    try {
        SetStatus(rsIdle);
    } catch (...) {
        FreeRun();
        throw;
    }
    FreeRun();
}

// Old marks are cleared in the main tree and all functions first. Each listed line then marks at
// most one node, and a line without a statement is skipped.
void TBaseBiML::SetBreakpoints() {
    ClearBreaks(FRoot.get());
    for (int32_t i = 0; i < FuncTable.Count(); ++i) ClearBreaks(FuncTable.Node(i));
    if (!AllowPause) return;
    for (const std::string& entry : BreakLines.Lines) {
        int32_t line = ReadLineNumber(entry);
        if (line < 0) continue;
        TNode* best = nullptr;
        FindLineNode(FRoot.get(), line, best);
        for (int32_t i = 0; i < FuncTable.Count(); ++i) FindLineNode(FuncTable.Node(i), line, best);
        if (best) best->Break = true;
    }
}

// While Execute is on the call stack the executor cannot be freed, so the abort is only requested
// and Run cleans up later. A nested wait has status paused but is still inside Execute, hence the
// test of FNestedWait. An ordinary paused run is freed at once.
void TBaseBiML::Abort() {
    if (!FExec) return;
    if (FStatus == rsRunning || FNestedWait) {
        FExec->Mode = TExec::emStopped;
        FRequest = TExec::rqAbort;
    } else if (FStatus == rsPaused) {
        FreeRun();
        SetStatus(rsIdle);
    }
}

// Only leaves a request; the status turns to paused later, in Run or ExecWaitWhilePaused.
void TBaseBiML::Pause() {
    if (AllowPause && FExec && FStatus == rsRunning) {
        FExec->Mode = TExec::emStepping;
        FRequest = TExec::rqPause;
    }
}

void TBaseBiML::FreeRun() {
    FRequest = TExec::rqNone;
    FExec.reset();
    FRoot.reset();
    FuncTable.RemoveMacroFunctions();
    UserPickedPaths.clear();
}

// FStatus is set before the handler is called, so Status() already gives the new value there.
// Setting the same status again calls nothing.
void TBaseBiML::SetStatus(TResultStatus status) {
    if (status == FStatus) return;
    FStatus = status;
    if (OnStatusChange) OnStatusChange(this, status);
}

// A stored error takes precedence; without one, a live run reports the node it stands on.
int32_t TBaseBiML::ErrorLine() const {
    if (!FExec || !ErrorText.empty() || !FExec->Node) return FErrorLine;
    return FExec->Node->Line;
}

int32_t TBaseBiML::ErrorPos() const {
    if (!FExec || !ErrorText.empty() || !FExec->Node) return FErrorPos;
    return FExec->Node->Position;
}

TVarTable* TBaseBiML::VarTable() const { return FExec ? FExec->Vars : nullptr; }

void TBaseBiML::VariableAssigned(TVariable& variable) {
    TVarTable* vars = VarTable();
    if (DebugLines && vars) DebugLines->Add(WatchReportLine(*vars, variable));
}

// ---------------------------------------------------------------------------------------

TBiML::TBiML() : TBaseBiML(std::make_unique<TParseC>()) {
    // The analyser keeps a reference to the lexer, which the base constructor has already stored.
    Syntax = std::make_unique<TSyntaxC>(Parser());
    RegisterCFunctions(FuncTable);
}

TBiMLp::TBiMLp() : TBaseBiML(std::make_unique<TParseP>()) {
    Syntax = std::make_unique<TSyntaxP>(Parser());
    RegisterPascalFunctions(FuncTable);
}
