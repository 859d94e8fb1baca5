#include "indicators/uosc.h"

#include "chart/chart_globals.h"
#include "core/rounding.h"
#include "core/settings_record.h"
#include "core/small_math.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_scale_labels.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t Weights[3] = {4, 2, 1};

// Buying pressure and true range of bar k against the close before it. Both are
// differences of Singles, exact in double precision. The true high and low are
// MaxFloat3(high, close, 0) and MinPositive3(low, close, 1e10) written out here so that
// the bar loop has no calls.
inline void PressureAndRange(const TKabukaRec* r, int32_t k, double& bp, double& tr) {
    const float prevClose = r[k - 1].Close;
    const float high = r[k].High >= prevClose ? r[k].High : prevClose;
    const float th = 0.0f >= high ? 0.0f : high;
    const float low = r[k].Low > 0 && r[k].Low <= prevClose ? r[k].Low : prevClose;
    const float tl = low > 0 && low >= 10000000000.0f ? 10000000000.0f : low;
    bp = static_cast<double>(r[k].Close) - tl;
    tr = static_cast<double>(th) - tl;
}

// BP and TR of every bar, kept so that each bar's are worked out once (and again after a
// rights-off has rescaled the bars before it).
struct TPressureRange {
    double Bp[MaxBarCount + 1];
    double Tr[MaxBarCount + 1];
    void Fill(const TKabukaRec* r, int32_t from, int32_t to) {
        for (int32_t k = std::max(from, 1); k <= to; ++k) PressureAndRange(r, k, Bp[k], Tr[k]);
    }
};

float Whole(long double v) {
    return static_cast<float>(RoundHalfEven(v));
}

// The value of a bar from its running sums, in extended precision.
float UoscValue(const long double b[3], const long double t[3]) {
    const long double a1 = t[0] != 0 ? 4 * b[0] / t[0] : 0;
    const long double a2 = t[1] > 0 ? 2 * b[1] / t[1] : 0;
    const long double a3 = t[2] > 0 ? b[2] / t[2] : 0;
    return Whole((a1 + a2 + a3) / 7 * 100);
}

// Whether running sums of the values from..to (and onwards from the sums given) come out
// exact in double precision, and so equal to the extended ones, in any order: every value
// is a whole multiple of one power of two q and below 2^36 q, so that no sum of up to
// 2^15 of them reaches 2^53 q. The values are differences of Singles: they pass unless
// the prices span a range far beyond any issue's.
typedef double TPair __attribute__((vector_size(16)));
typedef long long TMask __attribute__((vector_size(16)));

inline TPair LoadPair(const double* p) {
    TPair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool SumsExactInDouble(const double* bp, const double* tr, int32_t from, int32_t to,
                       const double b[3], const double t[3]) {
    // The largest size, two at a time in four lanes (a comparison with NaN keeps the
    // old size; the wholeness test below fails NaN).
    TPair hi[2] = {};
    int32_t k = from;
    for (; k + 1 <= to; k += 2) {
        const TPair x = LoadPair(bp + k);
        const TPair y = LoadPair(tr + k);
        const TPair ax = x > -x ? x : -x;
        const TPair ay = y > -y ? y : -y;
        hi[0] = ax > hi[0] ? ax : hi[0];
        hi[1] = ay > hi[1] ? ay : hi[1];
    }
    double m = 0.0;
    for (int32_t h = 0; h < 2; ++h)
        for (int32_t l = 0; l < 2; ++l) m = hi[h][l] > m ? hi[h][l] : m;
    for (; k <= to; ++k) {
        m = std::fabs(bp[k]) > m ? std::fabs(bp[k]) : m;
        m = std::fabs(tr[k]) > m ? std::fabs(tr[k]) : m;
    }
    for (int32_t j = 0; j < 3; ++j) {
        m = std::fabs(b[j]) > m ? std::fabs(b[j]) : m;
        m = std::fabs(t[j]) > m ? std::fabs(t[j]) : m;
    }
    if (m == 0.0) return true;
    if (!(m < 1.0e300)) return false;
    int e = 0;
    std::frexp(m, &e);  // m < 2^e
    if (e < -900) return false;
    const double scale = std::ldexp(1.0, 36 - e);
    // A scaled value below 2^36 is whole when rounding it to a whole number keeps it (NaN
    // never does): 1.5 x 2^52 added leaves no fraction bits.
    constexpr double Shift = 6755399441055744.0;
    const TPair scale2 = {scale, scale};
    const TPair shift2 = {Shift, Shift};
    TMask kept = {-1, -1};  // all bits set in a lane while every value so far was whole
    k = from;
    for (; k + 1 <= to; k += 2) {
        const TPair x = LoadPair(bp + k) * scale2;
        const TPair y = LoadPair(tr + k) * scale2;
        kept &= ((x + shift2) - shift2 == x) & ((y + shift2) - shift2 == y);
    }
    bool whole = kept[0] != 0 && kept[1] != 0;
    for (; k <= to; ++k) {
        const double x = bp[k] * scale;
        const double y = tr[k] * scale;
        whole &= ((x + Shift) - Shift == x) & ((y + Shift) - Shift == y);
    }
    for (int32_t j = 0; j < 3; ++j) {
        const double x = b[j] * scale;
        const double y = t[j] * scale;
        whole &= ((x + Shift) - Shift == x) & ((y + Shift) - Shift == y);
    }
    return whole;
}

// The whole number of (4 b0 / t0 + 2 b1 / t1 + b2 / t2) / 7 x 100 from exact double sums
// with all three ranges positive, with one division: the products and the quotient are
// within 16 units of the last place of the terms' size, so where the value lies farther
// than that from a half, the extended form rounds to the same whole number. Returns false
// (leaving out alone) where it does not.
inline bool QuickUoscValue(double b0, double b1, double b2, double t0, double t1, double t2,
                           float& out) {
    const double p0 = 4.0 * b0 * t1 * t2;
    const double p1 = 2.0 * b1 * t0 * t2;
    const double p2 = b2 * t0 * t1;
    const double d = t0 * t1 * t2;
    constexpr double Scale = 100.0 / 7.0;
    constexpr double Guard = Scale * 32.0 / 9007199254740992.0;  // 32 x 2^-53
    const double v = (p0 + p1 + p2) / d * Scale;
    const double n = RoundHalfEven(v);
    const double half = 0.5 - std::fabs(v - n);
    const bool sure = half * d > Guard * (std::fabs(p0) + std::fabs(p1) + std::fabs(p2)) &&
                      std::fabs(v) < 1.0e12;
    if (sure) out = static_cast<float>(n);
    return sure;
}

}  // namespace

int32_t CalcSisuUOSC(const TSisuCalcRange& range, int32_t n, TSisuSeries& series) {
    series.Clear();
    const int64_t p3 = 4 * static_cast<int64_t>(n);
    if (n <= 0 || p3 + 1 > MaxBarCount) return 0;
    const int32_t p[3] = {n, 2 * n, static_cast<int32_t>(p3)};
    const TKabukaRec* r = range.Work.Rec;

    // Enough closes from a little before the range on?
    int64_t counted = 0;
    int32_t k = static_cast<int32_t>(
                    std::max<int64_t>(static_cast<int64_t>(range.StartDno) - p[2] - 10, 0)) +
                1;
    for (; k < MaxBarCount && counted < p3 + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p3 + 1) return 0;
    // ... and from bar 1 on within the loaded bars.
    counted = 0;
    for (k = 1; k <= KabukaCount && k <= MaxBarCount && counted < p3 + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p3 + 1) return 0;

    const int32_t f = p[2] + 1;
    const int32_t last = std::min(range.LastBar, MaxBarCount);
    static const std::unique_ptr<TPressureRange> cache(new TPressureRange());
    TPressureRange& pr = *cache;
    pr.Fill(r, 2, std::max(last, f));
    long double b[3] = {};
    long double t[3] = {};
    for (int32_t m = 0; m < 3; ++m)
        for (k = f - p[m] + 1; k <= f; ++k) {
            b[m] += pr.Bp[k];
            t[m] += pr.Tr[k];
        }
    long double sum = 0;
    for (int32_t m = 0; m < 3; ++m) {
        // A flat window has no range: the division fails as the float unit's would.
        if (t[m] == 0) throw EQuelbaFault(TFaultClass::Other, "zero true range");
        sum += Weights[m] * b[m] / t[m];
    }
    series[f] = Whole(sum / 7 * 100);

    // The sums run in double precision while that is exact (see SumsExactInDouble), else
    // in extended precision; both give the same sums. They are held in named locals so
    // that they stay in registers.
    double bd[3], td[3];
    bool quick = true;
    for (int32_t m = 0; m < 3; ++m) {
        bd[m] = static_cast<double>(b[m]);
        td[m] = static_cast<double>(t[m]);
        quick = quick && static_cast<long double>(bd[m]) == b[m] &&
                static_cast<long double>(td[m]) == t[m];
    }
    quick = quick && SumsExactInDouble(pr.Bp, pr.Tr, 2, std::max(last, f), bd, td);
    double b0 = bd[0], b1 = bd[1], b2 = bd[2], t0 = td[0], t1 = td[1], t2 = td[2];
    const double* const bp = pr.Bp;
    const double* const tr = pr.Tr;
    for (int32_t i = f + 1; i <= last; ++i) {
        if (r[i].Open == 0.0f) continue;
        if (SisuKenriMarkBefore(range.Work, i) &&
            ApplySisuKenri(range.IssueIndex, i, p[2], range.Work, f + 1)) {
            pr.Fill(r, 2, last);
            const double now[2][3] = {{b0, b1, b2}, {t0, t1, t2}};
            if (quick && !SumsExactInDouble(bp, tr, 2, last, now[0], now[1])) {
                quick = false;
                for (int32_t m = 0; m < 3; ++m) {
                    b[m] = now[0][m];
                    t[m] = now[1][m];
                }
            }
        }
        if (quick) {
            // Exact, so the step may be added as one difference: one addition per bar on
            // each sum's chain.
            b0 += bp[i] - bp[i - p[0]];
            t0 += tr[i] - tr[i - p[0]];
            b1 += bp[i] - bp[i - p[1]];
            t1 += tr[i] - tr[i - p[1]];
            b2 += bp[i] - bp[i - p[2]];
            t2 += tr[i] - tr[i - p[2]];
            if (t0 != 0 && t1 > 0 && t2 > 0 && QuickUoscValue(b0, b1, b2, t0, t1, t2, series.Value[i]))
                continue;
            // Near a half, or a range of 0: the extended form from the same sums.
            const long double lb[3] = {b0, b1, b2};
            const long double lt[3] = {t0, t1, t2};
            series.Value[i] = UoscValue(lb, lt);
            continue;
        }
        for (int32_t m = 0; m < 3; ++m) {
            b[m] += pr.Bp[i];
            t[m] += pr.Tr[i];
            b[m] -= pr.Bp[i - p[m]];
            t[m] -= pr.Tr[i - p[m]];
        }
        series.Value[i] = UoscValue(b, t);
    }
    return f;
}

namespace {

constexpr int32_t kUoscKind = 16;

// Highest and lowest non-zero value of the shown bars past the first 30, rounded into a
// scale; the span (0 when there is none).
float ShownSpan(const TSisuPaneArgs& args, const TSisuSeries& s) {
    float max = -2147483648.0f;
    float min = 2147483648.0f;
    const int32_t last = std::min(args.EndDno, MaxBarCount);
    for (int32_t i = std::max(args.StartDno, 0); i <= last; ++i) {
        if (static_cast<int64_t>(i) <= static_cast<int64_t>(Settings.RangeStartDno) + 30) continue;
        const float v = s.Value[i];
        if (v > max) max = v;
        if (v != 0.0f && v < min) min = v;
    }
    float middle = 0.0f;
    float span = 0.0f;
    std::string top, bottom, mid;
    // A range that no shown value reached has no scale (the starting values would be
    // rounded into one).
    if (max == -2147483648.0f) return 0.0f;
    MakeScaleLabels(0, max, min, 1.0f, middle, top, bottom, mid, span);
    return span;
}

}  // namespace

int32_t DispSisuUOSC(const TSisuPaneArgs& args) {
    static const TSisuEntryTexts texts = {"OSCの計算周期の指定がありません。",
                                          "ＯＳＣの計算エラー："};
    return RunSisuEntry(SisuFirstPeriodOnly(args), texts, [&](TSisuPaneContext& ctx) {
        TSisuSeries& s = RequiredSisuSeries(args.Series1);
        const int32_t n = args.Period1;
        const TSisuCalcRange range = SisuCalcRange(ctx, SisuTestedBarHasOpen(ctx));
        const int32_t f = CalcSisuUOSC(range, n, s);
        if (f == 0) return;

        const float span = ShownSpan(args, s);
        float k = 0.0f;
        if (args.SisuDrawMode == SisuDrawChart && span != 0.0f)
            k = 2.0f * MainState.ScalePen * SisuStepPixels / span;

        const int32_t level = SisuKindInfo(kUoscKind).LevelIndex;
        const float sell = Settings.SisuMarkPara1[level];
        const float buy = Settings.SisuMarkPara2[level];
        const TColor color = SisuLineColor(args.PaneNo, 1);
        TSisuPass pass(args, SisuPassFirstX(CheckedAdd(MainState.SisuRect.Left, SisuDotWidth())));
        // Without a span (too few shown bars, or no values) there is no scale: no line.
        TCanvas* const canvas = ctx.Drawing() && span != 0.0f ? args.Canvas : nullptr;
        if (canvas != nullptr) {
            canvas->Pen.Width = SisuLineWidth(args.PaneNo);
            canvas->Pen.Style = psSolid;
        }
        uint8_t direction = 0;
        TPoint prev{0, 0};
        for (int32_t i = f + 1; i <= range.LastBar; ++i) {
            if (ctx.Work.Rec[i].Open == 0.0f) continue;
            const float v = s.Value[i];
            const int32_t y = SisuValueToY(ctx.BaseY, v, k);
            const bool goOn = pass.Test(i, v, y, sell, buy, s, direction);
            if (canvas != nullptr && static_cast<int64_t>(Settings.RangeStartDno) + 6 < i &&
                i <= Settings.RangeEndDno && prev.X > 0) {
                // The oscillator keeps its colour when printed.
                canvas->Pen.Color = color;
                canvas->MoveTo(prev.X, prev.Y);
                canvas->LineTo(pass.X(), y);
                if (Settings.SisuTenkanFlag)
                    DrawSisuTenkanMarks(canvas, i, y, pass.X(), sell, buy, s, direction);
            }
            // The calculation and the drawing run each add their share.
            AddSisuSum(kUoscKind, args.SisuDrawMode, i, 2.0f * (s.Value[i] - 50.0f));
            AddSisuSum(kUoscKind, args.SisuDrawMode, i, 2.0f * (s.Value[i] - 50.0f));
            prev = TPoint{pass.X(), y};
            pass.Advance(i);
            if (!goOn) break;
        }
        ctx.Result = pass.Result;
    });
}
