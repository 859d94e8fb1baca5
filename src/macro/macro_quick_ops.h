#pragma once
// The number operations of the compiled forms (expression statements and compiled calls):
// what the operators do to two plain numbers, and where they would report a fault
// instead, which the compiled forms leave to the token steps.
#include <cmath>

// As the operators store a computed number: false where they would report a fault (a new
// NaN or infinity), leaving that to the token steps.
inline bool QuickStored(double result, double a, double b, double& out) {
    if (!std::isfinite(result)) {
        if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) return false;
        if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) return false;
    }
    out = result + 0.0;  // no negative zero
    return true;
}

inline double QuickFlag(bool flag) { return flag ? 1 : 0; }

// The number comparison of the operators: NaN compares equal to everything.
inline int QuickCompare(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

inline bool IsQuickBinary(char code) {
    switch (code) {
        case '+': case '-': case '*': case '/': case '\\':
        case '<': case '>': case 'L': case 'G': case 'E': case 'N':
            return true;
        default:
            return false;
    }
}

// a op b for two numbers; false where the token steps must do it (a fault, or a division
// by zero, which leaves the left value as it is, cached text and all).
inline bool QuickBinary(char code, double a, double b, double& out) {
    switch (code) {
        case '+': return QuickStored(a + b, a, b, out);
        case '-': return QuickStored(a - b, a, b, out);
        case '*': return QuickStored(a * b, a, b, out);
        case '/': return b != 0 && QuickStored(a / b, a, b, out);
        case '\\': return b != 0 && QuickStored(std::trunc(a / b), a, b, out);
        case '<': out = QuickFlag(QuickCompare(a, b) < 0); return true;
        case '>': out = QuickFlag(QuickCompare(a, b) > 0); return true;
        case 'L': out = QuickFlag(QuickCompare(a, b) <= 0); return true;
        case 'G': out = QuickFlag(QuickCompare(a, b) >= 0); return true;
        case 'E': out = QuickFlag(QuickCompare(a, b) == 0); return true;
        case 'N': out = QuickFlag(QuickCompare(a, b) != 0); return true;
        default: return false;
    }
}

// The unary operators ('M' minus, 'P' plus, '!' not) on a number.
inline double QuickUnary(char code, double x) {
    return code == 'M' ? 0.0 - x : (code == 'P' ? x : QuickFlag(x == 0));
}
