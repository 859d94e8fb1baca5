/*
 * Computes the averages, extremes, ranges and bands that the trading systems ask for, straight
 * from the bar block and without any state of its own. The windowed functions check that their
 * bars exist before they read any, several of them through Fits, and take prices through Field or
 * from the record itself. A window that is refused gives 0, which a caller cannot tell from a
 * computed 0.
 */
#include "signals/bar_series.h"

#include "core/rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// The window i-n+1..i has to start at bar 1 or later, so bar 0 is not read: i = 5 fits n = 5 (bars
// 1..5) but not n = 6.
bool Fits(int32_t i, int32_t n) { return n >= 1 && i >= 2 && i <= MaxBarCount && i - n + 1 >= 1; }

double Field(const TKabukaDataBlock& bars, int32_t field, int32_t j) {
    const TKabukaRec& r = bars.Rec[j];
    switch (field) {
        case bfOpen: return r.Open;
        case bfHigh: return r.High;
        case bfLow: return r.Low;
        default: return r.Close;
    }
}

}  // namespace

bool CrossUp(const TSisuSeries& a, const TSisuSeries& b, int32_t i) {
    if (i <= 1 || i > SisuSeriesLast) return false;
    return a.Value[i - 1] < b.Value[i - 1] && a.Value[i] > b.Value[i];
}

double AvgOfField(const TKabukaDataBlock& bars, int32_t field, int32_t i, int32_t n) {
    if (!Fits(i, n)) return 0;
    double sum = 0;
    for (int32_t j = i - n + 1; j <= i; ++j) sum += Field(bars, field, j);
    return sum / n;
}

double EmaOfField(const TKabukaDataBlock& bars, int32_t field, int32_t i, int32_t n) {
    // The 64-bit arithmetic keeps 2n from overflowing. With n = 3 the first end bar accepted is 7:
    // bars 2..4 give the seed and bars 5..7 are smoothed with alpha 0.5.
    if (n <= 0 || i > MaxBarCount || static_cast<int64_t>(i) - 2 * static_cast<int64_t>(n) < 1) return 0;
    double sum = 0;
    for (int32_t j = i - 2 * n + 1; j <= i - n; ++j) sum += Field(bars, field, j);
    double e = sum / n;
    const double alpha = 2.0 / (n + 1.0);
    for (int32_t j = i - n + 1; j <= i; ++j) e += (Field(bars, field, j) - e) * alpha;
    return e;
}

double StdDevClose(const TKabukaDataBlock& bars, int32_t i, int32_t n) {
    if (!Fits(i, n)) return 0;
    double sum = 0, squares = 0;
    for (int32_t j = i - n + 1; j <= i; ++j) {
        const double x = bars.Rec[j].Close;
        sum += x;
        squares += x * x;
    }
    const double mean = sum / n;
    // For nearly equal closes rounding can push the difference slightly below 0; the clamp keeps
    // sqrt from returning NaN.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

double HighestOfField(const TKabukaDataBlock& bars, int32_t field, int32_t i, int32_t n) {
    if (!Fits(i, n)) return 0;
    double v = 0;
    for (int32_t j = i - n + 1; j <= i; ++j) v = std::max(v, Field(bars, field, j));
    return v;
}

double LowestOfField(const TKabukaDataBlock& bars, int32_t field, int32_t i, int32_t n) {
    if (!Fits(i, n)) return 0;
    double v = 2147483648.0;
    for (int32_t j = i - n + 1; j <= i; ++j) {
        const double x = Field(bars, field, j);
        // Zero prices are passed over, or one empty bar would become the low.
        if (x > 0 && x < v) v = x;
    }
    return v;
}

int32_t ChoppinessAt(const TKabukaDataBlock& bars, int32_t i, int32_t n) {
    // n = 1 would compare with bar i + 1, which the second test refuses.
    if (!Fits(i, n) || i - n + 2 > i) return 0;
    const double hh = HighestOfField(bars, bfHigh, i, n), ll = LowestOfField(bars, bfLow, i, n);
    if (hh == 0 || ll == 0 || hh == ll) return 0;
    return RoundHalfAway(std::fabs(bars.Rec[i].Close - bars.Rec[i - n + 2].Close) / (hh - ll) * 100.0);
}

double RangeAt(const TKabukaDataBlock& bars, int32_t i, int32_t back) {
    const int32_t j = i - back;
    if (i < 2 || i > MaxBarCount || back < 0 || j < 1) return 0;
    return static_cast<double>(bars.Rec[j].High) - bars.Rec[j].Low;
}

double TrueRangeAt(const TKabukaDataBlock& bars, int32_t i, int32_t back) {
    const int32_t j = i - back;
    if (i < 2 || i > MaxBarCount || back < 0 || j < 2) return 0;
    const TKabukaRec& r = bars.Rec[j];
    const double prev = bars.Rec[j - 1].Close;
    // High - prev needs no fabs: when it is negative, the low lies at least as far below prev and
    // its distance wins.
    return std::max({static_cast<double>(r.High) - r.Low, r.High - prev, std::fabs(r.Low - prev)});
}

double AvgTrueRange(const TKabukaDataBlock& bars, int32_t i, int32_t n) {
    if (!Fits(i, n)) return 0;
    double sum = 0;
    // A window that reaches bar 1 adds 0 for it, since no close precedes it, and the sum is still
    // divided by n.
    for (int32_t k = 0; k < n; ++k) sum += TrueRangeAt(bars, i, k);
    return sum / n;
}

TBollingerBands CalcBollingerBands(const TKabukaDataBlock& bars, int32_t i, int32_t n, double k1, double k2, double k3) {
    TBollingerBands b;
    if (n < 2 || i < n + 1 || i > MaxBarCount) return b;
    double sum = 0, squares = 0;
    for (int32_t j = i - n + 1; j <= i; ++j) {
        const double x = bars.Rec[j].Close;
        sum += x;
        squares += x * x;
    }
    // Sample variance in one pass: closes 1 and 3 give (2 * 10 - 4 * 4) / (2 * 1) = 2.
    const double var = (n * squares - sum * sum) / (static_cast<double>(n) * (n - 1));
    const double s = var > 0 ? std::sqrt(var) : 0;
    b.Mid = sum / n;
    b.Up1 = b.Mid + k1 * s;
    b.Up2 = b.Mid + k2 * s;
    b.Up3 = b.Mid + k3 * s;
    b.Dn1 = b.Mid - k1 * s;
    b.Dn2 = b.Mid - k2 * s;
    b.Dn3 = b.Mid - k3 * s;
    return b;
}
