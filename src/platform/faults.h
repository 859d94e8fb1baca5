#pragma once
// Fault classes of the system and checked arithmetic that raises them where the
// original integer and float arithmetic trapped. Catch sites turn a fault into its
// message text with FaultText / CurrentFaultText.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

enum class TFaultClass { DivByZero, InOut, Range, IntOverflow, Conversion, Other };

class EQuelbaFault : public std::runtime_error {
public:
    EQuelbaFault(TFaultClass faultClass, const std::string& what)
        : std::runtime_error(what), FaultClass(faultClass) {}
    const TFaultClass FaultClass;
};

class EDivByZero : public EQuelbaFault {
public:
    explicit EDivByZero(const std::string& what = "division by zero")
        : EQuelbaFault(TFaultClass::DivByZero, what) {}
};
class EInOutError : public EQuelbaFault {
public:
    explicit EInOutError(const std::string& what = "file input/output error")
        : EQuelbaFault(TFaultClass::InOut, what) {}
};
class ERangeError : public EQuelbaFault {
public:
    explicit ERangeError(const std::string& what = "range check error")
        : EQuelbaFault(TFaultClass::Range, what) {}
};
class EIntOverflow : public EQuelbaFault {
public:
    explicit EIntOverflow(const std::string& what = "integer overflow")
        : EQuelbaFault(TFaultClass::IntOverflow, what) {}
};
class EConvertError : public EQuelbaFault {
public:
    explicit EConvertError(const std::string& what = "conversion error")
        : EQuelbaFault(TFaultClass::Conversion, what) {}
};

// The message text of a fault class ("0で除算エラー", "範囲エラー" ...), CP932.
const char* FaultText(TFaultClass faultClass);
// Classifies any exception (ours, std::bad_alloc, std::out_of_range ...).
TFaultClass FaultClassOf(std::exception_ptr error);
// For use inside a catch block: the text of the exception being handled.
const char* CurrentFaultText();

// Checked 32-bit integer arithmetic: overflow raises EIntOverflow, division by zero EDivByZero.
int32_t CheckedAdd(int32_t a, int32_t b);
int32_t CheckedSub(int32_t a, int32_t b);
int32_t CheckedMul(int32_t a, int32_t b);
int32_t CheckedDiv(int32_t a, int32_t b);
int32_t CheckedMod(int32_t a, int32_t b);
int64_t CheckedAdd64(int64_t a, int64_t b);
int64_t CheckedMul64(int64_t a, int64_t b);
// Float division that traps on a zero divisor, as the original's float unit did.
double CheckedFloatDiv(double a, double b);
// Converts a value to 32 bits, raising EIntOverflow when it does not fit.
int32_t CheckedNarrow(int64_t value);

// An index that came from data: returns it when lo <= index <= hi, else raises ERangeError.
inline int64_t CheckedIndex(int64_t index, int64_t lo, int64_t hi) {
    if (index < lo || index > hi) throw ERangeError();
    return index;
}

// Runs f; any exception ends it silently with what was done so far. For steps whose
// failure must not stop the routine that runs them.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

// Runs f; one of the program's faults ends it silently, anything else passes on.
template <class F>
void GuardedFaults(F&& f) {
    try {
        f();
    } catch (const EQuelbaFault&) {
    }
}
