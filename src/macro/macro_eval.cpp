/*
 * Applies one operator of the macro language, chosen by a one-character code, to operands that are
 * already evaluated. ApplyUnaryOperator and ApplyBinaryOperator convert the operands, compute, and
 * store into the caller's result; an EExecError thrown by a conversion becomes a fault code there
 * instead of travelling on as an exception. The ordering operators, both equality operators and
 * MacroValuesEqual go through one comparison, so they agree on when two values are equal. No state
 * is kept between calls, and OperatorFaultText turns a returned fault into its message.
 */
#include "macro/macro_eval.h"

#include <cmath>
#include <limits>
#include <string>

#include "macro/macro_errors.h"

namespace {

bool IsText(const TValue& v) { return v.Kind == TValue::vkText; }

// Floating-point results are checked where the hardware would have trapped: a new
// infinity is an overflow, a new NaN an invalid operation.
TOperatorFault StoreNumber(TValue& out, double result, double a, double b) {
    // Only a NaN that arises here is a fault, such as infinity minus infinity; a NaN operand
    // passes through. On either fault out is not written.
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) return TOperatorFault::Invalid;
    // An infinity that was already in an operand is carried on, so only finite operands can
    // overflow.
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) return TOperatorFault::Overflow;
    out.SetNumber(result + 0.0);  // no negative zero
    return TOperatorFault::None;
}

void StoreFlag(TValue& out, bool flag) { out.SetNumber(flag ? 1 : 0); }

TOperatorFault Unchanged(TValue& left, TValue& out) {
    out.Assign(left);  // nothing to do when out is left
    return TOperatorFault::None;
}

// <0, 0, >0 under the text-or-number rule.
int CompareValues(TValue& a, TValue& b) {
    // One text operand is enough to compare as text: the texts 10 and 9 order as 10 below 9,
    // because byte 1 comes before byte 9, while as numbers 10 is the greater.
    if (IsText(a) || IsText(b)) {
        const int c = a.AsString().compare(b.AsString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const double x = a.AsNumber();
    const double y = b.AsNumber();
    // With a NaN both tests are false and the result is 0, so it counts as equal to any number.
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Every operand is read before result is written: result may be left.
TOperatorFault Binary(char code, TValue& left, TValue& right, TValue& out) {
    switch (code) {
        case '+': {
            if (IsText(left) || IsText(right)) {
                if (&out == &left && IsText(left)) {
                    // A chain of joins grows one buffer.
                    const std::string tail = right.AsString();
                    // The right text was copied first because right may be the same object as
                    // left, which changes here. The cached number is dropped as well: after
                    // joining 1 and 2 the text is 12, and a kept 1 would be wrong.
                    left.Text += tail;
                    left.Number = 0;
                    left.Valid = TValue::ValidText;
                    return TOperatorFault::None;
                }
                if (&out != &left && &out != &right && !out.Elements && !out.Keys) {
                    // A separate plain result: both texts go straight into its buffer.
                    std::string leftStore, rightStore;
                    const std::string& head = left.TextRef(leftStore);
                    const std::string& tail = right.TextRef(rightStore);
                    out.Text.clear();
                    out.Text.append(head).append(tail);
                    out.Number = 0;
                    out.Kind = TValue::vkText;
                    out.Valid = TValue::ValidText;
                    return TOperatorFault::None;
                }
                // The general case, where out may be right, a numeric left, or hold elements. The
                // joined text is complete before Clear, which could otherwise wipe an operand
                // still to be read.
                std::string joined = left.AsString();
                joined += right.AsString();
                out.Clear();
                out.Text = std::move(joined);
                out.Kind = TValue::vkText;
                out.Valid = TValue::ValidText;
                return TOperatorFault::None;
            }
            const double a = left.AsNumber(), b = right.AsNumber();
            return StoreNumber(out, a + b, a, b);
        }
        case '-': {
            const double a = left.AsNumber(), b = right.AsNumber();
            return StoreNumber(out, a - b, a, b);
        }
        case '*': {
            const double a = left.AsNumber(), b = right.AsNumber();
            return StoreNumber(out, a * b, a, b);
        }
        case '/': {
            const double b = right.AsNumber();
            // The divisor is tested before left is converted, so a left text that is no number
            // comes back as it is instead of giving a conversion fault.
            if (b == 0) return Unchanged(left, out);
            const double a = left.AsNumber();
            return StoreNumber(out, a / b, a, b);
        }
        case '\\': {
            const double b = right.AsNumber();
            if (b == 0) return Unchanged(left, out);
            const double a = left.AsNumber();
            // Rounds toward zero: -7 by 2 gives -3.5 and then -3, not -4.
            return StoreNumber(out, std::trunc(a / b), a, b);
        }
        case '%': {
            // Works on 32-bit integers, and the zero test applies to the converted divisor. The
            // remainder takes the sign of the left operand: -7 % 3 is -1.
            const int32_t a = left.AsLow32(), b = right.AsLow32();
            if (b == 0) return TOperatorFault::DivByZero;
            // The one quotient that does not fit leaves no remainder.
            out.SetNumber(b == -1 ? 0 : a % b);
            return TOperatorFault::None;
        }
        case '&': {
            const int32_t a = left.AsLow32(), b = right.AsLow32();
            out.SetNumber(a & b);
            return TOperatorFault::None;
        }
        case '|': {
            const int32_t a = left.AsLow32(), b = right.AsLow32();
            out.SetNumber(a | b);
            return TOperatorFault::None;
        }
        case '^': {
            const int32_t a = left.AsLow32(), b = right.AsLow32();
            out.SetNumber(a ^ b);
            return TOperatorFault::None;
        }
        case 'S':
        case 'R': {
            // Shifting unsigned makes R fill with zero bits, so -1 shifted right by 1 is
            // 2147483647. The count is taken modulo 32, as a shift by the full width is undefined
            // in C++: 33 shifts by 1.
            const uint32_t a = static_cast<uint32_t>(left.AsLow32());
            const uint32_t n = static_cast<uint32_t>(right.AsLow32()) & 31u;
            out.SetNumber(static_cast<int32_t>(code == 'S' ? a << n : a >> n));
            return TOperatorFault::None;
        }
        case '<':
            StoreFlag(out, CompareValues(left, right) < 0);
            return TOperatorFault::None;
        case '>':
            StoreFlag(out, CompareValues(left, right) > 0);
            return TOperatorFault::None;
        case 'L':
            StoreFlag(out, CompareValues(left, right) <= 0);
            return TOperatorFault::None;
        case 'G':
            StoreFlag(out, CompareValues(left, right) >= 0);
            return TOperatorFault::None;
        case 'E':
            StoreFlag(out, CompareValues(left, right) == 0);
            return TOperatorFault::None;
        case 'N':
            StoreFlag(out, CompareValues(left, right) != 0);
            return TOperatorFault::None;
        case 'A': {
            // Both operands are converted before they are combined; there is no short circuit at
            // this level, and the same holds for O and X.
            const bool a = left.AsBoolean(), b = right.AsBoolean();
            StoreFlag(out, a && b);
            return TOperatorFault::None;
        }
        case 'O': {
            const bool a = left.AsBoolean(), b = right.AsBoolean();
            StoreFlag(out, a || b);
            return TOperatorFault::None;
        }
        case 'X': {
            const bool a = left.AsBoolean(), b = right.AsBoolean();
            StoreFlag(out, a != b);
            return TOperatorFault::None;
        }
        default:
            // An unknown code leaves out untouched and still reports no fault.
            return TOperatorFault::None;
    }
}

}  // namespace

const char* OperatorFaultText(TOperatorFault fault) {
    switch (fault) {
        case TOperatorFault::Conversion:
            return "数値型に変換できません";
        case TOperatorFault::DivByZero:
            return "0で除算しました";
        case TOperatorFault::Invalid:
            return "不正な計算が行われました";
        case TOperatorFault::Overflow:
            return "数値が大きすぎてオーバーフローしました";
        default:
            return "";
    }
}

char CompoundOperator(char code) {
    // The returned code is one that ApplyBinaryOperator takes: T gives +, and the backquote gives
    // S.
    switch (code) {
        case 'K': return '*';
        case 'W': return '/';
        case 'J': return '%';
        case 'T': return '+';
        case 'H': return '-';
        case '`': return 'S';
        case '\'': return 'R';
        case 'Z': return '&';
        case 'Q': return '^';
        case 'Y': return '|';
        default: return 0;
    }
}

TOperatorFault ApplyUnaryOperator(char code, TValue& operand, TValue& result) {
    try {
        switch (code) {
            case '!':
                StoreFlag(result, !operand.AsBoolean());
                break;
            case 'M':
                // Subtracting from 0.0 rather than using the minus sign keeps the negation of 0
                // from becoming negative zero.
                result.SetNumber(0.0 - operand.AsNumber());
                break;
            case 'P':
                result.SetNumber(operand.AsNumber());
                break;
            case '~':
                result.SetNumber(~operand.AsLow32());
                break;
            default:
                break;
        }
    } catch (const EExecError&) {
        // The conversion throws before SetNumber or StoreFlag runs, so result still holds its
        // former value.
        return TOperatorFault::Conversion;
    }
    return TOperatorFault::None;
}

TOperatorFault ApplyBinaryOperator(char code, TValue& left, TValue& right, TValue& result) {
    try {
        // Overflow, invalid operations and division by zero come back as return values; only
        // failed conversions arrive as exceptions.
        return Binary(code, left, right, result);
    } catch (const EExecError&) {
        return TOperatorFault::Conversion;
    }
}

bool MacroValuesEqual(TValue& a, TValue& b) { return CompareValues(a, b) == 0; }
