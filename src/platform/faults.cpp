/*
 * Turns integer overflow and division by zero into thrown faults, and maps exceptions back to a
 * fault class and then to a message. A catch site gets the text from CurrentFaultText, which hands
 * the exception being handled to FaultClassOf and the resulting class to FaultText.
 */
#include "platform/faults.h"

#include <ios>
#include <limits>
#include <new>

const char* FaultText(TFaultClass faultClass) {
    switch (faultClass) {
    case TFaultClass::DivByZero: return "0で除算エラー";
    case TFaultClass::InOut: return "ファイル入出力エラー";
    case TFaultClass::Range: return "範囲エラー";
    case TFaultClass::IntOverflow: return "整数オーバーフロー";
    case TFaultClass::Conversion:
    case TFaultClass::Other: break;
    }
    return "その外エラー";
}

// Rethrows the exception so that the catch clauses can sort it by type; a null pointer or an
// unlisted type such as std::bad_alloc gives Other.
TFaultClass FaultClassOf(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const EQuelbaFault& fault) {
        return fault.FaultClass;
    } catch (const std::out_of_range&) {
        return TFaultClass::Range;
    } catch (const std::overflow_error&) {
        return TFaultClass::IntOverflow;
    } catch (const std::ios_base::failure&) {
        return TFaultClass::InOut;
    } catch (...) {
    }
    return TFaultClass::Other;
}

const char* CurrentFaultText() {
    return FaultText(FaultClassOf(std::current_exception()));
}

int32_t CheckedAdd(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}

int32_t CheckedSub(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}

int32_t CheckedMul(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}

int32_t CheckedDiv(int32_t a, int32_t b) {
    if (b == 0) throw EDivByZero();
    // The quotient would be 2147483648, one above the int32_t maximum, and the plain division is
    // undefined.
    if (a == std::numeric_limits<int32_t>::min() && b == -1) throw EIntOverflow();
    return a / b;
}

int32_t CheckedMod(int32_t a, int32_t b) {
    if (b == 0) throw EDivByZero();
    // A remainder by -1 is 0 for every a; answering here keeps the undefined INT32_MIN % -1 from
    // being evaluated.
    if (b == -1) return 0;
    return a % b;
}

int64_t CheckedAdd64(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}

int64_t CheckedMul64(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}

double CheckedFloatDiv(double a, double b) {
    // Also true for -0.0; a NaN divisor passes and gives NaN.
    if (b == 0.0) throw EDivByZero();
    return a / b;
}

int32_t CheckedNarrow(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EIntOverflow();
    return static_cast<int32_t>(value);
}
