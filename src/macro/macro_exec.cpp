/*
 * Runs a macro's syntax tree as a state machine instead of by recursion. Node is the current node
 * and State the index of its next step; Advance pushes the resume point on Frames and enters a
 * child, and Return pops back to the parent. ExecuteSteps repeats this up to statement boundaries,
 * where a run can pause and resume later, because its whole position lies in these members.
 * Expressions leave their result as the last value, which conditions, selectors and limits read in
 * the following step. Function calls also keep a record in FCalls, paired with a scope of Vars.
 */
#include "macro/macro_exec.h"

#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_eval.h"
#include "macro/macro_func_table.h"
#include "macro/macro_lexer.h"
#include "platform/window_services.h"

namespace {

bool IsLoop(const TNode* node) {
    // Relies on the loop kinds standing next to each other in the enumeration; break and continue
    // find their targets through this range.
    return node->NodeType >= TNode::ntPreLoop && node->NodeType <= TNode::ntForTo;
}

TVStack& SavedValues(TNode* node) {
    // The stack belongs to the node, not to the executor, so a recursive function that re-enters
    // the same statement piles its entries on those of the outer pass. Each pass may therefore
    // touch only the top entries.
    if (!node->SaveStack) node->SaveStack = std::make_unique<TVStack>();
    return *node->SaveStack;
}

const char* const NotANumberText = "数値型に変換できません";

}  // namespace

void TExecOwner::ExecPumpMessages() { PumpMessages(1); }

bool TExecOwner::ExecWaitMessages() { return WaitMessages(); }

TExec::TExec(TExecOwner* owner, TVarTable* vars, TNode* root)
    : Owner(owner), Node(root), Vars(vars), OwnsVars(vars == nullptr) {
    // With a table passed in, the executor works on the caller's variables and none of the setup
    // below applies.
    if (!OwnsVars) return;
    // Tokens keep pointers to variables they have resolved. The new table makes those of an
    // earlier run stale, in the main tree and in the functions alike.
    ForgetCachedVariables(root);
    TFuncTable& functions = owner->ExecFuncTable();
    for (int32_t i = 0; i < functions.Count(); ++i) ForgetCachedVariables(functions.Node(i));
    TBaseParse& parser = owner->ExecParser();
    Vars = new TVarTable(parser.Option(0) != 0, parser.Option(1) != 0, parser.OptionText(1));
    TVariable* arguments = Vars->Lookup(parser.OptionText(0), nullptr, false, true);
    const std::string& argument = owner->ExecArgument();
    // Element 0 takes the single argument and the list follows from element 1, so the first list
    // line is element 1.
    if (!argument.empty()) arguments->ElementAt(0)->SetString(argument);
    const std::vector<std::string>& lines = owner->ExecArgumentList();
    for (size_t i = 0; i < lines.size(); ++i)
        if (TVariable* element = arguments->ElementAt(static_cast<int64_t>(i) + 1)) element->SetString(lines[i]);
}

TExec::~TExec() {
    // Scopes and operand values go first, since both refer to the table that may be deleted at the
    // end.
    CloseCalls();
    Values.CutTo(0);
    if (OwnsVars) delete Vars;
}

void TExec::CloseCalls() {
    // A nested evaluation shares the run's table: scopes it leaves open (after exit, an
    // abort or an error inside a function) would shadow the caller's own.
    while (!FCalls.empty()) {
        Vars->PopScope();
        FCalls.pop_back();
    }
}

// ---------------------------------------------------------------------------------------
// Run loop

bool TExec::Execute() {
    // Returns true when the run has ended and false when it merely stopped at a statement and can
    // be resumed. On both exits, and on an exception, a last value still held as a reference is
    // copied, because the variable may change once control is outside.
    try {
        const bool ended = ExecuteSteps();
        if (FLastVariable) SettleLastValue();
        return ended;
    } catch (...) {
        if (FLastVariable) SettleLastValue();
        throw;
    }
}

void TExec::SettleLastValue() {
    // The local reference keeps the variable alive until its value has been copied.
    const TVarPtr variable = std::move(FLastVariable);
    FLastVariable.reset();
    Owner->ExecLastValue().Assign(*variable);
}

bool TExec::ExecuteSteps() {
    Owner->MakeCurrent();
    Steps = 0;
    for (;;) {
        // Only the entry into a statement-level node counts as a step of the run.
        do {
            // An expression statement with a compiled form is its own step.
            if (State == 0 && Node && Node->QuickForm == 2 && UseQuickForms && QuickEval()) continue;
            Step();
        } while (Mode != emStopped && (State != 0 || (Node && Node->NodeType == TNode::ntBlock)));
        // The counter restarts with each call and after each pump, so messages are handled once
        // per StepsPerPump + 1 steps.
        if (++Steps > StepsPerPump) {
            if (Owner->ExecProcMessages()) Owner->ExecPumpMessages();
            Steps = 0;
            // A nested executor runs inside a token of another one, so it has to act on a pause or
            // abort itself.
            if (Nested) HonourRunRequest();
        }
        // A node marked with Break stops the run before it is entered; its position stays in Node
        // and Frames for the next Execute.
        if (Mode == emRunning && !(Node && Node->Break)) continue;
        if (Mode != emStopped) return false;
        // An exit can stop the run deep inside calls and blocks, so scopes and frames are cleared
        // here rather than unwound one by one.
        CloseCalls();
        Frames.SetCount(0);
        Node = nullptr;
        State = 0;
        return true;
    }
}

void TExec::HonourRunRequest() {
    if (Owner->ExecRunRequest() == rqPause && Owner->ExecProcMessages()) Owner->ExecWaitWhilePaused();
    // The request is read again after the wait, so an abort given during the pause takes effect at
    // once.
    if (Owner->ExecRunRequest() == rqAbort) throw EMacroAbort();
}

void TExec::Advance(int32_t delta) {
    // The frame holds the state to resume at, not the current one: delta 1 goes on to the next
    // child, while larger or negative values skip or go back. An absent child pushes nothing and
    // counts as finished.
    if (TNode* child = Node->Child(State)) {
        Frames.Push(TExecFrame{Node, State + delta});
        Node = child;
        State = 0;
    } else {
        State += delta;
    }
}

void TExec::Return() {
    // Popping with no frame left clears Node, which Step takes as the end of the run.
    if (!Frames.Pop(Node, State)) {
        Node = nullptr;
        State = 0;
    }
}

void TExec::Step() {
    if (!Node) {
        Mode = emStopped;
        return;
    }
    switch (Node->NodeType) {
        case TNode::ntBlock:
            if (State < Node->Count()) {
                Advance(1);
            } else {
                Return();
                // Ends the run with the root block's last step, without waiting for another pass.
                if (!Node) Mode = emStopped;
            }
            break;
        case TNode::ntIf:
            StepIf();
            break;
        case TNode::ntSelect:
            StepSelect();
            break;
        case TNode::ntPreLoop:
            StepPreLoop();
            break;
        case TNode::ntPostLoop:
            StepPostLoop();
            break;
        case TNode::ntFor:
            StepFor();
            break;
        case TNode::ntForTo:
            StepForTo();
            break;
        case TNode::ntFunction:
            StepFunction();
            break;
        case TNode::ntExpression:
        case TNode::ntVar:
        case TNode::ntParam:
            StepTokens();
            break;
        case TNode::ntBreak:
            StepBreak();
            break;
        case TNode::ntContinue:
            StepContinue();
            break;
        case TNode::ntReturn:
            StepReturn(false);
            break;
        case TNode::ntExit:
            Mode = emStopped;
            break;
        case TNode::ntExitRet:
            StepReturn(true);
            break;
        default:
            Return();
            break;
    }
}

// ---------------------------------------------------------------------------------------
// Statements

void TExec::StepIf() {
    // Child 0 is the condition, the then-part runs up to Extra, and the else-part from Extra to
    // the end; below 1 there is no else-part. With Extra 3 and five children, 1 and 2 are the
    // then-part and 3 and 4 the else-part.
    const int32_t extra = Node->Extra;
    if (State == 0) {
        Advance(1);
        return;
    }
    if (State == 1 && !LastValue().AsBoolean()) {
        if (extra < 1) {
            Return();
        } else {
            State = extra;
            // Moves past the else index at once, so meeting State equal to Extra later can only
            // mean that the then-part is finished.
            Advance(1);
        }
        return;
    }
    // Inside the then-part (up to the else index) or the else-part (to the end).
    if (extra > 0 && State < extra)
        Advance(1);
    else if (extra > 0 && State == extra)
        Return();
    else if (State < Node->Count())
        Advance(1);
    else
        Return();
}

// The saved selector's link marks a select that has matched (the remaining branches of a
// switch then run without testing their labels).
void TExec::StepSelect() {
    // Child 0 is the selector, odd children are labels and even ones their branches; a null label
    // marks the default branch.
    const int32_t count = Node->Count();
    TVStack& saved = SavedValues(Node);
    if (State == 0) {
        Advance(1);
        return;
    }
    if (State == 1) {
        // The selector is copied because evaluating the labels overwrites the last value.
        TValue* selector = saved.NewValue();
        selector->Assign(LastValue());
        saved.PushTemp(selector);
    }
    if (State >= count) {
        saved.PopRaw();
        Return();
        return;
    }
    if (State % 2 == 1) {
        if (Node->Child(State)) {
            Advance(1);  // the label expression
        } else {
            ++State;  // the default branch
            Advance(1);
        }
        return;
    }
    if (!saved.Empty()) {
        TVEntry& top = saved.Item(saved.Count() - 1);
        if (top.Link == 0 && !MacroValuesEqual(LastValue(), *top.Value)) {
            ++State;
            return;
        }
        // From here on the labels no longer decide: the test above is skipped for as long as this
        // entry lies on the stack.
        top.Link = 1;
    }
    // With seven children and a match at 2, Extra 0 goes on to branches 4 and 6 until a break,
    // passing over the labels. Otherwise the state jumps to 7, which ends the statement after one
    // branch.
    if (Node->Extra == 0)
        Advance(2);
    else if (Node->Child(State))
        Advance(count - State);
    else
        ++State;  // the label shares the next branch
}

void TExec::StepPreLoop() {
    if (State == 0) {
        Advance(1);
    } else if (State == 1) {
        // Extra selects the sense of the condition: 0 leaves the loop when it is false, any other
        // value when it is true.
        if (LastValue().AsBoolean() == (Node->Extra != 0))
            Return();
        else
            Advance(1);
    } else if (State < Node->Count()) {
        // After the body the quick form gets its chance first. When it returns true nothing more
        // is done here, so it must itself leave Node and State where the run is to go on.
        Advance(1);
    } else if (!RunQuickWhile()) {
        State = 0;
        Advance(1);
    }
}

void TExec::StepPostLoop() {
    // The condition is the last child, so when State reaches the count the last value is its
    // result.
    if (State < Node->Count()) {
        Advance(1);
    } else if (RunQuickWhile()) {
    } else if (LastValue().AsBoolean() == (Node->Extra != 0)) {
        Return();
    } else {
        State = 0;
        Advance(1);
    }
}

void TExec::StepFor() {
    // Children are the initial expression, the condition, the step expression, then the body from
    // 3. The states run 0, 1, 3 and up to the count, then the step expression, and again from 1.
    if (State == 0) {
        Advance(1);  // initial expression
    } else if (State == 1) {
        Advance(2);  // condition, resuming at 3
    } else if (State == 3) {
        if (LastValue().AsBoolean())
            Advance(1);
        else
            Return();
    } else if (State < Node->Count()) {
        Advance(1);
    } else if (!RunQuickFor()) {
        State = 2;
        Advance(-1);  // step expression, resuming at the condition
    }
}

TVariable* TExec::ForToCounter() {
    // The counter is the first token of the start assignment, child 0.
    TNode* start = Node->Child(0);
    TToken* token = start ? start->Token(0) : nullptr;
    if (!token) RaiseAtNode("が定義されていません", Node);
    if (TVariable* cached = CachedGlobal(*start, 0, *token)) return cached;
    TVariable* counter = nullptr;
    // A local is looked up by name every time, since each call has its own scope and a cached
    // pointer could belong to another one.
    if (token->Code == 'l') {
        counter = Vars->FindVar(token->Text);
    } else {
        bool ref = false;
        counter = Vars->Lookup(token->Text, &ref);
        // Reference variables are not cached. The change count stored next to it records the state
        // of the table for which the pointer was found.
        token->CacheVariable = counter && !ref ? counter : nullptr;
        start->TokenState(0).VarChangeCount = Vars->ChangeCount();
    }
    if (!counter) RaiseAt(token->Text + "が定義されていません", token);
    return counter;
}

void TExec::StepForTo() {
    TVStack& saved = SavedValues(Node);
    if (State == 0 || State == 1) {
        Advance(1);  // counter := start, then the limit
        return;
    }
    if (State == 2) {
        // The limit is evaluated once and kept as a copy; changes the body makes to the variables
        // it came from do not move it.
        TValue* limit = saved.NewValue();
        limit->Assign(LastValue());
        saved.PushTemp(limit);
        Advance(1);  // over the empty entry
        return;
    }
    if (State == 3) {
        TestForTo(saved);
        return;
    }
    if (State < Node->Count()) {
        Advance(1);
        return;
    }
    if (RunQuickForTo(saved)) return;
    TVariable* counter = ForToCounter();
    // The last value may be a reference to the counter itself; it is copied before the step
    // changes the counter.
    if (FLastVariable.get() == counter) SettleLastValue();  // the body's last value
    try {
        const double step = saved.Empty() ? 0 : saved.Item(saved.Count() - 1).Value->AsNumber();
        counter->SetNumber(counter->AsNumber() + step);
    } catch (const EExecError&) {
        RaiseAtNode(NotANumberText, Node);
    }
    State = 3;
    // The run loop would step straight on to the test: it follows at once.
    if (Mode != emStopped) TestForTo(saved, counter);
}

void TExec::TestForTo(TVStack& saved, TVariable* counter) {
    // A running loop holds two entries, limit and step, so an odd count means only the limit has
    // been saved and this is the first test. Leaving an entry behind would upset this for later
    // passes.
    if (saved.Count() % 2 == 1) {
        TValue* step = saved.NewValue();
        if (Node->Extra != 0)
            step->SetNumber(Node->Extra);
        else
            step->Assign(LastValue());
        saved.PushTemp(step);
    }
    if (!counter) counter = ForToCounter();
    double limit = 0, step = 0, value = 0;
    try {
        limit = saved.Count() >= 2 ? saved.Item(saved.Count() - 2).Value->AsNumber() : 0;
        step = saved.Item(saved.Count() - 1).Value->AsNumber();
        value = counter->AsNumber();
    } catch (const EExecError&) {
        RaiseAtNode(NotANumberText, Node);
    }
    // The sign of the step decides the direction. Counting from 1 to 3 by 1, the body runs for 1,
    // 2 and 3, and the loop is left with the counter at 4.
    if ((step >= 0 && value > limit) || (step < 0 && value < limit)) {
        // Must come before Return, which changes Node.
        DropSavedValues(Node);
        Return();
    } else {
        Advance(1);  // the body
    }
}

void TExec::StepFunction() {
    if (State < Node->Count()) {
        Advance(1);
        return;
    }
    // The result is copied before the scope closes, as the result variable belongs to that scope.
    // With Extra 0 the function yields its last value, otherwise the named variable, or the fresh
    // value when there is none.
    TValue* result = Values.NewValue();
    if (Node->Extra == 0) {
        result->Assign(LastValue());
    } else {
        const std::string& name = Owner->ExecParser().OptionText(2);
        if (TVariable* variable = name.empty() ? nullptr : CallResult(name)) result->Assign(*variable);
    }
    Values.PushTemp(result);
    // The tree stays alive until this frame is left, even when the run replaced the function.
    std::shared_ptr<TNode> function;
    if (!FCalls.empty()) {
        function = std::move(FCalls.back().Function);
        // ParamIndex and DeclBase are single members that the callee has overwritten; the record
        // brings back the caller's.
        ParamIndex = FCalls.back().ParamIndex;
        DeclBase = FCalls.back().DeclBase;
        FCalls.pop_back();
        Vars->PopScope();
    }
    Return();
    // Node is the caller again, and its State already points past the call, hence the minus 1.
    if (Node && Node->HoldsTokens())
        if (TToken* call = Node->Token(State - 1))
            if (call->Trace) call->Trace->Add("-- " + call->Text + ":" + LastValue().DisplayText());
}

void TExec::StepTokens() {
    if (State == 0) {
        if (Node->NodeType == TNode::ntExpression) {
            if (Node->QuickForm != 1 && UseQuickForms && QuickEval()) return;
        } else {
            // Parameter and declaration lists count from their own start, and DeclBase marks the
            // operand level at which the list began.
            ParamIndex = 0;
            DeclBase = Values.Count();
        }
    }
    // The tokens run back to back: the run loop would step on without a stop anyway, as
    // a run stops inside a statement only when it ends. A macro-function call leaves the
    // node and so ends the stretch.
    TNode* const node = Node;
    const int32_t count = node->Count();
    while (State < count) {
        EvalToken(node->Tokens[static_cast<size_t>(State)].get());
        // After a call the caller's State lies past the call token, so coming back to this node
        // continues with the next one.
        if (Node != node || Mode == emStopped) return;
    }
    CompleteTokens();
}

void TExec::CompleteTokens() {
    switch (Node->NodeType) {
        case TNode::ntExpression: {
            TValue* value = Values.TopOperand();
            // A text or array variable is held by reference to spare copying a large value after
            // each statement; SettleLastValue makes the copy when one is needed.
            if (Values.TopIsVariable() && (value->Kind == TValue::vkText || value->Kind == TValue::vkArray)) {
                FLastVariable = SharedVariable(static_cast<TVariable*>(value));
            } else {
                FLastVariable.reset();
                Owner->ExecLastValue().Assign(*value);
            }
            // Dropped only now, because value points at the operand on top.
            Values.DropTop();
            Return();
            if (!TempKeys.empty()) DropTempKeys();
            break;
        }
        case TNode::ntParam: {
            TVariable* arguments = CallArguments();
            const int32_t passed = arguments ? arguments->ArrayCount() : 0;
            // With two parameters declared and three arguments passed, ParamIndex 2 is below 3 and
            // the error is raised at the call. A nonzero Extra allows surplus arguments.
            if (ParamIndex < passed && Node->Extra == 0) RaiseAtCaller("マクロ関数呼び出しの引数が多すぎます");
            Return();
            break;
        }
        default:
            Return();
            break;
    }
}

TVariable* TExec::CallArguments() {
    if (!FCalls.empty()) {
        const TCallRecord& call = FCalls.back();
        const TVarStrings* scope = Vars->CurrentScope();
        // The pointer in the record holds only while the scope is unchanged since the call; after
        // a change the variable is found by name.
        if (call.Args && scope && scope->ChangeCount() == call.ScopeChange) return call.Args;
    }
    return Vars->FindVar(Vars->ArgsName);
}

TVariable* TExec::CallResult(const std::string& name) {
    if (!FCalls.empty()) {
        const TCallRecord& call = FCalls.back();
        const TVarStrings* scope = Vars->CurrentScope();
        if (call.Result && scope && scope->ChangeCount() == call.ScopeChange) return call.Result;
    }
    return Vars->FindVar(name);
}

void TExec::DropTempKeys() {
    for (TTempKey& temp : TempKeys) {
        TVariable* element = temp.Element.get();
        // An element that has received a value in the meantime stays. The key must also still lead
        // to this same element, or another one under that key would be deleted.
        if (element->Kind != TValue::vkUndefined || !element->Parent) continue;
        TVariable* parent = element->Parent;
        int32_t place = 0;
        if (parent->Keys && parent->Keys->VarByKey(temp.Key) == element && parent->Keys->Find(temp.Key, place))
            parent->DeleteKey(place);
    }
    TempKeys.clear();
}

// ---------------------------------------------------------------------------------------
// break, continue, return

void TExec::DropSavedValues(TNode* node) {
    if (!node->SaveStack) return;
    // Takes off one pass's entries: the selector of a select, or up to two for a for-to, which may
    // have saved only its limit so far.
    if (node->NodeType == TNode::ntSelect) {
        if (!node->SaveStack->Empty()) node->SaveStack->PopRaw();
    } else if (node->NodeType == TNode::ntForTo) {
        for (int i = 0; i < 2 && !node->SaveStack->Empty(); ++i) node->SaveStack->PopRaw();
    }
}

template <class TAccept>
int32_t TExec::FindEnclosing(TAccept accept) const {
    for (int32_t i = Frames.Count() - 1; i >= 0; --i) {
        const TNode* node = Frames.Item(i).Node;
        if (accept(node)) return i;
        // A loop of the caller is not this statement's to leave.
        if (node->NodeType == TNode::ntFunction) return -1;
    }
    return -1;
}

void TExec::StepBreak() {
    // With Extra 0 a select is a target of break like a loop; other selects are passed through.
    const int32_t target = FindEnclosing(
        [](const TNode* node) { return IsLoop(node) || (node->NodeType == TNode::ntSelect && node->Extra == 0); });
    if (target < 0) RaiseAtNode("ループの外にbreak文があるようです", Node);
    // Frame target holds the statement to leave, so it becomes Node when the count has fallen to
    // target. The Return after the loop then leaves it.
    while (Frames.Count() > target) {
        Return();
        // Selects passed on the way (case statements) and the one left give up their
        // selectors; a for-to left gives up its limit and step.
        if (Node->NodeType == TNode::ntSelect || Frames.Count() == target) DropSavedValues(Node);
    }
    Return();
}

void TExec::StepContinue() {
    const int32_t target = FindEnclosing([](const TNode* node) { return IsLoop(node); });
    if (target < 0) RaiseAtNode("ループの外にcontinue文があるようです", Node);
    while (Frames.Count() > target) {
        Return();
        if (Node->NodeType == TNode::ntSelect) DropSavedValues(Node);
    }
    // Goes to the point after the body: the condition child of a post-test loop, or the count,
    // where the other loops step or test again. The limit and step of a for-to stay saved.
    State = Node->NodeType == TNode::ntPostLoop ? Node->Count() - 1 : Node->Count();
}

void TExec::StepReturn(bool endsMainRoutine) {
    int32_t target = -1;
    // Finds the innermost function. Outside any function the exit form ends the run, while a plain
    // return is an error.
    for (int32_t i = Frames.Count() - 1; i >= 0 && target < 0; --i)
        if (Frames.Item(i).Node->NodeType == TNode::ntFunction) target = i;
    if (target < 0) {
        if (!endsMainRoutine) RaiseAtNode("関数の外にreturn文があるようです", Node);
        Mode = emStopped;
        return;
    }
    while (Frames.Count() > target) {
        Return();
        // Loops and selects left on the way give up their saved values; otherwise the next pass
        // through the same nodes would find them on top.
        if (Node->NodeType != TNode::ntFunction) DropSavedValues(Node);
    }
    State = Node->Count();  // the function completes at its next step
}

// ---------------------------------------------------------------------------------------
// Hooks and errors

namespace {
void CallHook(TExecOwner* owner, const char* name) {
    owner->MakeCurrent();
    TFuncTable& table = owner->ExecFuncTable();
    const int32_t index = table.IndexOf(name);
    // A hook is optional: without an entry or a handler nothing happens.
    if (index < 0) return;
    if (TBuiltinHandler handler = table.Handler(index)) handler(owner->ExecComponent(), nullptr, nullptr);
}
}  // namespace

void TExec::CallInit() { CallHook(Owner, "*Init"); }

void TExec::CallFinal() { CallHook(Owner, "*Final"); }

bool TExec::FindCaller(TNode*& node, int32_t& tokenIndex) const {
    // Stops above 0 because the caller's frame lies directly below the function's. Its saved state
    // is one past the call token.
    for (int32_t i = Frames.Count() - 1; i > 0; --i) {
        if (Frames.Item(i).Node->NodeType != TNode::ntFunction) continue;
        const TExecFrame& caller = Frames.Item(i - 1);
        if (!caller.Node || !caller.Node->HoldsTokens() || !caller.Node->Token(caller.State - 1)) return false;
        node = caller.Node;
        tokenIndex = caller.State - 1;
        return true;
    }
    return false;
}

void TExec::RaiseAt(const std::string& message, const TToken* token) const {
    if (!token) RaiseAtNode(message, Node);
    throw EExecError(message, token->Line, token->Position);
}

void TExec::RaiseAtNode(const std::string& message, const TNode* node) const {
    // Without a node the error carries line and position 0.
    if (!node) throw EExecError(message);
    throw EExecError(message, node->Line, node->Position);
}

void TExec::RaiseAtCaller(const std::string& message) const {
    TNode* caller = nullptr;
    int32_t index = 0;
    // Falls back to the current node when no calling token can be found.
    if (FindCaller(caller, index)) RaiseAt(message, caller->Token(index));
    RaiseAtNode(message, Node);
}
