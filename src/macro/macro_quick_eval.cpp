// The compiled form of expression statements over plain numbers. Most statements of a
// loop body are of that shape (s := s + i, i++, a < b): they run here as one pass over
// a small table of steps on a stack of doubles, with no value objects and no per-token
// dispatch. The results are those of the token steps exactly (the same operations in
// the same order, the same checks); whatever the table cannot do exactly (a text or an
// undefined operand, a fault, a division by zero, a variable not found at once) makes it
// give up before it has changed anything but what the token steps change on the way
// anyway (an element made where a subscript first reaches), and the token steps run the
// statement.
#include "macro/macro_exec.h"

#include <algorithm>
#include <cmath>

#include "macro/macro_quick_keys.h"
#include "macro/macro_quick_ops.h"
#include "macro/macro_quick_steps.h"
#include <typeinfo>

namespace {

// Deepest operand stack a compiled statement may use.
constexpr int32_t QuickDepth = 16;


// The binary operator of a compound assignment the compiled form does.
char QuickCombine(char code) {
    switch (code) {
        case 'T': return '+';
        case 'H': return '-';
        case 'K': return '*';
        case 'W': return '/';
        default: return 0;
    }
}

// A subscript the element steps read as it stands: a whole number in range.
inline bool IsQuickIndex(double x) {
    return x >= 0 && x <= MaxElementIndex && x == static_cast<double>(static_cast<int32_t>(x));
}

// Whether compiled steps of the shape qsUpdate or qsCompound may append to a text: "+" of
// the target's own name ("v := v + x"), or "+=".
bool IsAppendShape(const TNode& node, uint8_t shape, const std::vector<TQuickOp>& ops) {
    if (shape == TQuickOp::qsCompound) return ops[2].Code == '+';
    if (shape != TQuickOp::qsUpdate || ops[2].Operator != '+') return false;
    const TToken& target = *node.Tokens[static_cast<size_t>(ops[0].Token)];
    const TToken& left = *node.Tokens[static_cast<size_t>(ops[1].Token)];
    return target.Code == left.Code && target.Text == left.Text;
}

// Builds the compiled form of an expression node, or marks it as having none.
void CompileQuick(TNode& node) {
    node.QuickForm = 1;
    if (CompileQuickKeyStore(node)) return;
    std::vector<TQuickOp> ops;
    // Per stack slot: the step that pushed the variable or element in it, or -1.
    int32_t producer[QuickDepth];
    int32_t depth = 0;
    // Per entry: how many slots it stands for (a comma group of arguments is several).
    int32_t widths[QuickDepth];
    int32_t entries = 0;
    bool textLiteral = false;
    auto single = [&](int32_t n) {
        if (entries < n) return false;
        for (int32_t k = entries - n; k < entries; ++k)
            if (widths[k] != 1) return false;
        return true;
    };
    const int32_t count = node.Count();
    for (int32_t i = 0; i < count; ++i) {
        const TToken& token = *node.Tokens[static_cast<size_t>(i)];
        const bool last = i == count - 1;
        const int32_t next = static_cast<int32_t>(ops.size());
        if (token.Kind == 'V' || token.Kind == 'N' || token.Kind == 'S') {
            if (depth >= QuickDepth) return;
            if (token.Kind == 'V' && token.Code != 'g' && token.Code != 'l') return;
            // Appends are of five tokens at most ("v v 'x' + =").
            if (token.Kind == 'S' && count > 5) return;
            textLiteral |= token.Kind == 'S';
            producer[depth++] = token.Kind == 'V' ? next : -1;
            widths[entries++] = 1;
            ops.push_back(TQuickOp{token.Kind == 'V' ? TQuickOp::qoVariable : TQuickOp::qoLiteral, token.Code, 0, i});
            continue;
        }
        if (token.Kind == 'A') {
            // One numbered subscript (several come with link tokens, keys with key tokens).
            if (depth < 1 || !single(1) || (token.Code != 'g' && token.Code != 'l')) return;
            producer[depth - 1] = next;
            ops.push_back(TQuickOp{TQuickOp::qoElement, token.Code, 0, i});
            continue;
        }
        if (token.Kind == 'F') {
            // A call that may go to a macro function (a built-in's or constant's is known
            // once the call has been resolved).
            const char code = token.Code;
            if (code != '0' && code != '1' && code != 's' && code != 'S') return;
            int32_t args = 0;
            if (code == '1' || code == 'S') {
                if (entries < 1) return;
                args = widths[--entries];
                depth -= args;
            }
            if (depth >= QuickDepth) return;
            producer[depth++] = -1;
            widths[entries++] = 1;
            TQuickOp call{TQuickOp::qoCall, code, 0, i};
            call.Args = args;
            ops.push_back(call);
            continue;
        }
        if (token.Kind != 'O') return;
        const char code = token.Code;
        if (code == ',') {
            if (entries < 2 || widths[entries - 1] != 1) return;
            --entries;
            ++widths[entries - 1];
        } else if (IsQuickBinary(code)) {
            if (depth < 2 || !single(2)) return;
            producer[--depth - 1] = -1;
            --entries;
            TQuickOp& right = ops.back();
            if (right.Op == TQuickOp::qoVariable || right.Op == TQuickOp::qoLiteral) {
                // The right operand was just pushed: read it in the operator's step.
                right.Op = right.Op == TQuickOp::qoVariable ? TQuickOp::qoBinaryVariable : TQuickOp::qoBinaryLiteral;
                right.Operator = code;
            } else {
                ops.push_back(TQuickOp{TQuickOp::qoBinary, code, 0, i});
            }
        } else if (code == 'M' || code == 'P' || code == '!') {
            if (depth < 1 || !single(1)) return;
            producer[depth - 1] = -1;
            ops.push_back(TQuickOp{TQuickOp::qoUnary, code, 0, i});
        } else if (code == '=' || QuickCombine(code)) {
            // Only a whole statement "variable := value" (or an element of one subscript).
            if (!last || depth != 2 || entries != 2 || !single(2) || producer[0] < 0) return;
            if (code == '=') {
                TQuickOp& target = ops[static_cast<size_t>(producer[0])];
                const bool element = target.Op == TQuickOp::qoElement;
                target.Op = element ? TQuickOp::qoElementTarget : TQuickOp::qoTarget;
                ops.push_back(TQuickOp{element ? TQuickOp::qoAssignElement : TQuickOp::qoAssign, code, 0, i});
            } else {
                ops.push_back(TQuickOp{TQuickOp::qoCombine, QuickCombine(code), 0, i});
            }
            depth = 1;
            entries = 1;
        } else if (code == 'I' || code == 'D' || code == 'i' || code == 'd') {
            if (!last || count != 2 || producer[0] != 0) return;
            ops.push_back(TQuickOp{TQuickOp::qoStep, code, 0, i});
        } else {
            return;
        }
    }
    if (depth != 1 || entries != 1) return;
    uint8_t shape = TQuickOp::qsSteps;
    if (ops.size() == 4 && ops[0].Op == TQuickOp::qoTarget && ops[1].Op == TQuickOp::qoVariable &&
        (ops[2].Op == TQuickOp::qoBinaryVariable || ops[2].Op == TQuickOp::qoBinaryLiteral) &&
        ops[3].Op == TQuickOp::qoAssign)
        shape = TQuickOp::qsUpdate;
    auto isRead = [](const TQuickOp& op) { return op.Op == TQuickOp::qoVariable || op.Op == TQuickOp::qoLiteral; };
    if (ops.size() == 4 && isRead(ops[0]) && ops[1].Op == TQuickOp::qoElementTarget && isRead(ops[2]) &&
        ops[3].Op == TQuickOp::qoAssignElement)
        shape = TQuickOp::qsStoreElement;
    if (ops.size() == 3 && ops[0].Op == TQuickOp::qoVariable && isRead(ops[1]) && ops[2].Op == TQuickOp::qoCombine)
        shape = TQuickOp::qsCompound;
    // A text literal is only ever appended, to the text it is added to: "v := v + 'x'",
    // "v += 'x'". Anything else made of texts is the token steps' to do.
    if (textLiteral && !IsAppendShape(node, shape, ops)) return;
    node.HasCalls = std::any_of(ops.begin(), ops.end(), [](const TQuickOp& op) { return op.Op == TQuickOp::qoCall; });
    node.QuickShape = shape;
    node.QuickOps = std::move(ops);
    node.QuickForm = 2;
}

}  // namespace

TVariable* TExec::QuickLocal(TNode& node, int32_t index, TToken& token) {
    TVarStrings* scope = Vars->CurrentScope();
    if (!scope) return nullptr;
    // As the token step finds it: a name the scope lacks is made there when the table
    // creates names on first use (the step would make it at this very token).
    return scope->LookupHinted(token.Text, false, node.TokenState(index).NameHint);
}

bool TExec::QuickEval() {
    TNode& node = *Node;
    if (node.QuickForm == 0) CompileQuick(node);
    if (node.QuickForm != 2 || !QuickRun(node)) return false;
    Return();
    if (!TempKeys.empty()) DropTempKeys();
    return true;
}

bool TExec::QuickUpdate(TNode& node) {
    // The steps of "a := b op c" (target, variable, operator with its operand, assignment)
    // in one: the same bindings in the same order, the same checks, the same stores.
    TQuickOp* const ops = node.QuickOps.data();
    const uint64_t change = Vars->ChangeCount();
    TVariable* const target = QuickBind(node, ops[0], change);
    if (!target) return false;
    const TVariable* const left = QuickBind(node, ops[1], change);
    if (!left) return false;
    if (!HoldsNumber(*left)) {
        // "v := v + x" with v a text: x's text goes onto v's own.
        if (left != target || ops[2].Operator != '+') return false;
        TValue* const tail = QuickOperand(node, ops[2], change);
        return tail && QuickAppend(*target, *tail);
    }
    const TValue* const right = QuickOperand(node, ops[2], change);
    return right && QuickUpdateNumbers(ops[2].Operator, *target, *left, *right);
}

inline bool TExec::QuickUpdateNumbers(char op, TVariable& target, const TValue& left, const TValue& right) {
    if (!HoldsNumber(right)) return false;
    double result = 0;
    if (!QuickBinary(op, left.Number, right.Number, result)) return false;
    StoreNumber(target, result);
    QuickSetLast(TQuickSlot{0, &target});
    return true;
}

bool TExec::QuickCompound(TNode& node) {
    // The steps of "a op= b" (b a variable or a literal) in one, as QuickUpdate.
    TQuickOp* const ops = node.QuickOps.data();
    const uint64_t change = Vars->ChangeCount();
    TVariable* const target = QuickBind(node, ops[0], change);
    if (!target) return false;
    TValue* const right = QuickOperand(node, ops[1], change);
    if (!right) return false;
    if (!HoldsNumber(*target)) return ops[2].Code == '+' && QuickAppend(*target, *right);
    return QuickUpdateNumbers(ops[2].Code, *target, *target, *right);
}

bool TExec::QuickAppend(TVariable& target, TValue& tail) {
    // As the token steps append: the tail's text (an array's is theirs to make) onto the
    // target's own, which is then the statement's value, left in the variable.
    if (target.Kind != TValue::vkText || tail.Kind == TValue::vkArray) return false;
    target.AppendText(tail.ScalarText());
    if (FLastVariable.get() != &target) FLastVariable = SharedVariable(&target);
    return true;
}

bool TExec::QuickStoreElement(TNode& node) {
    // The steps of "a[x] := y" (x and y variables or literals) in one, as QuickUpdate.
    TQuickOp* const ops = node.QuickOps.data();
    const uint64_t change = Vars->ChangeCount();
    const TValue* const subscript = QuickOperand(node, ops[0], change);
    if (!subscript || !HoldsNumber(*subscript)) return false;
    TVariable* const array = QuickBind(node, ops[1], change);
    if (!array || !IsQuickIndex(subscript->Number)) return false;
    const auto index = static_cast<int64_t>(subscript->Number);
    const TValue* const value = QuickOperand(node, ops[2], change);
    if (!value || !HoldsNumber(*value)) return false;
    QuickSetLast(QuickPutElement(*array, index, TQuickSlot{value->Number, const_cast<TValue*>(value)}));
    return true;
}

bool TExec::QuickRunWithCalls(TNode& node) {
    // A call run to its end counted its statement entries; when the statement is then
    // given back, the token steps count them again.
    const int32_t steps = Steps;
    if (QuickSteps(node)) return true;
    if (Mode == emRunning) Steps = steps;
    return false;
}

bool TExec::QuickSteps(TNode& node) {
    TQuickSlot stack[QuickDepth];
    int32_t depth = 0;
    const uint64_t change = Vars->ChangeCount();
    for (TQuickOp& op : node.QuickOps) {
        switch (op.Op) {
            case TQuickOp::qoVariable:
            case TQuickOp::qoTarget: {
                TVariable* variable = QuickBind(node, op, change);
                if (!variable) return false;
                if (op.Op == TQuickOp::qoVariable && !HoldsNumber(*variable)) return false;
                stack[depth++] = TQuickSlot{variable->Number, variable};
                break;
            }
            case TQuickOp::qoElement:
            case TQuickOp::qoElementTarget: {
                // As the element step: the subscript read as an integer (here only an
                // exact one in range), the element made when missing.
                TVariable* array = QuickBind(node, op, change);
                if (!array) return false;
                TQuickSlot& top = stack[depth - 1];
                const double x = top.Number;
                if (!IsQuickIndex(x)) return false;
                if (op.Op == TQuickOp::qoElementTarget) {
                    // Made when the value is stored (nothing before the store reads it): the
                    // slot holds the array and the index.
                    top = TQuickSlot{x, array};
                    break;
                }
                TVariable* element = array->ElementAt(static_cast<int64_t>(x));
                if (!element || !HoldsNumber(*element)) return false;
                top = TQuickSlot{element->Number, element};
                break;
            }
            case TQuickOp::qoLiteral: {
                TConstant* literal = node.Tokens[static_cast<size_t>(op.Token)]->CacheConstant.get();
                if (!literal || !HoldsNumber(*literal)) return false;
                stack[depth++] = TQuickSlot{literal->Number, literal};
                break;
            }
            case TQuickOp::qoBinaryVariable:
            case TQuickOp::qoBinaryLiteral: {
                const TValue* right = QuickOperand(node, op, change);
                if (!right || !HoldsNumber(*right)) return false;
                TQuickSlot& left = stack[depth - 1];
                double result = 0;
                if (!QuickBinary(op.Operator, left.Number, right->Number, result)) return false;
                left = TQuickSlot{result, nullptr};
                break;
            }
            case TQuickOp::qoBinary: {
                TQuickSlot& left = stack[depth - 2];
                double result = 0;
                if (!QuickBinary(op.Code, left.Number, stack[depth - 1].Number, result)) return false;
                left = TQuickSlot{result, nullptr};
                --depth;
                break;
            }
            case TQuickOp::qoUnary: {
                TQuickSlot& operand = stack[depth - 1];
                const double x = operand.Number;
                operand = TQuickSlot{QuickUnary(op.Code, x), nullptr};
                break;
            }
            case TQuickOp::qoAssignElement:
                stack[0] = QuickPutElement(*static_cast<TVariable*>(stack[0].Source),
                                           static_cast<int64_t>(stack[0].Number), stack[1]);
                depth = 1;
                break;
            case TQuickOp::qoAssign: {
                const TQuickSlot& value = stack[1];
                auto* target = static_cast<TVariable*>(stack[0].Source);
                if (value.Source)
                    target->Assign(*value.Source);
                else
                    StoreNumber(*target, value.Number);
                depth = 1;
                break;
            }
            case TQuickOp::qoCombine: {
                auto* target = static_cast<TVariable*>(stack[0].Source);
                double result = 0;
                if (!QuickBinary(op.Code, stack[0].Number, stack[1].Number, result)) return false;
                StoreNumber(*target, result);
                depth = 1;
                break;
            }
            case TQuickOp::qoCall: {
                double result = 0;
                if (!QuickCallStep(node, op, stack + depth - op.Args, result)) return false;
                depth -= op.Args;
                stack[depth++] = TQuickSlot{result, nullptr};
                break;
            }
            case TQuickOp::qoStep: {
                auto* variable = static_cast<TVariable*>(stack[0].Source);
                const double number = variable->Number;
                if (op.Code == 'i' || op.Code == 'd') {
                    // The value of a postfix step is the variable as it was.
                    if (FLastVariable) FLastVariable.reset();
                    if (!FLastValue) FindLastValue();
                    SetLast(*FLastValue, FLastPlain, variable, number);
                    StoreNumber(*variable, op.Code == 'i' ? number + 1 : number - 1);
                    return true;
                }
                StoreNumber(*variable, op.Code == 'I' ? number + 1 : number - 1);
                break;
            }
            default:
                return false;
        }
    }
    QuickSetLast(stack[0]);
    return true;
}

TQuickSlot TExec::QuickPutElement(TVariable& array, int64_t index, const TQuickSlot& value) {
    // A plain number goes into the element's place as it is; any other value through the
    // element's variable.
    if (!value.Source || value.Source->Valid == TValue::ValidNumber) {
        TElementList& list = array.MakeElementList();
        list.PutNumber(index, value.Number);
        return TQuickSlot{value.Number, nullptr};
    }
    // Taken first: making the element may reuse the variable an element read before had.
    FScratch.Assign(*value.Source);
    TVariable* element = array.ElementAt(index);
    element->Assign(FScratch);
    FScratch.Clear();
    return TQuickSlot{0, element};
}

bool TExec::QuickLastTrue() {
    // A compiled condition has just set the last value, a number, in place.
    if (!FLastVariable && FLastValue && HoldsNumber(*FLastValue)) return FLastValue->Number != 0;
    return LastValue().AsBoolean();
}

[[gnu::noinline]] bool TExec::QuickCallStep(TNode& node, TQuickOp& op, const TQuickSlot* arguments, double& result) {
    // Arguments that are plain numbers only: a number that keeps a text form goes through
    // the token steps, which keep it.
    double args[QuickDepth];
    for (int32_t k = 0; k < op.Args; ++k) {
        if (arguments[k].Source && arguments[k].Source->Valid != TValue::ValidNumber) return false;
        args[k] = arguments[k].Number;
    }
    return QuickCall(node, op, args, result);
}

namespace {

// A loop body the compiled loop forms run: an expression statement with a compiled form,
// or a block of such statements.
bool IsQuickBody(const TNode& body) {
    if (body.NodeType != TNode::ntBlock) return body.NodeType == TNode::ntExpression && body.QuickForm == 2;
    if (body.Children.empty()) return false;
    return std::all_of(body.Children.begin(), body.Children.end(), [](const std::unique_ptr<TNode>& statement) {
        return statement && statement->NodeType == TNode::ntExpression && statement->QuickForm == 2;
    });
}

bool BodyHasCalls(const TNode& body) {
    if (body.NodeType != TNode::ntBlock) return body.HasCalls;
    return std::any_of(body.Children.begin(), body.Children.end(),
                       [](const std::unique_ptr<TNode>& statement) { return statement->HasCalls; });
}

}  // namespace

void TExec::FindLastValue() {
    FLastValue = &Owner->ExecLastValue();
    FLastPlain = typeid(*FLastValue) == typeid(TValue);
}

bool TExec::RunQuickForTo(TVStack& saved) {
    // A body with a compiled form, after the first test (limit and step saved).
    TNode* const loop = Node;
    if (!UseQuickForms || loop->Count() != 4 || saved.Count() < 2 || saved.Count() % 2 != 0) return false;
    TNode* const body = loop->Child(3);
    if (!body || !IsQuickBody(*body)) return false;
    const TValue& limitValue = *saved.Item(saved.Count() - 2).Value;
    const TValue& stepValue = *saved.Item(saved.Count() - 1).Value;
    if (!HoldsNumber(limitValue) || !HoldsNumber(stepValue)) return false;
    const double limit = limitValue.Number;
    const double step = stepValue.Number;
    TVariable* const counter = ForToCounter();
    // A compiled body changes no names, so the counter stays the variable found here.
    if (!HoldsNumber(*counter)) return false;
    if (RunForToInPlace(limit, step, *counter, *body)) return true;
    for (;;) {
        // counter := counter + step and the test, as StepForTo and TestForTo do them.
        StoreNumber(*counter, counter->Number + step);
        State = 3;
        if (Mode == emStopped) return true;
        const double value = counter->Number;
        if ((step >= 0 && value > limit) || (step < 0 && value < limit)) {
            DropSavedValues(loop);
            Return();
            return true;
        }
        if (const int32_t stopped = RunQuickBody(*body); stopped >= 0) {
            EnterBody(stopped);  // the run loop enters the body
            return true;
        }
        State = 4;  // back from the body
        if (!HoldsNumber(*counter)) return true;
    }
}

bool TExec::RunQuickFor() {
    // Condition, step and body, each with a compiled form.
    TNode* const loop = Node;
    if (!UseQuickForms || loop->Count() != 4) return false;
    TNode* const condition = loop->Child(1);
    TNode* const step = loop->Child(2);
    TNode* const body = loop->Child(3);
    for (TNode* part : {condition, step})
        if (!part || part->QuickForm != 2) return false;
    if (!body || !IsQuickBody(*body)) return false;
    if (RunCountingFor(*condition, *step, *body)) return true;
    // The states and entries of StepFor: the step (resuming at 1), the condition (resuming
    // at 3), the test, the body (resuming at 4).
    for (;;) {
        State = 2;
        if (!RunQuickEntry(*step)) {
            Advance(-1);
            return true;
        }
        State = 1;
        if (!RunQuickEntry(*condition)) {
            Advance(2);
            return true;
        }
        State = 3;
        if (!QuickLastTrue()) {
            Return();
            return true;
        }
        if (const int32_t stopped = RunQuickBody(*body); stopped >= 0) {
            EnterBody(stopped);
            return true;
        }
        State = 4;
    }
}

namespace {

// The counter of a counting for's step: the variable step of "v++", "v--", "++v" or "--v".
const TQuickOp* CountingStep(const TNode& step) {
    const std::vector<TQuickOp>& ops = step.QuickOps;
    return ops.size() == 2 && ops[0].Op == TQuickOp::qoVariable && ops[1].Op == TQuickOp::qoStep ? &ops[0] : nullptr;
}

// Whether a condition compares the counter named by the step's token with a variable or a
// literal ("v <= n", "v < 10"): a comparison never faults.
bool IsCountingTest(const TNode& condition, const TToken& counter) {
    const std::vector<TQuickOp>& ops = condition.QuickOps;
    if (ops.size() != 2 || ops[0].Op != TQuickOp::qoVariable) return false;
    if (ops[1].Op != TQuickOp::qoBinaryVariable && ops[1].Op != TQuickOp::qoBinaryLiteral) return false;
    switch (ops[1].Operator) {
        case '<': case '>': case 'L': case 'G': case 'E': case 'N': break;
        default: return false;
    }
    const TToken& read = *condition.Tokens[static_cast<size_t>(ops[0].Token)];
    return read.Code == counter.Code && read.Text == counter.Text;
}

}  // namespace

bool TExec::RunCountingFor(TNode& condition, TNode& step, TNode& body) {
    const TQuickOp* const stepRead = CountingStep(step);
    if (!stepRead || !IsCountingTest(condition, *step.Tokens[static_cast<size_t>(stepRead->Token)])) return false;
    TQuickOp& counterOp = step.QuickOps[0];
    const char stepCode = step.QuickOps[1].Code;
    const bool up = stepCode == 'I' || stepCode == 'i';
    TQuickOp& readOp = condition.QuickOps[0];
    TQuickOp& limitOp = condition.QuickOps[1];
    if (!FLastValue) FindLastValue();
    if (!FLastPlain) return false;
    TValue& last = *FLastValue;
    const bool calls = BodyHasCalls(body);
    const bool block = body.NodeType == TNode::ntBlock;
    for (;;) {
        // The entries of an iteration (a block's statements checked as they come), each one
        // the run loop would only step on.
        if (Mode != emRunning || step.Break || condition.Break || body.Break) return false;
        const uint64_t change = Vars->ChangeCount();
        TVariable* const counter = QuickBind(step, counterOp, change);
        if (!counter || counter->Watcher) return false;
        if (QuickBind(condition, readOp, change) != counter) return false;
        const TValue* const limit = QuickOperand(condition, limitOp, change);
        if (!limit) return false;
        // A body "a := b op c" bound here too, for as long as the counter is.
        TVariable* updateTarget = nullptr;
        const TValue* updateLeft = nullptr;
        const TValue* updateRight = nullptr;
        if (!block && !calls && body.QuickShape == TQuickOp::qsUpdate) {
            TQuickOp* const ops = body.QuickOps.data();
            updateTarget = QuickBind(body, ops[0], change);
            updateLeft = updateTarget ? QuickBind(body, ops[1], change) : nullptr;
            updateRight = updateLeft ? QuickOperand(body, ops[2], change) : nullptr;
        }
        const char updateOp = updateRight ? body.QuickOps[2].Operator : 0;
        if (!block && !calls && RunCountingForInPlace(*counter, up, limitOp, *limit, body)) return true;
        // A body without calls runs nothing but compiled steps: the mode, the breakpoints,
        // the names and the watches stay as they are, and the bindings with them.
        do {
            if (Steps + 3 > StepsPerPump) return false;
            if (!HoldsNumber(*counter) || counter->Elements || counter->Keys || !HoldsNumber(*limit) ||
                last.Elements || last.Keys)
                return false;
            // The step: its last value (the counter, for v++) is replaced by the test's at once.
            // The test's is replaced by the body's when the body runs here; a body without
            // calls reads no last value, so a text it appends to (no array the step could
            // change) stays the last value, and the test's is set only where it is kept.
            Steps += 2;
            const bool bodyReplaces = FLastVariable && !calls && FLastVariable->Kind == TValue::vkText;
            if (FLastVariable && !bodyReplaces) FLastVariable.reset();
            const double number = counter->Number;
            StoreNumber(*counter, up ? number + 1 : number - 1);
            double flag = 0;
            QuickBinary(limitOp.Operator, counter->Number, limit->Number, flag);
            if (!bodyReplaces) SetLast(last, true, nullptr, flag);
            State = 3;
            // The body's statement the run loop is to enter, or -1 when it ran here.
            int32_t stopped = 0;
            if (flag != 0) {
                if (!block) {
                    ++Steps;
                    if (updateRight && HoldsNumber(*updateLeft)
                            ? QuickUpdateNumbers(updateOp, *updateTarget, *updateLeft, *updateRight)
                            : QuickRun(body)) {
                        if (!TempKeys.empty()) DropTempKeys();
                        State = 4;
                        continue;
                    }
                    --Steps;
                } else if ((stopped = RunQuickBlock(body)) < 0) {
                    State = 4;
                    continue;
                }
            }
            // Out of the loop, or into the body through the run loop.
            if (bodyReplaces && stopped == 0) {
                FLastVariable.reset();
                SetLast(last, true, nullptr, flag);
            }
            if (flag == 0)
                Return();
            else
                EnterBody(stopped);
            return true;
        } while (!calls);
    }
}

bool TExec::RunQuickWhile() {
    // A condition and a body with compiled forms.
    TNode* const loop = Node;
    if (!UseQuickForms || loop->Count() != 2) return false;
    TNode* const first = loop->Child(0);
    TNode* const second = loop->Child(1);
    if (!first || !second) return false;
    const bool ends = loop->Extra != 0;
    // The body is the second child of a pre-loop, the first of a post-loop.
    TNode* const condition = loop->NodeType == TNode::ntPreLoop ? first : second;
    if (condition->QuickForm != 2 || !IsQuickBody(*(condition == first ? second : first))) return false;
    if (loop->NodeType == TNode::ntPreLoop) {
        // StepPreLoop past the body: the condition (resuming at 1), the test, the body.
        for (;;) {
            State = 0;
            if (!RunQuickEntry(*first)) {
                Advance(1);
                return true;
            }
            State = 1;
            if (QuickLastTrue() == ends) {
                Return();
                return true;
            }
            if (const int32_t stopped = RunQuickBody(*second); stopped >= 0) {
                EnterBody(stopped);
                return true;
            }
            State = 2;
        }
    }
    // StepPostLoop after the condition: the test, the body, the condition.
    for (;;) {
        if (QuickLastTrue() == ends) {
            Return();
            return true;
        }
        State = 0;
        if (const int32_t stopped = RunQuickBody(*first); stopped >= 0) {
            EnterBody(stopped);
            return true;
        }
        State = 1;
        if (!RunQuickEntry(*second)) {
            Advance(1);
            return true;
        }
        State = 2;
    }
}

int32_t TExec::RunQuickBlock(TNode& block) {
    const int32_t count = block.Count();
    for (int32_t i = 0; i < count; ++i)
        if (!RunQuickEntry(*block.Children[static_cast<size_t>(i)])) return i;
    return -1;
}

void TExec::EnterBody(int32_t statement) {
    // The run loop enters the body, and a block's statements one after another.
    Advance(1);
    if (statement > 0) {
        State = statement;
        Advance(1);
    }
}

bool TExec::RunQuickEntry(TNode& node) {
    // The run loop stops or pumps after an entry when not running, at a breakpoint, or when
    // the pump is due: that entry is its to make.
    if (Mode != emRunning || node.Break || Steps + 1 > StepsPerPump) return false;
    ++Steps;
    if (!QuickRun(node)) {
        --Steps;  // the run loop counts the entry when it steps the statement itself
        return false;
    }
    if (!TempKeys.empty()) DropTempKeys();
    return true;
}
