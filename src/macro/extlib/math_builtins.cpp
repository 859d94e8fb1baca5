/*
 * Computes the macro language's elementary functions, folds over argument lists, random numbers
 * and the Fibonacci series. Functions of one number are plain Real functions wrapped by the Unary
 * template, which fetches the argument and passes the result through CheckedResult. Folds share
 * one template in the same way. The random functions share a single engine, so randomize affects
 * each later draw by any macro.
 */
#include "macro/extlib/math_builtins.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

namespace {

using Real = long double;

// One number in, one number out.
template <Real (*F)(Real x, TArgs* args)>
void Unary(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    const Real x = ExtNumberArg(args, 0);
    result->SetNumber(CheckedResult(F(x, args), args->FunctionName.c_str()));
}

Real Abs(Real x, TArgs*) { return std::fabs(x); }
Real Cos(Real x, TArgs*) { return std::cos(x); }
Real Sin(Real x, TArgs*) { return std::sin(x); }
Real Tan(Real x, TArgs*) { return std::tan(x); }
Real Exp(Real x, TArgs*) { return std::exp(x); }
// Keeps the sign of x: -2.75 gives -0.75.
Real Frac(Real x, TArgs*) { return x - std::trunc(x); }
Real ArcTan(Real x, TArgs*) { return std::atan(x); }
Real DegToRad(Real x, TArgs*) { return x * 0.017453292519943295769L; }
// Negative numbers and NaN fail the test and give 0 instead of an error.
Real Sqrt(Real x, TArgs*) { return x > 0 ? std::sqrt(x) : 0; }
// Zero has its own message. A negative x makes the logarithm NaN, which is left to CheckedResult
// in Unary.
Real Ln(Real x, TArgs*) {
    if (x == 0) RaiseExecError(nullptr, "Ln関数の引数がゼロです。");
    return std::log(x);
}
Real Log(Real x, TArgs*) {
    if (x == 0) RaiseExecError(nullptr, "Log関数の引数がゼロです。");
    return std::log10(x);
}

void BuiltinSqr(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    const Real x = ExtNumberArg(args, 0);
    // The test is made after narrowing to double, so a square that fits Real but not double, such
    // as that of 1e200, also gives 0.
    const double y = static_cast<double>(x * x);
    // Any fault of the square gives 0.
    result->SetNumber(std::isfinite(y) ? y : 0.0);
}

void BuiltinPower(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("NN", true);
    const Real x = ExtNumberArg(args, 0);
    const Real y = ExtNumberArg(args, 1);
    result->SetNumber(CheckedResult(std::pow(x, y), "power"));
}

void BuiltinArcTan2(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("NN", true);
    // The first argument is y and the second x, as in std::atan2.
    const Real y = ExtNumberArg(args, 0);
    const Real x = ExtNumberArg(args, 1);
    result->SetNumber(CheckedResult(std::atan2(y, x), "arctan2"));
}

// A root from logarithms, then one Newton step towards the exact root.
void BuiltinNthRoot(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("NN", true);
    const Real x = ExtNumberArg(args, 0);
    const Real n = ExtNumberArg(args, 1);
    // Written as a negation so that NaN is turned away along with zero and negative numbers.
    if (!(n > 0)) RaiseExecError(nullptr, "NthRoot関数の第2引数がゼロです。");
    if (x <= 0) RaiseInvalidOperation("NthRoot");
    const Real y = std::exp(std::log(x) / n);
    const Real k = std::nearbyint(n);
    Real p = 1;
    // Builds p = y^(k-1) for the Newton step ((n-1) * y + x / p) / n and stops early once p is no
    // longer finite. For x = 27 and n = 3, y is about 3 and p about 9, giving (6 + 3) / 3 = 3.
    for (Real i = 1; i < k && std::isfinite(p); ++i) p *= y;
    if (k < 2) p = 1;
    result->SetNumber(CheckedResult(((n - 1) * y + CheckedQuotient(x, p, "NthRoot")) / n, "NthRoot"));
}

enum class TFold { Max, Min, Sum, Average };

// The fold starts from the first argument, not from 0, so the maximum of -3 and -5 is -3. Average
// is a sum divided at the end: 1, 2 and 6 give 9 / 3 = 3.
template <TFold Fold>
void FoldNumbers(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N*", true);
    const int64_t count = BuiltinArgCount(args);
    Real acc = ExtNumberArg(args, 0);
    for (int64_t i = 1; i < count; ++i) {
        const Real x = ExtNumberArg(args, i);
        if (Fold == TFold::Max) {
            if (x > acc) acc = x;
        } else if (Fold == TFold::Min) {
            if (x < acc) acc = x;
        } else {
            acc += x;
        }
    }
    if (Fold == TFold::Average) acc /= static_cast<Real>(count);
    result->SetNumber(CheckedResult(acc, args->FunctionName.c_str()));
}

// Created at the first draw or reseed and seeded from the low 32 bits of the clock count.
std::mt19937& RandomEngine() {
    static std::mt19937 engine(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return engine;
}

void BuiltinRandom(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("i", true);
    if (!ExtHasArg(args, 0)) {
        // 53 random bits: 0 <= r < 1.
        const uint32_t high = RandomEngine()() >> 5;
        // 27 high bits and 26 low bits are joined as high * 2^26 + low and divided by 2^53. The
        // draws are separate statements so that their order is fixed and a given seed repeats the
        // same numbers.
        const uint32_t low = RandomEngine()() >> 6;
        result->SetNumber((high * 67108864.0 + low) / 9007199254740992.0);
        return;
    }
    const int32_t n = ExtIntArg(args, 0);
    // An empty range gives 0.
    if (n <= 0) {
        result->SetNumber(0);
        return;
    }
    // Both bounds are included, so random(6) gives 0 to 5.
    std::uniform_int_distribution<int32_t> range(0, n - 1);
    result->SetNumber(range(RandomEngine()));
}

// A given number makes the draws that follow repeatable; without one the clock seeds the engine
// afresh.
void BuiltinRandomize(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("i", true);
    if (ExtHasArg(args, 0))
        RandomEngine().seed(static_cast<uint32_t>(ExtIntArg(args, 0)));
    else
        RandomEngine().seed(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

// 1, 1, 2, 3, 5, ... below the limit into elements 0, 1, 2, ... of the first argument.
void BuiltinFibonacci(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    const double limit = ExtNumberArg(args, 1);
    TVariable* array = BuiltinArg(args, 0);
    int64_t previous = 0;
    int64_t current = 1;
    int32_t written = 0;
    // A limit of 10 writes 1, 1, 2, 3, 5, 8. Terms are held in 64 bits, so the first one beyond 32
    // bits is still exact when it is tested; elements written before that error stay.
    while (current < limit && array) {
        // The series is kept in 32-bit integers.
        if (current > INT32_MAX) RaiseIntegerOverflow("fibonacci");
        if (TVariable* element = array->ElementAt(written)) element->SetNumber(static_cast<double>(current));
        ++written;
        const int64_t next = previous + current;
        previous = current;
        current = next;
    }
    // The answer is the index of the last element, 5 for a limit of 10, and -1 when nothing was
    // written.
    result->SetNumber(written - 1);
}

const TChartBuiltin MathBuiltins[] = {
    {"abs", Unary<Abs>},
    {"cos", Unary<Cos>},
    {"exp", Unary<Exp>},
    {"frac", Unary<Frac>},
    {"ln", Unary<Ln>},
    {"log", Unary<Log>},
    {"max", FoldNumbers<TFold::Max>},
    {"min", FoldNumbers<TFold::Min>},
    {"average", FoldNumbers<TFold::Average>},
    {"sum", FoldNumbers<TFold::Sum>},
    {"power", BuiltinPower},
    {"NthRoot", BuiltinNthRoot},
    {"random", BuiltinRandom},
    {"sin", Unary<Sin>},
    {"randomize", BuiltinRandomize},
    {"sqrt", Unary<Sqrt>},
    {"sqr", BuiltinSqr},
    {"tan", Unary<Tan>},
    {"arctan", Unary<ArcTan>},
    {"arctan2", BuiltinArcTan2},
    {"degtorad", Unary<DegToRad>},
    {"fibonacci", BuiltinFibonacci},
};

}  // namespace

TBuiltinHandler FindMathBuiltin(const std::string& name) { return FindChartBuiltin(MathBuiltins, name); }
