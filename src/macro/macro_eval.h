#pragma once
// The operators of the macro language applied to values: arithmetic, text concatenation,
// comparisons with their text-or-number rule, bitwise and logical operators. The
// operands are only read (number and text caches aside); the result goes to a value of the
// caller's, so a variable operand is never changed.
#include <cstdint>

#include "macro/macro_value.h"

// What can go wrong while applying an operator; the executor reports it at the
// operator's token.
enum class TOperatorFault : uint8_t {
    None,
    Conversion,  // a text that is no number, or a number too large for an integer
    DivByZero,
    Invalid,     // an invalid floating-point operation
    Overflow,
};

// "数値型に変換できません", "0で除算しました" ...; empty for None.
const char* OperatorFaultText(TOperatorFault fault);

// ! M P ~ (not, negation, plus, bitwise complement).
inline bool IsUnaryOperator(char code) { return code == '!' || code == 'M' || code == 'P' || code == '~'; }
// + - * / % \ & | ^ S R < > L G E N A O X.
inline bool IsBinaryOperator(char code) {
    switch (code) {
        case '+': case '-': case '*': case '/': case '%': case '\\': case '&': case '|': case '^':
        case 'S': case 'R': case '<': case '>': case 'L': case 'G': case 'E': case 'N': case 'A':
        case 'O': case 'X':
            return true;
        default:
            return false;
    }
}
// The binary operator of a compound assignment (K *=, W /=, J %=, T +=, H -=, ` <<=,
// ' >>=, Z &=, Q ^=, Y |=), or 0 when code is none.
char CompoundOperator(char code);

// result := op operand; result may be the operand itself.
TOperatorFault ApplyUnaryOperator(char code, TValue& operand, TValue& result);
// result := left op right; result may be left itself, and is never a variable (it is not
// told of the assignment). With "/" and div a right operand of 0
// the result is left as it is.
TOperatorFault ApplyBinaryOperator(char code, TValue& left, TValue& right, TValue& result);

// The equality of "=": texts compared byte-wise when either is a text, else numbers.
bool MacroValuesEqual(TValue& a, TValue& b);
