// Compiled calls of macro functions. A call from a compiled statement to a function whose
// native form exists runs here as a plain recursive call over frames of number slots, with
// no scope tables, value objects or per-token dispatch. It counts each statement entry as
// the run loop counts it and pumps messages at the same entries; whatever it cannot do as
// the token steps would (see macro_native_call.h) gives the whole outer call up, unchanged
// but for messages pumped on the way, and the token steps run it.
#include "macro/macro_native_call.h"

#include <algorithm>
#include <cmath>

#include "macro/macro_errors.h"
#include "macro/macro_exec.h"
#include "macro/macro_func_table.h"
#include "macro/macro_lexer.h"
#include "macro/macro_quick_ops.h"

namespace {

// Native calls nest at most this deep (the native stack holds a frame per level); deeper
// recursion runs through the token steps.
constexpr int32_t MaxNativeDepth = 1000;
// A function whose native calls were given up this often for reasons of their own (values
// that are no plain numbers, faults, depth) is left to the token steps from then on.
constexpr int32_t MaxGivenUp = 16;

inline bool PlainNumber(const TValue& value) {
    return value.Kind == TValue::vkNumber && value.Valid == TValue::ValidNumber;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Making the form

int32_t TExec::NativeSlot(TNativeFunction& form, const std::string& name) {
    const bool caseSensitive = Vars->CaseSensitive();
    for (size_t i = 0; i < form.SlotNames.size(); ++i)
        if (form.SlotNames[i].size() == name.size() &&
            (form.SlotNames[i] == name || CompareMacroNames(form.SlotNames[i], name, caseSensitive) == 0))
            return static_cast<int32_t>(i);
    if (static_cast<int32_t>(form.SlotNames.size()) >= TNativeFunction::MaxSlots) return -1;
    form.SlotNames.push_back(name);
    return static_cast<int32_t>(form.SlotNames.size()) - 1;
}

TNativeFunction* TExec::NativeFormOf(TNode& function) {
    if (function.NativeForm == 2) return function.Native.get();
    if (function.NativeForm != 0 || function.NodeType != TNode::ntFunction) return nullptr;
    function.NativeForm = 3;
    auto form = std::make_unique<TNativeFunction>();
    form->Node = &function;
    if (!CompileNative(*form)) {
        function.NativeForm = 1;
        return nullptr;
    }
    // What the form reaches: its callees' reach, each form once.
    form->Reach.push_back(form.get());
    for (const TNativeCallLink& link : form->Calls)
        if (link.Callee != form.get())
            for (TNativeFunction* reached : link.Callee->Reach)
            if (std::find(form->Reach.begin(), form->Reach.end(), reached) == form->Reach.end())
                form->Reach.push_back(reached);
    function.Native = std::move(form);
    function.NativeForm = 2;
    return function.Native.get();
}

bool TExec::CompileNative(TNativeFunction& form) {
    TNode& function = *form.Node;
    form.Nodes.push_back(&function);
    int32_t first = 0;
    if (TNode* params = function.Child(0); params && params->NodeType == TNode::ntParam) {
        // Plain value parameters only: names, each group closed by its declaration.
        if (params->Extra != 0) return false;
        form.Nodes.push_back(params);
        form.Params = 0;
        int32_t pending = 0;
        for (int32_t i = 0; i < params->Count(); ++i) {
            const TToken& token = *params->Token(i);
            if (token.Kind == 'V' && token.Code == 'l') {
                const int32_t slot = NativeSlot(form, token.Text);
                if (slot < 0 || std::find(form.ParamSlots.begin(), form.ParamSlots.end(), slot) != form.ParamSlots.end())
                    return false;
                form.ParamSlots.push_back(slot);
                ++pending;
            } else if (token.Kind == 'O' && token.Code == 'v' && pending > 0) {
                pending = 0;
            } else {
                return false;
            }
        }
        if (pending != 0) return false;
        form.Params = static_cast<int32_t>(form.ParamSlots.size());
        first = 1;
    }
    if (function.Extra == 1) {
        const std::string& name = Owner->ExecParser().OptionText(2);
        if (name.empty()) return false;
        form.ResultSlot = NativeSlot(form, name);
        if (form.ResultSlot < 0) return false;
        if (std::find(form.ParamSlots.begin(), form.ParamSlots.end(), form.ResultSlot) != form.ParamSlots.end())
            return false;
    } else if (function.Extra != 0) {
        return false;
    }
    for (int32_t i = first; i < function.Count(); ++i)
        if (!CompileNativeStatement(form, function.Child(i), form.Body)) return false;
    return true;
}

bool TExec::CompileNativeStatement(TNativeFunction& form, TNode* node, std::vector<TNativeStatement>& into) {
    if (!node) return true;  // an empty entry: no statement, no entry counted
    TNativeStatement statement;
    switch (node->NodeType) {
        case TNode::ntBlock:
            statement.Kind = TNativeStatement::nsBlock;
            for (int32_t i = 0; i < node->Count(); ++i)
                if (!CompileNativeStatement(form, node->Child(i), statement.Then)) return false;
            break;
        case TNode::ntExpression:
            form.Nodes.push_back(node);
            if (!CompileNativeExpression(form, *node, statement.Ops)) return false;
            break;
        case TNode::ntIf: {
            // As StepIf: the condition, children 1 up to the else index, the rest.
            form.Nodes.push_back(node);
            statement.Kind = TNativeStatement::nsIf;
            TNode* condition = node->Child(0);
            if (!condition || condition->NodeType != TNode::ntExpression) return false;
            form.Nodes.push_back(condition);
            if (!CompileNativeExpression(form, *condition, statement.Ops)) return false;
            const int32_t split = node->Extra > 0 ? node->Extra : node->Count();
            for (int32_t i = 1; i < node->Count(); ++i)
                if (!CompileNativeStatement(form, node->Child(i), i < split ? statement.Then : statement.Else))
                    return false;
            break;
        }
        default:
            return false;
    }
    into.push_back(std::move(statement));
    return true;
}

bool TExec::CompileNativeExpression(TNativeFunction& form, TNode& node, std::vector<TNativeOp>& ops) {
    // Per entry of the operand stack: how many numbers it stands for (a comma group of
    // arguments is several).
    int32_t widths[TNativeFunction::MaxDepth];
    int32_t entries = 0;
    int32_t depth = 0;
    const int32_t count = node.Count();
    int32_t target = -1;
    for (int32_t i = 0; i < count; ++i) {
        TToken& token = *node.Tokens[static_cast<size_t>(i)];
        const bool last = i == count - 1;
        auto push = [&](TNativeOp op) {
            if (depth >= TNativeFunction::MaxDepth) return false;
            ++depth;
            widths[entries++] = 1;
            ops.push_back(op);
            return true;
        };
        // The n entries on top, plain numbers, none of them the assignment's target.
        auto single = [&](int32_t n) {
            if (entries - n < (target >= 0 ? 1 : 0)) return false;
            for (int32_t k = entries - n; k < entries; ++k)
                if (widths[k] != 1) return false;
            return true;
        };
        switch (token.Kind) {
            case 'V': {
                if (token.Code != 'l') return false;
                const int32_t slot = NativeSlot(form, token.Text);
                if (slot < 0) return false;
                if (i == 0 && count >= 3) {
                    const TToken& end = *node.Tokens[static_cast<size_t>(count - 1)];
                    if (end.Kind == 'O' && end.Code == '=') {
                        // The target of the statement's one assignment: not read.
                        target = slot;
                        if (!push(TNativeOp{TNativeOp::noLiteral})) return false;
                        break;
                    }
                }
                if (!push(TNativeOp{TNativeOp::noSlot, 0, slot})) return false;
                break;
            }
            case 'N': {
                // The literal as the token step makes it.
                if (!token.CacheConstant) {
                    auto constant = std::make_unique<TConstant>();
                    try {
                        constant->SetNumber(Owner->ExecParser().StrToNumber(token.Text));
                    } catch (const EExecError&) {
                        return false;
                    }
                    token.CacheConstant = std::move(constant);
                }
                if (!PlainNumber(*token.CacheConstant)) return false;
                if (!push(TNativeOp{TNativeOp::noLiteral, 0, 0, token.CacheConstant->Number})) return false;
                break;
            }
            case 'A': {
                // #[k] of C style: argument k, a whole literal subscript.
                if (token.Code != 'l' || ops.empty() || ops.back().Op != TNativeOp::noLiteral || !single(1))
                    return false;
                if (CompareMacroNames(token.Text, Vars->ArgsName, Vars->CaseSensitive()) != 0) return false;
                const double x = ops.back().Number;
                if (!(x >= 0 && x < TNativeFunction::MaxSlots * 64) || x != std::floor(x)) return false;
                ops.back() = TNativeOp{TNativeOp::noArgument, 0, static_cast<int32_t>(x)};
                break;
            }
            case 'F': {
                const char code = token.Code;
                if (token.Trace) return false;
                if (code != '0' && code != '1' && code != 's' && code != 'S') return false;
                bool otherKind = false;
                const std::shared_ptr<TNode> function =
                    CalledMacroFunction(token, node.TokenState(i), otherKind);
                if (!function) return false;
                int32_t args = 0;
                if (token.Code == 'S') {
                    if (entries < (target >= 0 ? 2 : 1)) return false;
                    args = widths[entries - 1];
                    depth -= args;
                    --entries;
                }
                TNativeFunction* callee = function.get() == form.Node ? &form : NativeFormOf(*function);
                if (!callee || (callee->Params >= 0 && callee->Params != args)) return false;
                form.Calls.push_back(TNativeCallLink{&node, i, function.get(), callee});
                if (!push(TNativeOp{TNativeOp::noCall, 0, args, 0, callee})) return false;
                break;
            }
            case 'O': {
                const char code = token.Code;
                if (code == ',') {
                    if (entries < (target >= 0 ? 3 : 2) || widths[entries - 1] != 1) return false;
                    --entries;
                    ++widths[entries - 1];
                } else if (IsQuickBinary(code)) {
                    if (!single(2)) return false;
                    --entries;
                    --depth;
                    TNativeOp& right = ops.back();
                    TNativeOp* const left = ops.size() >= 2 ? &ops[ops.size() - 2] : nullptr;
                    if (right.Op == TNativeOp::noLiteral && left && left->Op == TNativeOp::noSlot) {
                        // Both operands were just pushed, the local first.
                        *left = TNativeOp{TNativeOp::noSlotLiteral, code, left->Index, right.Number};
                        ops.pop_back();
                    } else if (right.Op == TNativeOp::noSlot || right.Op == TNativeOp::noLiteral) {
                        right.Op = right.Op == TNativeOp::noSlot ? TNativeOp::noBinarySlot : TNativeOp::noBinaryLiteral;
                        right.Code = code;
                    } else {
                        ops.push_back(TNativeOp{TNativeOp::noBinary, code});
                    }
                } else if (code == 'M' || code == 'P' || code == '!') {
                    if (!single(1)) return false;
                    ops.push_back(TNativeOp{TNativeOp::noUnary, code});
                } else if (code == '=' && last && target >= 0 && entries == 2 && widths[1] == 1) {
                    // The target's stand-in goes: the value stays as the statement's.
                    ops.erase(ops.begin());
                    ops.push_back(TNativeOp{TNativeOp::noStore, 0, target});
                    entries = 1;
                    depth = 1;
                } else {
                    return false;
                }
                break;
            }
            default:
                return false;
        }
    }
    return entries == 1 && depth == 1 && widths[0] == 1 && (target < 0 || ops.back().Op == TNativeOp::noStore);
}

// ---------------------------------------------------------------------------------------
// Running it

class TNativeRunner {
public:
    explicit TNativeRunner(TExec& exec) : E(exec) {}

    TExec& E;
    // Why a call was given up: a stop request (not the function's own doing) or not.
    bool Stopped = false;
    // The value of the last expression statement run, as the run's last value would be.
    double Last = 0;
    int64_t Statements = 0;  // expression statements run
    int32_t Depth = 0;
    int32_t MaxDepth = 0;  // as deep as native calls may go from here

    bool Call(const TNativeFunction& form, const double* args, int32_t count, double& result);

    // The last value the token steps would have left, for a run that ends here.
    void SettleLast() {
        if (Statements == 0) return;
        if (E.FLastVariable) E.FLastVariable.reset();
        if (!E.FLastValue) E.FindLastValue();
        E.FLastValue->SetNumber(Last);
    }

private:
    struct TFrame {
        double Slots[TNativeFunction::MaxSlots];
        uint32_t Set = 0;  // which slots hold a number
        const double* Args;
        int32_t Count;
    };

    // A statement entry as the run loop counts it, with its pump; false when the run is to
    // stop there.
    bool Enter() {
        if (++E.Steps > TExec::StepsPerPump) {
            if (E.Owner->ExecProcMessages()) E.Owner->ExecPumpMessages();
            E.Steps = 0;
            if (E.Nested) {
                try {
                    E.HonourRunRequest();
                } catch (...) {
                    SettleLast();
                    throw;
                }
            }
        }
        if (E.Mode == TExec::emRunning) return true;
        Stopped = true;
        return false;
    }
    // Two entries in a row (an if and its condition), at once when no pump falls on them.
    bool EnterTwice() {
        if (E.Steps + 2 <= TExec::StepsPerPump && E.Mode == TExec::emRunning) {
            E.Steps += 2;
            return true;
        }
        return Enter() && Enter();
    }
    bool Run(const std::vector<TNativeStatement>& statements, TFrame& frame);
    // An expression of one step that reads a local or an argument (n, n < 2, #[0]),
    // perhaps stored into a local (n := #[0]), is done here, without the step loop of
    // EvaluateSteps.
    bool Evaluate(const std::vector<TNativeOp>& ops, TFrame& frame, double& value) {
        const size_t count = ops.size();
        if (count == 0 || count > 2 || (count == 2 && ops[1].Op != TNativeOp::noStore))
            return EvaluateSteps(ops, frame, value);
        const TNativeOp& op = ops[0];
        switch (op.Op) {
            case TNativeOp::noSlot:
            case TNativeOp::noSlotLiteral:
                if (!(frame.Set & (1u << op.Index))) return false;
                value = frame.Slots[op.Index];
                if (op.Op == TNativeOp::noSlotLiteral && !QuickBinary(op.Code, value, op.Number, value)) return false;
                break;
            case TNativeOp::noArgument:
                if (op.Index >= frame.Count) return false;
                value = frame.Args[op.Index];
                break;
            default:
                return EvaluateSteps(ops, frame, value);
        }
        if (count == 2) {
            frame.Slots[ops[1].Index] = value;
            frame.Set |= 1u << ops[1].Index;
        }
        Last = value;
        ++Statements;
        return true;
    }
    bool EvaluateSteps(const std::vector<TNativeOp>& ops, TFrame& frame, double& value);
};

bool TNativeRunner::Call(const TNativeFunction& form, const double* args, int32_t count, double& result) {
    if (Depth >= MaxDepth) return false;
    if (form.Params >= 0 && form.Params != count) return false;
    // The function node, then its parameter declaration.
    if (!(form.Params >= 0 ? EnterTwice() : Enter())) return false;
    TFrame frame;
    frame.Args = args;
    frame.Count = count;
    for (int32_t i = 0; i < form.Params; ++i) {
        frame.Slots[form.ParamSlots[static_cast<size_t>(i)]] = args[i];
        frame.Set |= 1u << form.ParamSlots[static_cast<size_t>(i)];
    }
    const int64_t before = Statements;
    ++Depth;
    const bool done = Run(form.Body, frame);
    --Depth;
    if (!done) return false;
    if (form.ResultSlot >= 0) {
        if (!(frame.Set & (1u << form.ResultSlot))) return false;
        result = frame.Slots[form.ResultSlot];
    } else {
        // The value of the last statement the call ran; one from before the call is not
        // the form's to know.
        if (Statements == before) return false;
        result = Last;
    }
    return true;
}

bool TNativeRunner::Run(const std::vector<TNativeStatement>& statements, TFrame& frame) {
    for (const TNativeStatement& statement : statements) {
        switch (statement.Kind) {
            case TNativeStatement::nsBlock:
                if (!Run(statement.Then, frame)) return false;
                break;
            case TNativeStatement::nsExpression: {
                double value = 0;
                if (!Enter() || !Evaluate(statement.Ops, frame, value)) return false;
                break;
            }
            case TNativeStatement::nsIf: {
                // The if, then its condition.
                double value = 0;
                if (!EnterTwice() || !Evaluate(statement.Ops, frame, value)) return false;
                const std::vector<TNativeStatement>& branch = value != 0 ? statement.Then : statement.Else;
                if (branch.size() == 1 && branch[0].Kind == TNativeStatement::nsExpression) {
                    // A branch of one expression statement, without a nested Run.
                    if (!Enter() || !Evaluate(branch[0].Ops, frame, value)) return false;
                } else if (!Run(branch, frame)) {
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

bool TNativeRunner::EvaluateSteps(const std::vector<TNativeOp>& ops, TFrame& frame, double& value) {
    double stack[TNativeFunction::MaxDepth];
    int32_t depth = 0;
    for (const TNativeOp& op : ops) {
        switch (op.Op) {
            case TNativeOp::noSlot:
                if (!(frame.Set & (1u << op.Index))) return false;
                stack[depth++] = frame.Slots[op.Index];
                break;
            case TNativeOp::noArgument:
                if (op.Index >= frame.Count) return false;
                stack[depth++] = frame.Args[op.Index];
                break;
            case TNativeOp::noLiteral:
                stack[depth++] = op.Number;
                break;
            case TNativeOp::noBinary: {
                double& left = stack[depth - 2];
                if (!QuickBinary(op.Code, left, stack[depth - 1], left)) return false;
                --depth;
                break;
            }
            case TNativeOp::noBinarySlot: {
                if (!(frame.Set & (1u << op.Index))) return false;
                double& left = stack[depth - 1];
                if (!QuickBinary(op.Code, left, frame.Slots[op.Index], left)) return false;
                break;
            }
            case TNativeOp::noBinaryLiteral: {
                double& left = stack[depth - 1];
                if (!QuickBinary(op.Code, left, op.Number, left)) return false;
                break;
            }
            case TNativeOp::noSlotLiteral:
                if (!(frame.Set & (1u << op.Index))) return false;
                if (!QuickBinary(op.Code, frame.Slots[op.Index], op.Number, stack[depth])) return false;
                ++depth;
                break;
            case TNativeOp::noUnary:
                stack[depth - 1] = QuickUnary(op.Code, stack[depth - 1]);
                break;
            case TNativeOp::noCall: {
                depth -= op.Index;
                double result = 0;
                if (!Call(*op.Callee, stack + depth, op.Index, result)) return false;
                stack[depth++] = result;
                break;
            }
            case TNativeOp::noStore:
                frame.Slots[op.Index] = stack[0];
                frame.Set |= 1u << op.Index;
                break;
            default:
                return false;
        }
    }
    value = stack[0];
    Last = value;
    ++Statements;
    return true;
}

std::shared_ptr<TNode> TExec::CalledMacroFunction(TToken& token, TTokenState& state,
                                                  bool& otherKind) {
    const char code = token.Code;
    if (code == 's' || code == 'S')
        if (std::shared_ptr<TNode> function = state.Function.lock()) return function;
    TFuncTable& table = Owner->ExecFuncTable();
    const int32_t index = table.IndexOf(token.Text);
    if (index < 0) return nullptr;  // the token step reports it, or it is made meanwhile
    if (table.KindOf(index) != TFuncTable::fkMacroFunction) {
        otherKind = true;
        return nullptr;
    }
    ResolveFunction(&token, state);
    return state.Function.lock();
}

bool TExec::QuickCall(TNode& node, TQuickOp& op, const double* args, double& result) {
    if (Mode != emRunning) return false;
    TToken& token = *node.Tokens[static_cast<size_t>(op.Token)];
    if (token.Trace) return false;
    bool otherKind = false;
    const std::shared_ptr<TNode> function =
        CalledMacroFunction(token, node.TokenState(op.Token), otherKind);
    if (!function) {
        // A built-in or a constant: the token steps from now on.
        if (otherKind) node.QuickForm = 1;
        return false;
    }
    TNativeFunction* form = NativeFormOf(*function);
    if (!form) {
        node.QuickForm = 1;
        return false;
    }
    // Nothing the form relies on has changed since it was made: every call still goes to
    // the tree it went to, untraced, and no breakpoint is on the way.
    for (TNativeFunction* reached : form->Reach) {
        if (reached->GivenUp >= MaxGivenUp) return false;
        for (TNode* statement : reached->Nodes)
            if (statement->Break) return false;
        for (const TNativeCallLink& link : reached->Calls) {
            const TToken& call = *link.Node->Tokens[static_cast<size_t>(link.Token)];
            if (call.Trace || link.Function->Native.get() != link.Callee) return false;
            const std::shared_ptr<TNode> now = link.Node->TokenState(link.Token).Function.lock();
            if (now.get() != link.Function) return false;
        }
    }
    const int32_t stepsBefore = Steps;
    TNativeRunner runner(*this);
    runner.MaxDepth = std::min(MaxNativeDepth, TVarTable::MaxScopes - Vars->ScopeCount());
    if (runner.Call(*form, args, op.Args, result)) return true;
    if (!runner.Stopped) {
        // Given up: the token steps run the call from its start and count its entries again.
        Steps = stepsBefore;
        ++form->GivenUp;
    } else if (Mode == emStopped) {
        runner.SettleLast();  // an abort: the run ends with the value it had reached
    }
    return false;
}
