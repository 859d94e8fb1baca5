// The compiled form of expression statements over plain numbers. Most statements of a
// loop body are of that shape (s := s + i, i++, a < b): they run here as one pass over
// a small table of steps on a stack of doubles, with no value objects and no per-token
// dispatch. The results are those of the token steps exactly (the same operations in
// the same order, the same checks); whatever the table cannot do exactly (a text or an
// undefined operand, a fault, a division by zero, a variable not found at once) makes it
// give up before it has changed anything, and the token steps run the statement.
#include "macro/macro_exec.h"

#include <cmath>

namespace {

// Deepest operand stack a compiled statement may use.
constexpr int32_t QuickDepth = 16;

struct TQuickSlot {
    double Number;
    TValue* Source;  // the variable or literal read, none for a computed value
};

bool IsQuickBinary(char code) {
    switch (code) {
        case '+': case '-': case '*': case '/': case '\\':
        case '<': case '>': case 'L': case 'G': case 'E': case 'N':
            return true;
        default:
            return false;
    }
}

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

// As the operators store a computed number: false where they would report a fault (a new
// NaN or infinity), leaving that to the token steps.
inline bool Stored(double result, double a, double b, double& out) {
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) return false;
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) return false;
    out = result + 0.0;  // no negative zero
    return true;
}

inline double Flag(bool flag) { return flag ? 1 : 0; }

// The number comparison of the operators: NaN compares equal to everything.
inline int Compare(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

// a op b for two numbers; false where the token steps must do it (a fault, or a division
// by zero, which leaves the left value as it is, cached text and all).
inline bool QuickBinary(char code, double a, double b, double& out) {
    switch (code) {
        case '+': return Stored(a + b, a, b, out);
        case '-': return Stored(a - b, a, b, out);
        case '*': return Stored(a * b, a, b, out);
        case '/': return b != 0 && Stored(a / b, a, b, out);
        case '\\': return b != 0 && Stored(std::trunc(a / b), a, b, out);
        case '<': out = Flag(Compare(a, b) < 0); return true;
        case '>': out = Flag(Compare(a, b) > 0); return true;
        case 'L': out = Flag(Compare(a, b) <= 0); return true;
        case 'G': out = Flag(Compare(a, b) >= 0); return true;
        case 'E': out = Flag(Compare(a, b) == 0); return true;
        case 'N': out = Flag(Compare(a, b) != 0); return true;
        default: return false;
    }
}

// SetNumber of a plain variable (no elements, keys or watch) done in place; the others
// take the full path.
inline void StoreNumber(TVariable& variable, double x) {
    if (variable.Watcher || variable.Elements || variable.Keys) {
        variable.SetNumber(x);
        return;
    }
    variable.Number = x;
    variable.Text.clear();
    variable.Kind = TValue::vkNumber;
    variable.Valid = TValue::ValidNumber;
}

inline bool HoldsNumber(const TValue& value) {
    return value.Kind == TValue::vkNumber && (value.Valid & TValue::ValidNumber) != 0;
}

// Builds the compiled form of an expression node, or marks it as having none.
void CompileQuick(TNode& node) {
    node.QuickForm = 1;
    std::vector<TQuickOp> ops;
    bool isVariable[QuickDepth] = {};
    int32_t depth = 0;
    const int32_t count = node.Count();
    for (int32_t i = 0; i < count; ++i) {
        const TToken& token = *node.Tokens[static_cast<size_t>(i)];
        const bool last = i == count - 1;
        if (token.Kind == 'V' || token.Kind == 'N') {
            if (depth >= QuickDepth) return;
            if (token.Kind == 'V' && token.Code != 'g' && token.Code != 'l') return;
            isVariable[depth++] = token.Kind == 'V';
            ops.push_back(TQuickOp{token.Kind == 'V' ? TQuickOp::qoVariable : TQuickOp::qoLiteral, token.Code, i});
            continue;
        }
        if (token.Kind != 'O') return;
        const char code = token.Code;
        if (IsQuickBinary(code)) {
            if (depth < 2) return;
            isVariable[--depth - 1] = false;
            ops.push_back(TQuickOp{TQuickOp::qoBinary, code, i});
        } else if (code == 'M' || code == 'P' || code == '!') {
            if (depth < 1) return;
            isVariable[depth - 1] = false;
            ops.push_back(TQuickOp{TQuickOp::qoUnary, code, i});
        } else if (code == '=' || QuickCombine(code)) {
            // Only a whole statement "variable := value": the target is the first token.
            if (!last || depth != 2 || !isVariable[0] || ops.front().Token != 0) return;
            if (code == '=') {
                ops.front().Op = TQuickOp::qoTarget;
                ops.push_back(TQuickOp{TQuickOp::qoAssign, code, i});
            } else {
                ops.push_back(TQuickOp{TQuickOp::qoCombine, QuickCombine(code), i});
            }
            depth = 1;
        } else if (code == 'I' || code == 'D' || code == 'i' || code == 'd') {
            if (!last || count != 2 || !isVariable[0]) return;
            ops.push_back(TQuickOp{TQuickOp::qoStep, code, i});
        } else {
            return;
        }
    }
    if (depth != 1) return;
    node.QuickOps = std::move(ops);
    node.QuickForm = 2;
}

}  // namespace

TVariable* TExec::QuickLocal(TNode& node, int32_t index, TToken& token) {
    TVarStrings* scope = Vars->CurrentScope();
    if (!scope) return nullptr;
    const TVarEntry* found = scope->FindItemHinted(token.Text, node.TokenState(index).NameHint);
    return found ? found->Var.get() : nullptr;
}

bool TExec::QuickEval() {
    TNode& node = *Node;
    if (node.QuickForm == 0) CompileQuick(node);
    if (node.QuickForm != 2 || !QuickRun(node)) return false;
    Return();
    if (!TempKeys.empty()) DropTempKeys();
    return true;
}

bool TExec::QuickRun(TNode& node) {
    TQuickSlot stack[QuickDepth];
    int32_t depth = 0;
    const uint64_t change = Vars->ChangeCount();
    for (TQuickOp& op : node.QuickOps) {
        switch (op.Op) {
            case TQuickOp::qoVariable:
            case TQuickOp::qoTarget: {
                TVariable* variable = nullptr;
                if (op.Code == 'l') {
                    variable = QuickLocal(node, op.Token, *node.Tokens[static_cast<size_t>(op.Token)]);
                } else if (op.Change == change) {
                    variable = op.Var;
                } else {
                    // The token's cache, bound to the step while the table keeps its names.
                    variable = CachedGlobal(node, op.Token, *node.Tokens[static_cast<size_t>(op.Token)]);
                    op.Var = variable;
                    op.Change = variable ? change : 0;
                }
                if (!variable) return false;
                if (op.Op == TQuickOp::qoVariable && !HoldsNumber(*variable)) return false;
                stack[depth++] = TQuickSlot{variable->Number, variable};
                break;
            }
            case TQuickOp::qoLiteral: {
                TConstant* literal = node.Tokens[static_cast<size_t>(op.Token)]->CacheConstant.get();
                if (!literal || !HoldsNumber(*literal)) return false;
                stack[depth++] = TQuickSlot{literal->Number, literal};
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
                operand = TQuickSlot{op.Code == 'M' ? 0.0 - x : (op.Code == 'P' ? x : Flag(x == 0)), nullptr};
                break;
            }
            case TQuickOp::qoAssign: {
                auto* target = static_cast<TVariable*>(stack[0].Source);
                const TQuickSlot& value = stack[1];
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
            case TQuickOp::qoStep: {
                auto* variable = static_cast<TVariable*>(stack[0].Source);
                const double number = variable->Number;
                if (op.Code == 'i' || op.Code == 'd') {
                    // The value of a postfix step is the variable as it was.
                    if (FLastVariable) FLastVariable.reset();
                    Owner->ExecLastValue().Assign(*variable);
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
    if (FLastVariable) FLastVariable.reset();
    const TQuickSlot& top = stack[0];
    if (top.Source)
        Owner->ExecLastValue().Assign(*top.Source);
    else
        Owner->ExecLastValue().SetNumber(top.Number);
    return true;
}

bool TExec::RunQuickForTo(TVStack& saved) {
    // One body statement with a compiled form, after the first test (limit and step saved).
    TNode* const loop = Node;
    if (!UseQuickForms || loop->Count() != 4 || saved.Count() < 2 || saved.Count() % 2 != 0) return false;
    TNode* const body = loop->Child(3);
    if (!body || body->QuickForm != 2) return false;
    const TValue& limitValue = *saved.Item(saved.Count() - 2).Value;
    const TValue& stepValue = *saved.Item(saved.Count() - 1).Value;
    if (!HoldsNumber(limitValue) || !HoldsNumber(stepValue)) return false;
    const double limit = limitValue.Number;
    const double step = stepValue.Number;
    TVariable* const counter = ForToCounter();
    // A compiled body changes no names, so the counter stays the variable found here.
    if (!HoldsNumber(*counter)) return false;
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
        // Entering the body: a statement entry of the run.
        if (Mode != emRunning || body->Break || Steps + 1 > StepsPerPump) {
            Advance(1);
            return true;
        }
        ++Steps;
        if (!QuickRun(*body)) {
            --Steps;  // the run loop counts the entry when it steps the statement itself
            Advance(1);
            return true;
        }
        if (!TempKeys.empty()) DropTempKeys();
        State = 4;  // back from the body
        if (!HoldsNumber(*counter)) return true;
    }
}
