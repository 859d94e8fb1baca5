// For-to loops whose body is one compiled statement of the commonest kinds, "a := b op c"
// and "a[x] := y": their iterations run here in place, the statement's operands bound once
// and the counter and the result kept in registers, with the same arithmetic in the same
// order as the iterations one by one (RunQuickForTo) and the same values left behind.
#include "macro/macro_exec.h"

#include "macro/macro_quick_ops.h"
#include "macro/macro_quick_steps.h"

namespace {

// Where an operand of the statement is read from while the iterations run in place.
enum class TOperandFrom : uint8_t { Counter, Result, Fixed };

struct TOperand {
    TOperandFrom From = TOperandFrom::Fixed;
    double Fixed = 0;
    double Read(double counter, double result) const {
        return From == TOperandFrom::Counter ? counter : (From == TOperandFrom::Result ? result : Fixed);
    }
};

// A variable or literal operand that must hold a number: none when it does not. The counter
// reads as the number the iteration has just stored (no text form).
bool BindOperand(const TValue* value, const TVariable& counter, const TVariable* result, TOperand& operand) {
    if (!value) return false;
    if (value == &counter) {
        operand.From = TOperandFrom::Counter;
        return true;
    }
    if (!HoldsNumber(*value)) return false;
    operand.From = value == result ? TOperandFrom::Result : TOperandFrom::Fixed;
    operand.Fixed = value->Number;
    return true;
}

bool IsPlainVariable(const TVariable& variable) { return !variable.Watcher && !variable.Elements && !variable.Keys; }

// The limit test of the for-to loop on the counter's next value.
inline bool PastLimit(double value, double limit, double step) {
    return (step >= 0 && value > limit) || (step < 0 && value < limit);
}

// What one run of iterations did: how many bodies ran, the counter's and the result's values
// after them, and whether the loop's test ended it.
struct TInPlaceRun {
    int64_t Bodies = 0;
    double Counter = 0;
    double Result = 0;
    bool Ended = false;
};

// Up to budget iterations of "result := left op right"; stops before an iteration whose
// operation would fault (the general iterations report it).
template <char Op>
void RunUpdates(TInPlaceRun& run, int64_t budget, double limit, double step, const TOperand& left,
                const TOperand& right) {
    double counter = run.Counter;
    double result = run.Result;
    int64_t bodies = 0;
    for (; bodies < budget; ++bodies) {
        const double next = counter + step;
        if (PastLimit(next, limit, step)) {
            counter = next;
            run.Ended = true;
            break;
        }
        double value = 0;
        if (!QuickBinary(Op, left.Read(next, result), right.Read(next, result), value)) break;
        counter = next;
        result = value;
    }
    run.Bodies = bodies;
    run.Counter = counter;
    run.Result = result;
}

void RunUpdatesOf(char op, TInPlaceRun& run, int64_t budget, double limit, double step, const TOperand& left,
                  const TOperand& right) {
    switch (op) {
        case '+': return RunUpdates<'+'>(run, budget, limit, step, left, right);
        case '-': return RunUpdates<'-'>(run, budget, limit, step, left, right);
        case '*': return RunUpdates<'*'>(run, budget, limit, step, left, right);
        case '/': return RunUpdates<'/'>(run, budget, limit, step, left, right);
        case '\\': return RunUpdates<'\\'>(run, budget, limit, step, left, right);
        case '<': return RunUpdates<'<'>(run, budget, limit, step, left, right);
        case '>': return RunUpdates<'>'>(run, budget, limit, step, left, right);
        case 'L': return RunUpdates<'L'>(run, budget, limit, step, left, right);
        case 'G': return RunUpdates<'G'>(run, budget, limit, step, left, right);
        case 'E': return RunUpdates<'E'>(run, budget, limit, step, left, right);
        case 'N': return RunUpdates<'N'>(run, budget, limit, step, left, right);
        default: return;
    }
}

// A subscript the element steps read as it stands: a whole number in range.
inline bool IsStoreIndex(double x) {
    return x >= 0 && x <= MaxElementIndex && x == static_cast<double>(static_cast<int32_t>(x));
}

}  // namespace

bool TExec::RunForToInPlace(double limit, double step, TVariable& counter, TNode& body) {
    if (Mode != emRunning || body.Break || body.NodeType != TNode::ntExpression || body.QuickForm != 2 ||
        body.HasCalls || !TempKeys.empty() || !IsPlainVariable(counter))
        return false;
    const uint8_t shape = body.QuickShape;
    if (shape != TQuickOp::qsUpdate && shape != TQuickOp::qsStoreElement) return false;
    const int64_t budget = int64_t{StepsPerPump} - Steps;
    if (budget <= 0) return false;
    if (!FLastValue) FindLastValue();
    if (!FLastPlain || FLastValue->Elements || FLastValue->Keys) return false;
    TQuickOp* const ops = body.QuickOps.data();
    const uint64_t change = Vars->ChangeCount();
    TInPlaceRun run;
    run.Counter = counter.Number;
    TVariable* target = nullptr;
    if (shape == TQuickOp::qsUpdate) {
        // "target := left op right": the target plain and not the counter.
        target = QuickBind(body, ops[0], change);
        if (!target || target == &counter || !IsPlainVariable(*target)) return false;
        TOperand left, right;
        if (!BindOperand(QuickBind(body, ops[1], change), counter, target, left) ||
            !BindOperand(QuickOperand(body, ops[2], change), counter, target, right))
            return false;
        run.Result = target->Number;
        RunUpdatesOf(ops[2].Operator, run, budget, limit, step, left, right);
    } else {
        // "array[subscript] := value", the value a plain number (no text form to keep).
        TOperand subscript, value;
        if (!BindOperand(QuickOperand(body, ops[0], change), counter, nullptr, subscript)) return false;
        TVariable* const array = QuickBind(body, ops[1], change);
        if (!array || array == &counter) return false;
        const TValue* const stored = QuickOperand(body, ops[2], change);
        if (!BindOperand(stored, counter, nullptr, value)) return false;
        if (value.From == TOperandFrom::Fixed && stored->Valid != TValue::ValidNumber) return false;
        TElementList* list = nullptr;  // made an array at the first store, as the statement does
        double counterValue = run.Counter;
        double last = 0;
        int64_t bodies = 0;
        for (; bodies < budget; ++bodies) {
            const double next = counterValue + step;
            if (PastLimit(next, limit, step)) {
                counterValue = next;
                run.Ended = true;
                break;
            }
            const double index = subscript.Read(next, 0);
            if (!IsStoreIndex(index)) break;
            last = value.Read(next, 0);
            if (!list) list = &array->MakeElementList();
            list->PutNumber(static_cast<int64_t>(index), last);
            counterValue = next;
            // An element with a variable of its own reports the store to its watcher.
            if (Mode != emRunning) {
                ++bodies;
                break;
            }
        }
        run.Bodies = bodies;
        run.Counter = counterValue;
        run.Result = last;
    }
    if (run.Bodies == 0 && !run.Ended) return false;
    StoreNumber(counter, run.Counter);
    if (run.Bodies > 0) {
        Steps += static_cast<int32_t>(run.Bodies);
        if (target) {
            StoreNumber(*target, run.Result);
            QuickSetLast(TQuickSlot{0, target});
        } else {
            QuickSetLast(TQuickSlot{run.Result, nullptr});
        }
    }
    if (!run.Ended) {
        State = 4;
        return false;
    }
    State = 3;
    DropSavedValues(Node);
    Return();
    return true;
}
