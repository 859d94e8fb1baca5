#pragma once
// The executor of a compiled macro. It steps the syntax tree one statement entry or one
// expression token at a time and keeps its own stack of resumption points instead of
// recursing, so a run can stop after any step (single-stepping, breakpoints, pause,
// an error) and resume later, and deep macro recursion costs no native stack.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "macro/macro_native_call.h"
#include "macro/macro_node.h"
#include "macro/macro_stacks.h"

class TArgs;
class TBaseBiML;
struct TInPlaceRun;
class TBaseParse;
class TFuncTable;

// What an executor needs of the interpreter component that owns it.
class TExecOwner {
public:
    virtual ~TExecOwner() = default;
    // The component handed to built-ins and hooks as their sender.
    virtual TBaseBiML* ExecComponent() = 0;
    // The lexer: literal rules, case rule, creation on first use and the special names.
    virtual TBaseParse& ExecParser() = 0;
    virtual TFuncTable& ExecFuncTable() = 0;
    // The value of the last completed expression statement.
    virtual TValue& ExecLastValue() = 0;
    // Whether a long run lets the window system process its messages.
    virtual bool ExecProcMessages() = 0;
    // Element 0 (when not empty) and elements 1 onwards of a new run's global argument array.
    virtual const std::string& ExecArgument() = 0;
    virtual const std::vector<std::string>& ExecArgumentList() = 0;
    // Makes the component the program-wide current interpreter.
    virtual void MakeCurrent() = 0;
    // Lets the window system process its pending messages.
    virtual void ExecPumpMessages();
    // Waits for and processes window messages; false when there is no window system to
    // wait on.
    virtual bool ExecWaitMessages();
    // The abort or pause request of the current run (TExec::rq...), which nested
    // executors see at their pumps.
    virtual uint8_t ExecRunRequest() { return 0; }
    // A nested executor saw a pause request: returns when the run resumes or is aborted.
    virtual void ExecWaitWhilePaused() {}
};

class TExec {
public:
    enum : uint8_t { emStopped = 0, emRunning = 1, emStepping = 2 };
    enum : uint8_t { rqNone = 0, rqPause = 1, rqAbort = 2 };
    // Statement entries between two message pumps of a long run.
    static constexpr int32_t StepsPerPump = 1000;
    // Whether expression statements run through their compiled forms; the token steps
    // alone (off) are the reference the compiled forms are checked against.
    static inline bool UseQuickForms = true;

    // Without a table the executor creates its own from the lexer's options, with the global
    // argument array; with one (nested evaluations) it shares it.
    TExec(TExecOwner* owner, TVarTable* vars, TNode* root);
    ~TExec();
    TExec(const TExec&) = delete;
    TExec& operator=(const TExec&) = delete;

    TExecOwner* Owner;
    uint8_t Mode = emStopped;
    TNode* Node;         // the node being stepped; none when the run is complete
    int32_t State = 0;   // index of the next child or token of Node
    int32_t Steps = 0;   // statement entries since the last message pump
    int32_t ParamIndex = 0;  // names bound so far in the current declaration node
    int32_t DeclBase = 0;    // count of Values when the current declaration node started
    TVStack Values;
    TEStack Frames;
    TVarTable* Vars;
    bool OwnsVars;
    // A nested run (eval, sort, grep) drives this executor to its end: it honours the
    // component's abort and pause requests itself at every pump.
    bool Nested = false;

    // The run loop: true when the run has ended, false when it stopped to pause.
    bool Execute();
    // One step of Node.
    void Step();
    // Enters child State of Node (resuming at State + delta), or moves State on by delta
    // when that entry is empty.
    void Advance(int32_t delta);
    // Back to the last resumption point; Node becomes none when there is none.
    void Return();
    // The *Init and *Final hooks of the function table.
    void CallInit();
    void CallFinal();
    // The calling expression node and the index of the call token of the innermost macro
    // function being run; false outside functions.
    bool FindCaller(TNode*& node, int32_t& tokenIndex) const;
    // Raise EExecError at a token's (or a node's) line and position.
    [[noreturn]] void RaiseAt(const std::string& message, const TToken* token) const;
    [[noreturn]] void RaiseAtNode(const std::string& message, const TNode* node) const;
    TValue& LastValue() {
        if (FLastVariable) SettleLastValue();
        return Owner->ExecLastValue();
    }

private:
    // A macro-function call in progress: its tree is held while it runs, and the caller's
    // declaration counters come back when it returns.
    struct TCallRecord {
        std::shared_ptr<TNode> Function;
        int32_t ParamIndex;
        int32_t DeclBase;
        // The call's argument array and result variable as its scope was made, valid while
        // the scope's change count is still ScopeChange (no name replaced or removed).
        TArgs* Args = nullptr;
        TVariable* Result = nullptr;
        uint64_t ScopeChange = 0;
    };
    // The current call's argument array (what FindVar of the arguments' name gives).
    TVariable* CallArguments();
    // The current call's variable named name (its result variable), as FindVar gives it.
    TVariable* CallResult(const std::string& name);
    // A keyed element read for a missing key: removed at the end of the statement unless
    // it was given a value. Held until then (one reference count, where watching it
    // would take several).
    struct TTempKey {
        TVarPtr Element;
        std::string Key;
    };

    void StepIf();
    void StepSelect();
    void StepPreLoop();
    void StepPostLoop();
    void StepFor();
    void StepForTo();
    // The for-to test at state 3: into the body, or out of the loop.
    // counter: the loop's counter when the caller has just found it.
    void TestForTo(TVStack& saved, TVariable* counter = nullptr);
    // A body has a compiled form when it is an expression statement with one, or a block of
    // such statements.
    // At the end of a for-to body that has a compiled form: the iterations run here, one
    // after another, for as long as the run loop would only have stepped on (running, no
    // breakpoint on the body, no pump due), each entry into the body counted as the run
    // loop counts it. Leaves the loop where the run loop takes over; false (nothing done)
    // when the loop is not of that kind.
    bool RunQuickForTo(TVStack& saved);
    // RunQuickForTo's iterations for a body of one statement "a := b op c" or "a[x] := y"
    // with no calls (macro_quick_for_to.cpp): as many as the run loop would only have
    // stepped on run here in place, the statement's operands bound once and the counter
    // and the result held in registers, and the variables are written back where they
    // stop. True when the loop was left; false where the iterations one by one go on (none
    // run here, the pump is due, or the next iteration is theirs to run).
    bool RunForToInPlace(double limit, double step, TVariable& counter, TNode& body);
    // The same for RunCountingFor's iterations: the step, the comparison of the counter with
    // limit (limitOp's operator) and the body.
    bool RunCountingForInPlace(TVariable& counter, bool up, const TQuickOp& limitOp, const TValue& limit, TNode& body);
    // Whether a loop body is of a kind that runs in place, the counter and the last value
    // plain.
    bool CanRunInPlace(const TNode& body, const TVariable& counter);
    // The iterations in place of a body that CanRunInPlace (test: the loop's step and test),
    // up to budget of them, into run: the statement's target or array, or none (nothing
    // run) when the statement's bindings are not of that kind.
    template <class TTest>
    TVariable* RunBodyInPlace(TNode& body, TTest& test, TVariable& counter, int64_t budget, TInPlaceRun& run);
    // Writes back what the iterations in place did.
    void SettleInPlace(const TInPlaceRun& run, TVariable& counter, TNode& body, TVariable& bound);
    // The same for a for loop at the end of its body whose condition, step and body all
    // have compiled forms.
    bool RunQuickFor();
    // RunQuickFor's iterations for a counting loop, "v++" (or v--, ++v, --v) with "v < x"
    // (any comparison, x a variable or literal): the step and the test run in place while
    // the counter is a plain number and the last value a plain value. Returns as
    // RunQuickFor does when the loop was left or the run loop is to enter the body; false
    // at the end of the body when the iteration is not of that kind or not the run loop's
    // to skip.
    bool RunCountingFor(TNode& condition, TNode& step, TNode& body);
    // The same for a pre-loop past its body or a post-loop after its condition, its body
    // and its condition both with compiled forms.
    bool RunQuickWhile();
    // Runs a statement the loop enters through its compiled form, counting the entry, when
    // the run loop would only have stepped on; false (nothing done) otherwise.
    bool RunQuickEntry(TNode& node);
    // RunQuickEntry of a loop body: one statement, or a block's statements in turn. -1 when
    // all ran, else the statement the run loop is to enter (0 for the body's first).
    int32_t RunQuickBody(TNode& body) {
        if (body.NodeType != TNode::ntBlock) return RunQuickEntry(body) ? -1 : 0;
        return RunQuickBlock(body);
    }
    int32_t RunQuickBlock(TNode& block);
    // Enters the body at State as the run loop does, on to statement of a block.
    void EnterBody(int32_t statement);
    void StepFunction();
    void StepTokens();
    void StepBreak();
    void StepContinue();
    void StepReturn(bool endsMainRoutine);
    void CompleteTokens();
    void DropTempKeys();
    // Pops and frees what a select or for-to node saved for its running execution.
    static void DropSavedValues(TNode* node);
    // The index in Frames of the nearest enclosing node that accepts, or -1; the search
    // never leaves the macro function it starts in.
    template <class TAccept>
    int32_t FindEnclosing(TAccept accept) const;
    TVariable* ForToCounter();
    // Closes the calls this executor still has open (scopes and held trees).
    void CloseCalls();
    [[noreturn]] void RaiseAtCaller(const std::string& message) const;
    // A nested executor's answer to the run's request: wait while paused, unwind on abort.
    void HonourRunRequest();

    // The compiled form of an expression statement (macro_quick_eval.cpp): runs the whole
    // statement at once when it is made of number variables, number literals and
    // arithmetic, ending like CompleteTokens; false (nothing changed) when the statement
    // has no compiled form or meets anything else, and the token steps take over.
    bool QuickEval();
    // The compiled form of node run as QuickEval does, up to and without the return.
    bool QuickRun(TNode& node) {
        if (node.QuickShape == TQuickOp::qsUpdate) return QuickUpdate(node);
        if (node.QuickShape == TQuickOp::qsStoreElement) return QuickStoreElement(node);
        if (node.QuickShape == TQuickOp::qsCompound) return QuickCompound(node);
        if (node.QuickShape == TQuickOp::qsStoreKey) return QuickStoreKey(node);
        return node.HasCalls ? QuickRunWithCalls(node) : QuickSteps(node);
    }
    bool QuickRunWithCalls(TNode& node);
    bool QuickSteps(TNode& node);
    // QuickSteps of a statement of shape qsUpdate, qsStoreElement, qsCompound.
    bool QuickUpdate(TNode& node);
    // QuickUpdate and QuickCompound past their bindings, with a left operand that holds a
    // number.
    bool QuickUpdateNumbers(char op, TVariable& target, const TValue& left, const TValue& right);
    bool QuickStoreElement(TNode& node);
    bool QuickCompound(TNode& node);
    // The steps of a store under a computed key, qsStoreKey (macro_quick_keys.cpp).
    bool QuickStoreKey(TNode& node);
    // The append of "v := v + x" or "v += x" to a text target; false (nothing changed)
    // when target is no text or tail an array.
    bool QuickAppend(TVariable& target, TValue& tail);
    // The qoAssignElement step: value into element index of array; the slot the
    // statement's value is then read from.
    TQuickSlot QuickPutElement(TVariable& array, int64_t index, const TQuickSlot& value);
    // A compiled statement's value, top, made the last value.
    void QuickSetLast(const TQuickSlot& top);
    // What a variable or literal step reads (qoVariable, qoLiteral, qoBinaryVariable,
    // qoBinaryLiteral): its variable (see QuickBind) or its literal; none when the token
    // steps must read it.
    TValue* QuickOperand(TNode& node, TQuickOp& op, uint64_t change);
    // The variable of a V token when the token steps would find it at once (a cached
    // global, a local of the current scope, made there on first use where the table does
    // so), else none.
    TVariable* QuickVariable(TNode& node, int32_t index, TToken& token) {
        return token.Code == 'l' ? QuickLocal(node, index, token) : CachedGlobal(node, index, token);
    }
    TVariable* QuickLocal(TNode& node, int32_t index, TToken& token);
    // The variable of a compiled step's token (see QuickVariable), a global bound to the
    // step while the table's change count stays change.
    TVariable* QuickBind(TNode& node, TQuickOp& op, uint64_t change);
    void FindLastValue();
    // The last value's truth, read in place when it is a number.
    bool QuickLastTrue();

    // Compiled calls (macro_native_call.cpp). The call of step op of node, the function
    // resolved as the token step resolves it, with the op.Args numbers args: true with its
    // value when the function's native form ran it to the end, false (nothing changed) when
    // the token steps must run the call.
    bool QuickCall(TNode& node, TQuickOp& op, const double* args, double& result);
    // The macro function tree a call token goes to: the one it resolved to, else looked up
    // by name and resolved. None when there is none; otherKind is then set when the name
    // is a built-in or a constant.
    std::shared_ptr<TNode> CalledMacroFunction(TToken& token, TTokenState& state, bool& otherKind);
    // QuickCall from a compiled statement's stack, out of its way.
    bool QuickCallStep(TNode& node, TQuickOp& op, const TQuickSlot* arguments, double& result);
    // The native form of a function tree, made on first use; none when it has none.
    TNativeFunction* NativeFormOf(TNode& function);
    bool CompileNative(TNativeFunction& form);
    bool CompileNativeStatement(TNativeFunction& form, TNode* node, std::vector<TNativeStatement>& into);
    bool CompileNativeExpression(TNativeFunction& form, TNode& node, std::vector<TNativeOp>& ops);
    int32_t NativeSlot(TNativeFunction& form, const std::string& name);
    friend class TNativeRunner;

    // Token evaluation (macro_token_eval.cpp).
    void EvalToken(TToken* token);
    TVariable* LookupVariable(TToken* token) {
        if (TVariable* cached = CachedGlobal(*Node, State, *token)) return cached;
        return FindVariable(token);
    }
    TVariable* FindVariable(TToken* token);  // LookupVariable without the cache
    // The global that token index of node cached, or none: a cached global stands only
    // while the table has not replaced or removed any name.
    TVariable* CachedGlobal(TNode& node, int32_t index, const TToken& token) {
        return token.CacheVariable && node.TokenState(index).VarChangeCount == Vars->ChangeCount()
                   ? token.CacheVariable
                   : nullptr;
    }
    void EvalElement(TToken* token, TVariable* variable);
    void EvalLiteral(TToken* token);
    void ResolveFunction(TToken* token, TTokenState& state);
    void EvalCall(TToken* token, TTokenState& state);
    void EvalOperator(TToken* token);
    // Does "+" and the "=" after it as one append when they add to the text of the very
    // variable they assign; false (nothing done) otherwise.
    bool AppendInPlace(TValue& right);
    // The quick part of AppendInPlace's test, inline: the left operand is a text.
    bool LeftIsText() const {
        const int32_t count = Values.Count();
        const TValue* left = count >= 2 ? Values.Item(count - 2).Value : nullptr;
        return left && left->Kind == TValue::vkText;
    }
    void EvalAssignment(TToken* token, char combine);
    void EvalStep(TToken* token, char code);
    void EvalSkip(char code);
    void EvalDeclaration(TToken* token);
    void TraceCall(TToken* token, TVariable& args) const;
    TVariable* TopVariable(TToken* token);

    // The run loop of Execute.
    bool ExecuteSteps();
    // A statement whose value is a text or array variable leaves the variable here rather
    // than a copy in the last value (a loop that grows a text would copy it every time);
    // the copy is made when the last value is read, when Execute returns, and before the
    // run changes that variable outside an expression (a for-to counter, a declaration).
    void SettleLastValue();

    TVarPtr FLastVariable;
    // The owner's last value, found once, and whether it is a plain value (no subclass
    // that would hear of assignments) that compiled statements may set in place.
    TValue* FLastValue = nullptr;
    bool FLastPlain = false;
    std::vector<TTempKey> TempKeys;
    std::vector<TCallRecord> FCalls;
    TValue FScratch;
    // The key text of compiled key stores, its buffer kept from one to the next.
    std::string FKeyText;
};
