// The compiled form of a store under a computed key: h["'k' + ToStr(i)"] := i in Pascal,
// $h{"k" + str($i)} = $i in C. Loops fill tables by key this way, and the token steps
// spend most of such a statement on value objects, the argument list of the built-in call
// and the dispatch of each token. Here the key's text is written into one buffer that the
// executor keeps, and the number stored under it, in one step.
//
// The key follows the "+" operator's rules exactly: numbers add while both sides are
// numbers, and once either side is a text the two texts are joined, a number written in
// the general form (and kept as its cached text where the operator keeps it). Whatever
// the form cannot do as the token steps would (an array or undefined operand, a fault, a
// str/ToStr that is no longer the built-in or is traced, a watched target or element)
// makes it give up before anything has changed, and the token steps run the statement.
#include "macro/macro_quick_keys.h"

#include "macro/builtins_text.h"
#include "macro/macro_quick_ops.h"
#include "macro/macro_quick_steps.h"
#include "macro/macro_text.h"

namespace {

bool IsVariableToken(const TToken& token) { return token.Kind == 'V' && (token.Code == 'g' || token.Code == 'l'); }

// The names the text conversion built-in has in either syntax, in any case.
bool IsToStrName(const std::string& name) {
    return CompareMacroNames(name, "str", false) == 0 || CompareMacroNames(name, "ToStr", false) == 0;
}

}  // namespace

bool CompileQuickKeyStore(TNode& node) {
    const int32_t count = node.Count();
    auto token = [&](int32_t i) -> const TToken* { return i < count ? node.Tokens[static_cast<size_t>(i)].get() : nullptr; };
    auto isOperator = [&](int32_t i, char code) {
        const TToken* t = token(i);
        return t && (t->Kind == 'O' || t->Kind == 'D') && t->Code == code;
    };
    std::vector<TQuickOp> ops;
    int32_t i = 0;
    // One operand of the key: a variable or a literal, maybe passed to str/ToStr.
    auto keyOperand = [&]() {
        const TToken* t = token(i);
        if (!t || !(IsVariableToken(*t) || t->Kind == 'N' || t->Kind == 'S')) return false;
        TQuickOp op{t->Kind == 'V' ? TQuickOp::qoKeyVariable : TQuickOp::qoKeyLiteral, t->Code, 0, i++};
        const TToken* call = token(i);
        if (call && call->Kind == 'F' && (call->Code == '1' || call->Code == 'B') && IsToStrName(call->Text)) {
            op.Operator = 'T';
            op.Args = i++;
        }
        ops.push_back(op);
        return true;
    };
    if (!keyOperand()) return false;
    while (!isOperator(i, '{')) {
        if (!keyOperand() || !isOperator(i, '+')) return false;
        ++i;
    }
    ++i;
    const TToken* array = token(i);
    if (!array || array->Kind != 'A' || (array->Code != 'g' && array->Code != 'l')) return false;
    ops.push_back(TQuickOp{TQuickOp::qoKeyTarget, array->Code, 0, i++});
    // The value: a read, then operators each with its right operand read.
    auto valueRead = [&](char op, char code) {
        const TToken* t = token(i);
        if (!t || !(IsVariableToken(*t) || t->Kind == 'N')) return false;
        const bool variable = t->Kind == 'V';
        TQuickOp read{variable ? TQuickOp::qoVariable : TQuickOp::qoLiteral, t->Code, code, i++};
        if (op) read.Op = variable ? TQuickOp::qoBinaryVariable : TQuickOp::qoBinaryLiteral;
        ops.push_back(read);
        return true;
    };
    if (!valueRead(0, 0)) return false;
    while (i < count - 1) {
        const TToken* next = token(i + 1);
        if (!next || next->Kind != 'O' || !IsQuickBinary(next->Code) || !valueRead(1, next->Code)) return false;
        ++i;
    }
    if (i != count - 1 || !isOperator(i, '=') || token(i)->Kind != 'O') return false;
    node.HasCalls = false;
    node.QuickShape = TQuickOp::qsStoreKey;
    node.QuickOps = std::move(ops);
    node.QuickForm = 2;
    return true;
}

bool TExec::QuickStoreKey(TNode& node) {
    const uint64_t change = Vars->ChangeCount();
    std::string& key = FKeyText;
    key.clear();
    // The chain so far: its first operand as it stands (a number), a number it added up,
    // or a text in key.
    enum : uint8_t { kOperand, kSum, kText } chain = kOperand;
    TValue* first = nullptr;
    double sum = 0;
    TVariable* target = nullptr;
    double value = 0;
    // A number the chain holds goes into the key as its text.
    auto flushNumber = [&] {
        if (chain == kOperand)
            key.append(first->ScalarText());
        else if (chain == kSum)
            AppendGeneralText(key, sum);
    };
    for (TQuickOp& op : node.QuickOps) {
        switch (op.Op) {
            case TQuickOp::qoKeyVariable:
            case TQuickOp::qoKeyLiteral: {
                TValue* operand = nullptr;
                if (op.Op == TQuickOp::qoKeyVariable)
                    operand = QuickBind(node, op, change);
                else
                    operand = node.Tokens[static_cast<size_t>(op.Token)]->CacheConstant.get();
                if (!operand || !(HoldsNumber(*operand) || operand->Kind == TValue::vkText)) return false;
                bool converted = false;  // passed to str/ToStr: a text
                if (op.Operator == 'T') {
                    TToken& call = *node.Tokens[static_cast<size_t>(op.Args)];
                    if (call.Code != 'B' || call.CacheHandler != BuiltinToStr || call.Trace) {
                        // Another built-in or a constant stays so: the token steps from now on.
                        if (call.Code == 'c' || call.Code == 'B') node.QuickForm = 1;
                        return false;
                    }
                    converted = true;
                }
                const bool number = !converted && operand->Kind == TValue::vkNumber;
                if (!first) {
                    // The first operand: a number waits for what it meets.
                    first = operand;
                    chain = number ? kOperand : kText;
                    if (number) break;
                } else if (number && chain != kText) {
                    // Number + number.
                    const double a = chain == kOperand ? first->Number : sum;
                    const double b = operand->Number;
                    if (!QuickStored(a + b, a, b, sum)) return false;
                    chain = kSum;
                    break;
                } else {
                    flushNumber();
                }
                chain = kText;
                // str/ToStr writes a number's text without keeping it in the number; the
                // operator keeps it.
                if (converted && operand->Kind == TValue::vkNumber && !(operand->Valid & TValue::ValidText))
                    AppendGeneralText(key, operand->Number);
                else
                    key.append(operand->ScalarText());
                break;
            }
            case TQuickOp::qoKeyTarget:
                // A key made of a number is the number's text.
                flushNumber();
                target = QuickBind(node, op, change);
                if (!target || target->Watcher) return false;
                break;
            case TQuickOp::qoVariable:
            case TQuickOp::qoLiteral:
            case TQuickOp::qoBinaryVariable:
            case TQuickOp::qoBinaryLiteral: {
                const TValue* read = QuickOperand(node, op, change);
                // The target read here is an array by then in the token steps, whose access
                // to the element comes first.
                if (!read || !HoldsNumber(*read) || read == target) return false;
                if (op.Op == TQuickOp::qoVariable || op.Op == TQuickOp::qoLiteral)
                    value = read->Number;
                else if (!QuickBinary(op.Operator, value, read->Number, value))
                    return false;
                break;
            }
            default:
                return false;
        }
    }
    if (!target->PutKeyNumber(key, value)) return false;
    QuickSetLast(TQuickSlot{value, nullptr});
    return true;
}
