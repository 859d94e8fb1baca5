/*
 * Turns the numbered elements of macro arrays into statistics and hands each one out by name as a
 * handler. The one-array statistics are plain functions that OneArray wraps; those with more
 * arguments have handlers of their own. They are stacked: StdEV calls Var, Var calls DevSQ, DevSQ
 * calls Mean and Mean calls Sum, so a change low down alters the results and error texts of the
 * ones above. Terms are computed in long double, but the one-array functions and Covar collect
 * them in a double, which rounds at each addition. No state is kept between calls.
 */
#include "macro/extlib/statistics_builtins.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

namespace {

using Real = long double;

// Rank counters are kept for element positions up to this one.
constexpr int64_t MaxRankPosition = 12000;

// Each step checks its own data first, so the first failing step of a composition gives
// the message a macro sees.
[[noreturn]] void RaiseTooFew(const char* name) { RaiseExecError(nullptr, std::string(name) + ":配列の中身がゼロのようです。"); }
[[noreturn]] void RaiseCountsDiffer() { RaiseExecError(nullptr, "stVar:配列１，２のデータ数が一致しません。"); }

int32_t Count(TVariable& a) { return a.ArrayCount(); }

// An empty array gives 0 here, not an error; the functions that divide by the count test for it
// themselves.
double Sum(TVariable& a) {
    double sum = 0;
    for (int32_t i = 0; i < Count(a); ++i) sum += static_cast<Real>(ElementNumber(a, i));
    return sum;
}

double Mean(TVariable& a) {
    if (Count(a) == 0) RaiseTooFew("stMean");
    return static_cast<double>(Sum(a) / static_cast<Real>(Count(a)));
}

double DevSQ(TVariable& a) {
    if (Count(a) == 0) RaiseTooFew("stDevSQ");
    const Real mean = Mean(a);
    double sum = 0;
    for (int32_t i = 0; i < Count(a); ++i) {
        const Real d = ElementNumber(a, i) - mean;
        sum += d * d;
    }
    return sum;
}

// The sample variance divides by n - 1, so a single element has to be refused before the division.
// For 1, 2, 3, 4 it is 5 / 3, about 1.67.
double Var(TVariable& a) {
    if (Count(a) <= 1) RaiseTooFew("stVar");
    return static_cast<double>(DevSQ(a) / static_cast<Real>(Count(a) - 1));
}

// The population variance divides by n: 5 / 4 = 1.25 for 1, 2, 3, 4. A single element is refused
// here as well.
double VarP(TVariable& a) {
    if (Count(a) <= 1) RaiseTooFew("stVarP");
    return static_cast<double>(DevSQ(a) / static_cast<Real>(Count(a)));
}

// An empty array is reported under this function's name; a single element passes this test and is
// reported by Var under stVar.
double StdEV(TVariable& a) {
    if (Count(a) == 0) RaiseTooFew("stStdEV");
    return static_cast<double>(std::sqrt(static_cast<Real>(Var(a))));
}

double StdEVP(TVariable& a) {
    if (Count(a) == 0) RaiseTooFew("stStdEVP");
    return static_cast<double>(std::sqrt(static_cast<Real>(VarP(a))));
}

// The counts are compared before the loop because it reads b with a's index. For 1, 2, 3 and 2, 4,
// 6 the products of the deviations are 2, 0, 2, and 4 / (3 - 1) = 2.
double Covar(TVariable& a, TVariable& b) {
    if (Count(a) <= 1) RaiseTooFew("stCovar");
    if (Count(a) != Count(b)) RaiseCountsDiffer();
    const Real meanA = Mean(a);
    const Real meanB = Mean(b);
    double sum = 0;
    for (int32_t i = 0; i < Count(a); ++i) sum += (ElementNumber(a, i) - meanA) * (ElementNumber(b, i) - meanB);
    return static_cast<double>(sum / static_cast<Real>(Count(a) - 1));
}

// Sum of the k-th powers of the standardised elements.
Real StandardisedPowerSum(TVariable& a, int power, const char* name) {
    // Mean and StdEV do the count checks here: an empty array fails as stMean, a single element as
    // stVar.
    const Real mean = Mean(a);
    const Real s = StdEV(a);
    double sum = 0;
    for (int32_t i = 0; i < Count(a); ++i) {
        // Equal elements make s 0, so the division goes through CheckedQuotient, under the name of
        // the calling statistic.
        const Real z = CheckedQuotient(ElementNumber(a, i) - mean, s, name);
        sum += power == 3 ? z * z * z : z * z * z * z;
    }
    return sum;
}

// One array in, one number out.
template <double (*F)(TVariable& a)>
void OneArray(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("V", true);
    result->SetNumber(F(*BuiltinArg(args, 0)));
}

double ZeroExist(TVariable& a) {
    for (int32_t i = 0; i < Count(a); ++i)
        if (ElementNumber(a, i) == 0) return 1;
    return 0;
}

// The geometric mean is taken through logarithms, because the product of many elements could
// overflow. For 2 and 8 the logarithms add up to about 2.77, half of that is 1.39, and its
// exponential is 4. A zero element returns 0 beforehand, since its logarithm would be minus
// infinity.
double KikaMean(TVariable& a) {
    if (Count(a) == 0) RaiseTooFew("stKikaMean");
    if (ZeroExist(a) != 0) return 0;
    double sum = 0;
    for (int32_t i = 0; i < Count(a); ++i) sum += std::log(static_cast<Real>(ElementNumber(a, i)));
    return CheckedResult(std::exp(static_cast<Real>(sum) / Count(a)), "stKikaMean");
}

// The mean absolute distance from the mean: for 1, 2, 3, 4 it is (1.5 + 0.5 + 0.5 + 1.5) / 4 = 1.
double AveDev(TVariable& a) {
    if (Count(a) == 0) RaiseTooFew("stAveDev");
    const Real mean = Mean(a);
    double sum = 0;
    for (int32_t i = 0; i < Count(a); ++i) sum += std::fabs(ElementNumber(a, i) - mean);
    return static_cast<double>(sum / static_cast<Real>(Count(a)));
}

double Skew(TVariable& a) {
    const Real sum = StandardisedPowerSum(a, 3, "stSkew");
    // n is a long double so that the products below are not formed in 32-bit integers. Two
    // elements make n - 2 zero, which CheckedQuotient receives as the divisor.
    const Real n = Count(a);
    return CheckedResult(CheckedQuotient(n, (n - 1) * (n - 2), "stSkew") * sum, "stSkew");
}

double Kurt(TVariable& a) {
    const Real sum = StandardisedPowerSum(a, 4, "stKurt");
    const Real n = Count(a);
    // Two or three elements make this divisor zero. For 1, 2, 3, 4 the scale is 20 / 6, the power
    // sum 3.69 and the shift 27 / 2, which gives 12.3 - 13.5 = -1.2.
    const Real scale = CheckedQuotient(n * (n + 1), (n - 1) * (n - 2) * (n - 3), "stKurt");
    const Real shift = CheckedQuotient(3 * (n - 1) * (n - 1), (n - 2) * (n - 3), "stKurt");
    return CheckedResult(scale * sum - shift, "stKurt");
}

void BuiltinStCovar(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VV", true);
    result->SetNumber(Covar(*BuiltinArg(args, 0), *BuiltinArg(args, 1)));
}

void BuiltinStCorrel(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VV", true);
    TVariable& a = *BuiltinArg(args, 0);
    TVariable& b = *BuiltinArg(args, 1);
    // Tested here so that an empty array is reported as stCorrel; Covar then refuses single
    // elements and unequal counts before Var sees either array.
    if (Count(a) == 0) RaiseTooFew("stCorrel");
    const Real covariance = Covar(a, b);
    const Real deviations = std::sqrt(static_cast<Real>(Var(a))) * std::sqrt(static_cast<Real>(Var(b)));
    result->SetNumber(CheckedResult(CheckedQuotient(covariance, deviations, "stCorrel"), "stCorrel"));
}

// Ascending ranks 1..m of elements first..last, ties ranked by position.
std::vector<float> Ranks(TVariable& a, int64_t first, int64_t last) {
    // The values are copied out once because the loops below compare every pair, so the work grows
    // with the square of the count.
    std::vector<Real> values;
    for (int64_t i = first; i <= last; ++i) values.push_back(ElementNumberMade(a, i));
    std::vector<float> ranks(values.size(), 0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = 0; j <= i; ++j) {
            // Each pair gives one point, to the later element if it is greater, otherwise to the
            // earlier one. An element paired with itself takes the second branch, which makes the
            // lowest rank 1. Thus 30, 10, 20 get 3, 1, 2, and of two equal values the earlier gets
            // the higher rank.
            if (values[i] > values[j])
                ranks[i] += 1;
            else
                ranks[j] += 1;
        }
    return ranks;
}

// Spearman's rank correlation of a and b over elements first..last (all without them).
void BuiltinStRCI(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VV**", true);
    TVariable& a = *BuiltinArg(args, 0);
    TVariable& b = *BuiltinArg(args, 1);
    if (Count(a) == 0) RaiseTooFew("stRCI");
    if (Count(a) != Count(b)) RaiseCountsDiffer();
    const int64_t given = BuiltinArgCount(args);
    if (given == 3) RaiseExecError(nullptr, "stRCI:DataNoの指定は２つ必要です。");
    int64_t first = given >= 4 ? ExtIntArg(args, 2) : 0;
    int64_t last = given >= 4 ? ExtIntArg(args, 3) : 0;
    if (given >= 4 && last < first) RaiseExecError(nullptr, "stRCI:引数4は引数3より大きい必要があります。");
    // A bound below 1 selects the whole array from element 0, so an explicit range cannot start at
    // element 0. The order test above comes first: 5 and 0 is an error, 0 and 5 means all
    // elements.
    if (first < 1 || last < 1) {
        first = 0;
        last = Count(a) - 1;
    }
    if (last > MaxRankPosition) RaiseMacroRangeError("stRCI");
    const std::vector<float> ranksA = Ranks(a, first, last);
    const std::vector<float> ranksB = Ranks(b, first, last);
    Real d = 0;
    for (size_t i = 0; i < ranksA.size(); ++i) {
        const Real diff = static_cast<Real>(ranksA[i]) - ranksB[i];
        d += diff * diff;
    }
    // m (m² - 1) in 64 bits: 32 would overflow from 1,291 elements on.
    const int64_t m = last - first + 1;
    // Ranks 1, 2, 3 against 1, 3, 2 give d = 2 and a denominator of 3 * 8 = 24, so the result is 1
    // - 12 / 24 = 0.5. A single element makes the denominator 0.
    const int64_t denominator = m * (m * m - 1);
    result->SetNumber(CheckedResult(1 - CheckedQuotient(6 * d, static_cast<Real>(denominator), "stRCI"), "stRCI"));
}

// The least-squares line over elements first..last: its value at last, and at last + 1
// into a fourth argument. An arithmetic fault gives 0.
void BuiltinStLineST(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VNN*", true);
    TVariable& a = *BuiltinArg(args, 0);
    const int64_t first = ExtIntArg(args, 1);
    const int64_t last = ExtIntArg(args, 2);
    if (Count(a) == 0 || first <= 0 || last <= 0 || last < first)
        RaiseExecError(nullptr, "stLineST:引数の要素、数値が不正です。");
    // Sums for the normal equations, with the element number itself as x. Elements 1 to 3 holding
    // 2, 4, 6 give sx 6, sxx 14, sy 12 and sxy 28, hence d = 6, intercept 0 and slope 2: the
    // result is 6 and the next value 8.
    Real sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (int64_t k = first; k <= last; ++k) {
        // k² was a 32-bit integer: beyond it the line fails.
        if (k > 46340) {
            result->SetNumber(0);
            return;
        }
        const Real y = ElementNumberMade(a, k);
        sx += k;
        sxx += k * k;
        sy += y;
        sxy += k * y;
    }
    const Real m = static_cast<Real>(last - first + 1);
    const Real d = sxx * m - sx * sx;
    const Real c = d != 0 ? (sxx * sy - sx * sxy) / d : 0;
    const Real s = d != 0 ? (sxy * m - sy * sx) / d : 0;
    const double value = static_cast<double>(c + s * last);
    const double next = static_cast<double>(c + s * (last + 1));
    // A range of one element has d = 0 and ends here. Both values are tested before either is
    // stored, so a failed fit leaves the fourth argument unchanged.
    if (d == 0 || !std::isfinite(value) || !std::isfinite(next)) {
        result->SetNumber(0);
        return;
    }
    if (ExtHasArg(args, 3))
        if (TVariable* target = BuiltinArg(args, 3)) target->SetNumber(next);
    result->SetNumber(value);
}

// The population standard deviation of the closes of bars d1..d2 (with one argument, from
// the current bar to it).
void BuiltinHyojunHensa(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("N", true);
    int64_t d1 = ExtIntArg(args, 0);
    int64_t d2 = ExtHasArg(args, 1) ? ExtIntArg(args, 1) : 0;
    // Without a usable second number the first one becomes the end and the current bar the start:
    // at bar 80, an argument of 100 covers bars 80 to 100. An argument before the current bar then
    // fails the order test below.
    if (d1 > 0 && d2 < 1) {
        d2 = d1;
        d1 = GetMacroDno(sender);
    }
    if (d1 <= 0 || d2 <= 0 || d2 < d1)
        RaiseExecError(nullptr, "HyojunHensa関数の引数がが不正です(ゼロ or マイナス or Dno1>Dno2)。");
    // Single-precision sums of prices in the thousands cancel to noise or below zero.
    Real sum = 0;
    Real squares = 0;
    for (int64_t k = d1; k <= d2; ++k) {
        const Real close = MacroBar(k, "HyojunHensa").Close;
        sum += close;
        squares += close * close;
    }
    const Real n = static_cast<Real>(d2 - d1 + 1);
    const Real mean = sum / n;
    // Mean of the squares less the square of the mean: closes 10, 12, 14 give 146.67 - 144 = 2.67
    // and a result of about 1.63. Rounding can leave a tiny negative value for equal closes, which
    // the next line turns into 0.
    const Real variance = squares / n - mean * mean;
    result->SetNumber(variance > 0 ? static_cast<double>(std::sqrt(variance)) : 0.0);
}

// stKikaMean and stGeoMean share one function, so errors under either name read stKikaMean.
const TChartBuiltin StatisticsBuiltins[] = {
    {"stSum", OneArray<Sum>},
    {"stMean", OneArray<Mean>},
    {"stZeroExist", OneArray<ZeroExist>},
    {"stKikaMean", OneArray<KikaMean>},
    {"stGeoMean", OneArray<KikaMean>},
    {"HyojunHensa", BuiltinHyojunHensa},
    {"stStdEV", OneArray<StdEV>},
    {"stStdEVP", OneArray<StdEVP>},
    {"stAveDev", OneArray<AveDev>},
    {"stDevSQ", OneArray<DevSQ>},
    {"stVar", OneArray<Var>},
    {"stVarP", OneArray<VarP>},
    {"stCovar", BuiltinStCovar},
    {"stCorrel", BuiltinStCorrel},
    {"stRCI", BuiltinStRCI},
    {"stSkew", OneArray<Skew>},
    {"stKurt", OneArray<Kurt>},
    {"stLineST", BuiltinStLineST},
};

}  // namespace

TBuiltinHandler FindStatisticsBuiltin(const std::string& name) {
    return FindChartBuiltin(StatisticsBuiltins, name);
}
