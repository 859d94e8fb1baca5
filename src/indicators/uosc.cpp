#include "indicators/uosc.h"

#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/small_math.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_scale_labels.h"
#include "indicators/uosc_pressure.h"
#include "platform/cpu_features.h"
#include "state/main_state.h"
#include "platform/faults.h"
#include "data/loaded_bar_count.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t Weights[3] = {4, 2, 1};

typedef double TPair __attribute__((vector_size(16)));
typedef long long TMask __attribute__((vector_size(16)));

inline TPair LoadPair(const double* p) {
    TPair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// BP and TR of every bar side by side (Bt[2k] and Bt[2k + 1]), kept so that each bar's are
// worked out once (and again after a rights-off has rescaled the bars before it); the
// three window sums step both with one pair operation.
struct TPressureRange {
    double Bt[2 * (MaxBarCount + 1)];
    double Bp(int32_t k) const { return Bt[2 * k]; }
    double Tr(int32_t k) const { return Bt[2 * k + 1]; }
    // Returns the largest size of the values filled.
    double Fill(const TKabukaRec* r, int32_t from, int32_t to) {
        return FillPressureRange(r, std::max(from, 1), to, Bt);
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

// Whether running sums of the values v[0..count) (and onwards from the sums given) come
// out exact in double precision, and so equal to the extended ones, in any order: every
// value is a whole multiple of one power of two q and below 2^36 q, so that no sum of up
// to 2^15 of them reaches 2^53 q. The values are differences of Singles: they pass unless
// the prices span a range far beyond any issue's. largest is the values' largest size, as
// FillPressureRange gives it (NaN passed over; the wholeness test below fails NaN).
bool SumsExactInDouble(const double* v, int32_t count, double largest, const double b[3],
                       const double t[3]) {
    double m = largest;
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
    int32_t k = 0;
    for (; k + 2 <= count; k += 2) {
        const TPair x = LoadPair(v + k) * scale2;
        kept &= (x + shift2) - shift2 == x;
    }
    bool whole = kept[0] != 0 && kept[1] != 0;
    for (; k < count; ++k) {
        const double x = v[k] * scale;
        whole &= (x + Shift) - Shift == x;
    }
    for (int32_t j = 0; j < 3; ++j) {
        const double x = b[j] * scale;
        const double y = t[j] * scale;
        whole &= ((x + Shift) - Shift == x) & ((y + Shift) - Shift == y);
    }
    return whole;
}

// Exact double sums of a run of open bars, whose values are taken together: Sums[m][c] is
// the pair (BP sum, TR sum) of window m at the c-th bar.
struct TUoscPending {
    static constexpr int32_t Size = 512;
    int32_t Bar[Size];
    double Sums[3][Size + 3][2];  // spare places: the last bars of a four run in all lanes
};

typedef double TQuad __attribute__((vector_size(32)));
typedef long long TQuadMask __attribute__((vector_size(32)));

// The helpers are always inlined and nothing here is called from outside: no wide vector
// crosses a call, so the note on their passing is of no concern.
#pragma GCC diagnostic ignored "-Wpsabi"
#define UOSC_INLINE __attribute__((always_inline)) inline

UOSC_INLINE TQuad LoadQuad(const double* p) {
    TQuad v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

UOSC_INLINE TQuad Abs(TQuad x) {
    const long long n = 0x7FFFFFFFFFFFFFFFLL;
    const TQuadMask noSign = {n, n, n, n};
    return reinterpret_cast<TQuad>(reinterpret_cast<TQuadMask>(x) & noSign);
}

// The whole number of (4 b0 / t0 + 2 b1 / t1 + b2 / t2) / 7 x 100 for each pending bar,
// four bars at a time, with one division: the products of three factors, their sum and
// the quotient are within 16 units of the last place of the terms' size, so where the
// value lies farther than that from a half, the extended form rounds to the same whole
// number. Elsewhere (and where a range is not positive) the extended form is taken from
// the same sums. Each lane rounds as the scalar operations do, whatever the vector width
// the processor runs them in.
UOSC_INLINE void UoscValues(TUoscPending& pend, int32_t count, float* out) {
    for (int32_t k = count; k % 4 != 0; ++k)
        for (int32_t m = 0; m < 3; ++m) std::memcpy(pend.Sums[m][k], pend.Sums[m][count - 1], 16);
    constexpr double Scale = 100.0 / 7.0;
    constexpr double Guard = Scale * 32.0 / 9007199254740992.0;  // 32 x 2^-53
    // Adding 1.5 x 2^52 to a value below 2^51 in size leaves no fraction bits: the sum is
    // rounded to a whole number, ties to even, and subtracting gives it back exactly.
    constexpr double Shift = 6755399441055744.0;
    const TQuad scale = {Scale, Scale, Scale, Scale};
    const TQuad guard = {Guard, Guard, Guard, Guard};
    const TQuad shift = {Shift, Shift, Shift, Shift};
    const TQuad half = {0.5, 0.5, 0.5, 0.5};
    const TQuad limit = {1.0e12, 1.0e12, 1.0e12, 1.0e12};
    const TQuad zero = {0.0, 0.0, 0.0, 0.0};
    // The sums are laid out in (BP, TR) pairs; taking them apart leaves the lanes holding
    // the bars j, j + 2, j + 1 and j + 3.
    constexpr int32_t LaneBar[4] = {0, 2, 1, 3};
    for (int32_t j = 0; j < count; j += 4) {
        TQuad b[3], t[3];
        for (int32_t m = 0; m < 3; ++m) {
            const TQuad x = LoadQuad(pend.Sums[m][j]);
            const TQuad y = LoadQuad(pend.Sums[m][j + 2]);
            b[m] = __builtin_shuffle(x, y, TQuadMask{0, 4, 2, 6});
            t[m] = __builtin_shuffle(x, y, TQuadMask{1, 5, 3, 7});
        }
        const TQuad t12 = t[1] * t[2];
        const TQuad p0 = (b[0] + b[0]) * (t12 + t12);  // 4 b0 t1 t2: the doublings are exact
        const TQuad p1 = (b[1] + b[1]) * (t[0] * t[2]);
        const TQuad p2 = b[2] * (t[0] * t[1]);
        const TQuad d = t[0] * t12;
        const TQuad v = (p0 + p1 + p2) / d * scale;
        const TQuad n = (v + shift) - shift;  // |v| < 1e12 is required below
        const TQuadMask sure = ((half - Abs(v - n)) * d > guard * (Abs(p0) + Abs(p1) + Abs(p2))) &
                               (Abs(v) < limit) & (t[0] != zero) & (t[1] > zero) & (t[2] > zero);
        for (int32_t l = 0; l < 4; ++l) {
            const int32_t c = j + LaneBar[l];
            if (c >= count) continue;
            const int32_t i = pend.Bar[c];
            if (sure[l] != 0) {
                out[i] = static_cast<float>(n[l]);
                continue;
            }
            const long double lb[3] = {b[0][l], b[1][l], b[2][l]};
            const long double lt[3] = {t[0][l], t[1][l], t[2][l]};
            out[i] = UoscValue(lb, lt);
        }
    }
}

#undef UOSC_INLINE

// The same operations four lanes wide where the processor has them, else two.
__attribute__((target("avx2"))) void UoscValuesWide(TUoscPending& pend, int32_t count, float* out) {
    UoscValues(pend, count, out);
}

void UoscValuesNarrow(TUoscPending& pend, int32_t count, float* out) {
    UoscValues(pend, count, out);
}

// Values of the count pending bars.
void FlushUosc(TUoscPending& pend, int32_t count, float* out) {
    if (count == 0) return;
    if (CpuHasAvx2())
        UoscValuesWide(pend, count, out);
    else
        UoscValuesNarrow(pend, count, out);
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
    for (k = 1; k <= LoadedBarCount() && k <= MaxBarCount && counted < p3 + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p3 + 1) return 0;

    const int32_t f = p[2] + 1;
    const int32_t last = std::min(range.LastBar, MaxBarCount);
    static const std::unique_ptr<TPressureRange> cache(new TPressureRange());
    TPressureRange& pr = *cache;
    const double largest = pr.Fill(r, 2, std::max(last, f));
    long double b[3] = {};
    long double t[3] = {};
    for (int32_t m = 0; m < 3; ++m)
        for (k = f - p[m] + 1; k <= f; ++k) {
            b[m] += pr.Bp(k);
            t[m] += pr.Tr(k);
        }
    long double sum = 0;
    for (int32_t m = 0; m < 3; ++m) {
        // A flat window has no range: the division fails as the float unit's would.
        if (t[m] == 0) throw EQuelbaFault(TFaultClass::Other, "zero true range");
        sum += Weights[m] * b[m] / t[m];
    }
    series[f] = Whole(sum / 7 * 100);

    // The sums run in double precision while that is exact (see SumsExactInDouble), else
    // in extended precision; both give the same sums. Each window's BP and TR sums step as
    // one pair; the values of the bars summed so are taken together (FlushUosc).
    double bd[3], td[3];
    bool quick = true;
    for (int32_t m = 0; m < 3; ++m) {
        bd[m] = static_cast<double>(b[m]);
        td[m] = static_cast<double>(t[m]);
        quick = quick && static_cast<long double>(bd[m]) == b[m] &&
                static_cast<long double>(td[m]) == t[m];
    }
    const int32_t filled = 2 * (std::max(last, f) - 1);  // values of bars 2..
    quick = quick && SumsExactInDouble(pr.Bt + 4, filled, largest, bd, td);
    static const std::unique_ptr<TUoscPending> pending(new TUoscPending());
    TUoscPending& pend = *pending;
    // The count stays in a local: the stores into the arrays could otherwise change it.
    int32_t count = 0;
    TPair s0 = {bd[0], td[0]}, s1 = {bd[1], td[1]}, s2 = {bd[2], td[2]};
    const double* const bt = pr.Bt;
    // How far back in bt each window's leaving bar lies; in locals of their own so that
    // they stay in registers.
    const int32_t reach0 = 2 * p[0], reach1 = 2 * p[1], reach2 = 2 * p[2];
    for (int32_t i = f + 1; i <= last; ++i) {
        if (r[i].Open == 0.0f) continue;
        if (SisuKenriMarkBefore(range.Work, i)) {
            // The values so far are in place should the step fail.
            FlushUosc(pend, count, series.Value);
            count = 0;
            if (ApplySisuKenri(range.IssueIndex, i, p[2], range.Work, f + 1)) {
                const double refilled = pr.Fill(r, 2, last);
                const double now[2][3] = {{s0[0], s1[0], s2[0]}, {s0[1], s1[1], s2[1]}};
                if (quick &&
                    !SumsExactInDouble(bt + 4, 2 * (last - 1), refilled, now[0], now[1])) {
                    quick = false;
                    for (int32_t m = 0; m < 3; ++m) {
                        b[m] = now[0][m];
                        t[m] = now[1][m];
                    }
                }
            }
        }
        if (quick) {
            // Exact, so the step may be added as one difference: one addition per bar on
            // each sum's chain. The bars that follow with an open and no rights-off mark
            // before them step in the same tight loop.
            for (;;) {
                const double* const at = bt + 2 * i;
                const TPair in = LoadPair(at);
                s0 += in - LoadPair(at - reach0);
                s1 += in - LoadPair(at - reach1);
                s2 += in - LoadPair(at - reach2);
                pend.Bar[count] = i;
                std::memcpy(pend.Sums[0][count], &s0, sizeof s0);
                std::memcpy(pend.Sums[1][count], &s1, sizeof s1);
                std::memcpy(pend.Sums[2][count], &s2, sizeof s2);
                if (++count == TUoscPending::Size) {
                    FlushUosc(pend, count, series.Value);
                    count = 0;
                }
                if (i == last || r[i + 1].Open == 0.0f || !r[i].KenriDate.Empty()) break;
                ++i;
            }
            continue;
        }
        for (int32_t m = 0; m < 3; ++m) {
            b[m] += pr.Bp(i);
            t[m] += pr.Tr(i);
            b[m] -= pr.Bp(i - p[m]);
            t[m] -= pr.Tr(i - p[m]);
        }
        series.Value[i] = UoscValue(b, t);
    }
    FlushUosc(pend, count, series.Value);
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
