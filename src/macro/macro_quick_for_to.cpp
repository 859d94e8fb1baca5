// For-to loops and counting for loops ("v++" with "v < n") whose body is one compiled
// statement of the commonest kinds, "a := b op c" and "a[x] := y": their iterations run
// here in place, the statement's operands bound once and the counter and the result kept
// in registers, with the same arithmetic in the same order as the iterations one by one
// (RunQuickForTo, RunCountingFor) and the same values left behind.
#include "macro/macro_exec.h"

#include "macro/macro_quick_ops.h"
#include "macro/macro_quick_steps.h"

// What one run of iterations did: how many bodies ran, the counter's and the result's values
// after them, and whether the loop's test ended it.
struct TInPlaceRun {
    int64_t Bodies = 0;
    double Counter = 0;
    double Result = 0;
    bool Ended = false;
};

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

// The counter's next value and the loop's test on it, of a for-to loop (counter + step, past
// the limit) and of a counting for loop (v++ or v--, then a comparison that fails).
struct TForToTest {
    double Limit;
    double Step;
    double Next(double counter) const { return counter + Step; }
    bool Ends(double counter, double) const { return PastLimit(counter, Limit, Step); }
};
struct TCountingTest {
    bool Up;
    TOperand Limit;
    // The comparison's truth where the counter is below, at (or NaN) and above the limit.
    bool WhenBelow, WhenEqual, WhenAbove;
    void SetCompare(char compare) {
        double flag = 0;
        QuickBinary(compare, 0, 1, flag);
        WhenBelow = flag != 0;
        QuickBinary(compare, 0, 0, flag);
        WhenEqual = flag != 0;
        QuickBinary(compare, 1, 0, flag);
        WhenAbove = flag != 0;
    }
    double Next(double counter) const { return Up ? counter + 1 : counter - 1; }
    bool Ends(double counter, double result) const {
        const double limit = Limit.Read(counter, result);
        return !(counter < limit ? WhenBelow : (counter > limit ? WhenAbove : WhenEqual));
    }
};

// Up to budget iterations of "result := left op right"; stops before an iteration whose
// operation would fault (the iterations one by one report it).
template <char Op, class TTest>
void RunUpdates(TInPlaceRun& run, int64_t budget, const TTest& test, const TOperand& left, const TOperand& right) {
    double counter = run.Counter;
    double result = run.Result;
    int64_t bodies = 0;
    for (; bodies < budget; ++bodies) {
        const double next = test.Next(counter);
        if (test.Ends(next, result)) {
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

template <class TTest>
void RunUpdatesOf(char op, TInPlaceRun& run, int64_t budget, const TTest& test, const TOperand& left,
                  const TOperand& right) {
    switch (op) {
        case '+': return RunUpdates<'+'>(run, budget, test, left, right);
        case '-': return RunUpdates<'-'>(run, budget, test, left, right);
        case '*': return RunUpdates<'*'>(run, budget, test, left, right);
        case '/': return RunUpdates<'/'>(run, budget, test, left, right);
        case '\\': return RunUpdates<'\\'>(run, budget, test, left, right);
        case '<': return RunUpdates<'<'>(run, budget, test, left, right);
        case '>': return RunUpdates<'>'>(run, budget, test, left, right);
        case 'L': return RunUpdates<'L'>(run, budget, test, left, right);
        case 'G': return RunUpdates<'G'>(run, budget, test, left, right);
        case 'E': return RunUpdates<'E'>(run, budget, test, left, right);
        case 'N': return RunUpdates<'N'>(run, budget, test, left, right);
        default: return;
    }
}

// A subscript the element steps read as it stands: a whole number in range.
inline bool IsStoreIndex(double x) {
    return x >= 0 && x <= MaxElementIndex && x == static_cast<double>(static_cast<int32_t>(x));
}

// Up to budget iterations of "array[subscript] := value"; stops before an iteration whose
// subscript the element steps must read, and after one that left the run (an element with
// a variable of its own reports the store to its watcher).
template <class TTest>
void RunStores(TInPlaceRun& run, int64_t budget, const TTest& test, TVariable& array, const TOperand& subscript,
               const TOperand& value, const uint8_t& mode) {
    TElementList* list = nullptr;  // made an array at the first store, as the statement does
    double counter = run.Counter;
    double last = 0;
    int64_t bodies = 0;
    for (; bodies < budget; ++bodies) {
        const double next = test.Next(counter);
        if (test.Ends(next, 0)) {
            counter = next;
            run.Ended = true;
            break;
        }
        const double index = subscript.Read(next, 0);
        if (!IsStoreIndex(index)) break;
        last = value.Read(next, 0);
        if (!list) list = &array.MakeElementList();
        list->PutNumber(static_cast<int64_t>(index), last);
        counter = next;
        if (mode != TExec::emRunning) {
            ++bodies;
            break;
        }
    }
    run.Bodies = bodies;
    run.Counter = counter;
    run.Result = last;
}

}  // namespace

template <class TTest>
TVariable* TExec::RunBodyInPlace(TNode& body, TTest& test, TVariable& counter, int64_t budget, TInPlaceRun& run) {
    // The bindings as the statement's steps make them, checked once: the target plain and
    // not the counter, the operands numbers; an element's array not the counter, the
    // value a plain number (no text form to keep). None when the statement is not of
    // that kind, else the statement's target (qsUpdate) or array.
    TQuickOp* const ops = body.QuickOps.data();
    const uint64_t change = Vars->ChangeCount();
    run.Counter = counter.Number;
    if (body.QuickShape == TQuickOp::qsUpdate) {
        TVariable* const target = QuickBind(body, ops[0], change);
        if (!target || target == &counter || !IsPlainVariable(*target)) return nullptr;
        TOperand left, right;
        if (!BindOperand(QuickBind(body, ops[1], change), counter, target, left) ||
            !BindOperand(QuickOperand(body, ops[2], change), counter, target, right))
            return nullptr;
        if (!test.Bind(counter, target)) return nullptr;
        run.Result = target->Number;
        RunUpdatesOf(ops[2].Operator, run, budget, test, left, right);
        return target;
    }
    TOperand subscript, value;
    if (!BindOperand(QuickOperand(body, ops[0], change), counter, nullptr, subscript)) return nullptr;
    TVariable* const array = QuickBind(body, ops[1], change);
    if (!array || array == &counter) return nullptr;
    const TValue* const stored = QuickOperand(body, ops[2], change);
    if (!BindOperand(stored, counter, nullptr, value)) return nullptr;
    if (value.From == TOperandFrom::Fixed && stored->Valid != TValue::ValidNumber) return nullptr;
    if (!test.Bind(counter, nullptr)) return nullptr;
    RunStores(run, budget, test, *array, subscript, value, Mode);
    return array;
}

bool TExec::CanRunInPlace(const TNode& body, const TVariable& counter) {
    if (Mode != emRunning || body.Break || body.NodeType != TNode::ntExpression || body.QuickForm != 2 ||
        body.HasCalls || !TempKeys.empty() || !IsPlainVariable(counter) || !HoldsNumber(counter))
        return false;
    if (body.QuickShape != TQuickOp::qsUpdate && body.QuickShape != TQuickOp::qsStoreElement) return false;
    if (!FLastValue) FindLastValue();
    return FLastPlain && !FLastValue->Elements && !FLastValue->Keys;
}

void TExec::SettleInPlace(const TInPlaceRun& run, TVariable& counter, TNode& body, TVariable& bound) {
    // The variables as the iterations one by one leave them: the counter, the target, and
    // the last body's value as the last value.
    StoreNumber(counter, run.Counter);
    if (run.Bodies == 0) return;
    if (body.QuickShape == TQuickOp::qsUpdate) {
        StoreNumber(bound, run.Result);
        QuickSetLast(TQuickSlot{0, &bound});
    } else {
        QuickSetLast(TQuickSlot{run.Result, nullptr});
    }
}

bool TExec::RunForToInPlace(double limit, double step, TVariable& counter, TNode& body) {
    if (!CanRunInPlace(body, counter)) return false;
    // One statement entry per body.
    const int64_t budget = int64_t{StepsPerPump} - Steps;
    if (budget <= 0) return false;
    struct : TForToTest {
        bool Bind(const TVariable&, const TVariable*) { return true; }
    } test;
    test.Limit = limit;
    test.Step = step;
    TInPlaceRun run;
    TVariable* const bound = RunBodyInPlace(body, test, counter, budget, run);
    if (!bound || (run.Bodies == 0 && !run.Ended)) return false;
    SettleInPlace(run, counter, body, *bound);
    Steps += static_cast<int32_t>(run.Bodies);
    if (!run.Ended) {
        State = 4;
        return false;
    }
    State = 3;
    DropSavedValues(Node);
    Return();
    return true;
}

bool TExec::RunCountingForInPlace(TVariable& counter, bool up, const TQuickOp& limitOp, const TValue& limit,
                                  TNode& body) {
    if (!CanRunInPlace(body, counter)) return false;
    // Three statement entries per iteration: the step, the condition, the body.
    const int64_t budget = (int64_t{StepsPerPump} - Steps) / 3;
    if (budget <= 0) return false;
    struct : TCountingTest {
        const TValue* LimitValue = nullptr;
        bool Bind(const TVariable& counter, const TVariable* result) {
            return BindOperand(LimitValue, counter, result, Limit);
        }
    } test;
    test.Up = up;
    test.SetCompare(limitOp.Operator);
    test.LimitValue = &limit;
    TInPlaceRun run;
    TVariable* const bound = RunBodyInPlace(body, test, counter, budget, run);
    if (!bound || (run.Bodies == 0 && !run.Ended)) return false;
    SettleInPlace(run, counter, body, *bound);
    Steps += static_cast<int32_t>(3 * run.Bodies);
    if (!run.Ended) {
        State = 4;
        return false;
    }
    // The test that failed: its value is the last value, and the loop is left.
    Steps += 2;
    FLastVariable.reset();
    SetLast(*FLastValue, true, nullptr, 0);
    State = 3;
    Return();
    return true;
}
