#include "indicators/volume_ratio.h"

#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/kenri_adjust.h"
#include "indicators/bar_price_vectors.h"
#include "indicators/indicator_lanes.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_work_run.h"
#include "state/main_state.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Rights-off step of the volume ratios: tested on bar i itself, whatever the rights-off
// display. True when the bar carries a rights-off date (the window sums start afresh).
bool VrKenri(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t i, int32_t n,
             int32_t base) {
    if (work.Rec[i].KenriDate.Empty()) return false;
    AdjustKabukaForKenri(args.IssueIndex, i, n, work, base, SisuPeriodTable.IdoKind);
    return true;
}

// Bar k's (up volume, volume) pair against the bar before it, as the two ratios weigh the
// up volume: VR counts a rise whole and an unchanged close half (neither: +0), WVR a rise
// + and all others -. The choice is made on lane masks (closes go up and down at random,
// so a branch would often be wrong).
template <bool Wako>
inline TDoublePair UpPair(const TKabukaRec* c, int32_t k) {
    const double v = c[k].Dekidaka;
#if defined(__SSE2__)
    const __m128d volume = _mm_set1_pd(v);
    const __m128d close = _mm_set_sd(c[k].Close), before = _mm_set_sd(c[k - 1].Close);
    const __m128d rise = _mm_cmpgt_sd(close, before);  // lane 1: 0
    if (Wako) {
        // -v flips the sign bit only.
        return reinterpret_cast<TDoublePair>(
            _mm_xor_pd(volume, _mm_andnot_pd(rise, _mm_set_sd(-0.0))));
    }
    const __m128d kept = _mm_or_pd(rise, _mm_castsi128_pd(_mm_set_epi64x(-1, 0)));
    const __m128d level = _mm_cmpeq_sd(close, before);  // lane 1: 0
    const __m128d half = _mm_mul_pd(volume, _mm_set1_pd(0.5));  // v / 2, exactly
    return reinterpret_cast<TDoublePair>(
        _mm_or_pd(_mm_and_pd(volume, kept), _mm_and_pd(half, level)));
#else
    const double close = c[k].Close, before = c[k - 1].Close;
    if (Wako) return TDoublePair{close > before ? v : -v, v};
    return TDoublePair{close > before ? v : close == before ? v / 2.0 : 0.0, v};
#endif
}

#if defined(__SSE2__)
// UpPair of bars k..k + 3 into out[0..3], the four records read with one load each; false
// (nothing written) when one of them carries a rights-off mark. The closes are compared as
// Singles, which orders them as their doubles do.
template <bool Wako>
inline bool UpPairs4(const TKabukaRec* c, int32_t k, TDoublePair* out) {
    if (AnyKenriMark4(c + k)) return false;
    __m128 close, volume;
    LoadBarCloseVolume4(c + k, close, volume);
    // The closes one bar back: bar k - 1's, then those of bars k..k + 2.
    const __m128 before = _mm_move_ss(_mm_shuffle_ps(close, close, _MM_SHUFFLE(2, 1, 0, 0)),
                                      _mm_load_ss(&c[k - 1].Close));
    const __m128 rise = _mm_cmpgt_ps(close, before);
    const __m128 level = _mm_cmpeq_ps(close, before);
    const __m128d v[2] = {_mm_cvtps_pd(volume), _mm_cvtps_pd(_mm_movehl_ps(volume, volume))};
    const __m128d rises[2] = {_mm_castps_pd(_mm_unpacklo_ps(rise, rise)),
                              _mm_castps_pd(_mm_unpackhi_ps(rise, rise))};
    const __m128d levels[2] = {_mm_castps_pd(_mm_unpacklo_ps(level, level)),
                               _mm_castps_pd(_mm_unpackhi_ps(level, level))};
    for (int32_t h = 0; h < 2; ++h) {
        __m128d up;
        if (Wako) {
            up = _mm_xor_pd(v[h], _mm_andnot_pd(rises[h], _mm_set1_pd(-0.0)));
        } else {
            const __m128d half = _mm_mul_pd(v[h], _mm_set1_pd(0.5));
            up = _mm_or_pd(_mm_and_pd(v[h], rises[h]), _mm_and_pd(half, levels[h]));
        }
        out[2 * h] = reinterpret_cast<TDoublePair>(_mm_unpacklo_pd(up, v[h]));
        out[2 * h + 1] = reinterpret_cast<TDoublePair>(_mm_unpackhi_pd(up, v[h]));
    }
    return true;
}
#endif

// SafeRound of a Single to a Single, without branches: the conversion rounds to nearest,
// ties to even, as SafeRound does; 0 at or beyond +-2,147,483,647 and for NaN.
inline float RoundedSingle(float x) {
#if defined(__SSE2__)
    const int32_t r = _mm_cvtsd_si32(_mm_set_sd(x));
    return x > -2147483647.0f && x < 2147483647.0f ? static_cast<float>(r) : 0.0f;
#else
    return static_cast<float>(SafeRound(x));
#endif
}

// The window sums of the (up volume, volume) pairs p[k] of bars i - n + 1..i (from bar 1
// on) for i = from..to, both at once in the two lanes of a pair, over eight stretches side
// by side, each starting from its window summed afresh. Volumes are Singles and halves of
// Singles, so the sums are exact and the order of the additions does not matter.
void PairWindowSums(const TDoublePair* p, int32_t from, int32_t to, int32_t n, TDoublePair* out) {
    constexpr int32_t kLanes = 8;
    const TDoublePair zero = {0.0, 0.0};
    auto slide = [&](int32_t b, int32_t e, TDoublePair sum) {
        for (int32_t i = b; i <= e; ++i) {
            sum += p[i];
            if (i - n >= 1) sum -= p[i - n];
            out[i] = sum;
        }
        return sum;
    };
    auto before = [&](int32_t b) {  // the window ending at bar b - 1
        TDoublePair sum = zero;
        for (int32_t k = std::max(b - n, 1); k < b; ++k) sum += p[k];
        return sum;
    };
    const int32_t len = (to - from + 1) / kLanes;
    if (len < std::max(n, 64)) {
        slide(from, to, before(from));
        return;
    }
    TDoublePair sum[kLanes];
    for (int32_t k = 0; k < kLanes; ++k) {
        const int32_t b = from + k * len;
        sum[k] = slide(b, b + n - 1, before(b));  // windows reaching back to bar 1 here
    }
    for (int32_t t = n; t < len; ++t) {
        for (int32_t k = 0; k < kLanes; ++k) {
            const int32_t i = from + k * len + t;
            sum[k] += p[i];
            sum[k] -= p[i - n];
            out[i] = sum[k];
        }
    }
    slide(from + kLanes * len, to, sum[kLanes - 1]);
}

// The stretches between the rights-off marks of bars from..end: a bar carrying a
// rights-off date rescales the copy first (VrKenri) and the sums start afresh there. Each
// stretch a..b takes the pairs of its bars and of the n bars before its first value
// (pairs[k], found from the copy as it stands after its rescale, the stretch ending
// before the next mark), the window sums of its bars first..b, first = max(a, n)
// (sums[i]), and then store(first, b). Returns whether anything was rescaled.
template <bool Wako, typename Store>
bool VrStretches(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, int32_t from,
                 int32_t end, int32_t base, TDoublePair* pairs, TDoublePair* sums, Store store) {
    const TKabukaRec* const c = work.Rec;
    bool rescaled = false;
    for (int32_t a = from; a <= end;) {
        rescaled |= VrKenri(args, work, a, n, base);
        const int32_t first = std::max(a, n);
        int32_t k = std::max(first - n, 1);  // <= a
        for (; k <= a; ++k) pairs[k] = UpPair<Wako>(c, k);
#if defined(__SSE2__)
        while (k + 3 <= end && UpPairs4<Wako>(c, k, pairs + k)) k += 4;
#endif
        for (; k <= end && c[k].KenriDate.Len == 0; ++k) pairs[k] = UpPair<Wako>(c, k);
        const int32_t b = k - 1;
        if (first <= b) {
            PairWindowSums(pairs, first, b, n, sums);
            store(first, b);
        }
        a = b + 1;
    }
    return rescaled;
}

// A ratio series written bar by bar from its first bar with a value to its last, cleared
// only outside those bars; when the calculation ends early (a fault, or nothing to
// compute) the bars from Next on are cleared, so that the series reads as cleared first.
struct TVrWritten {
    TSisuSeries& Out;
    int32_t Next = 0;  // the first bar not written
    bool Finished = false;

    explicit TVrWritten(TSisuSeries& out) : Out(out) {}
    ~TVrWritten() {
        if (!Finished) std::fill(Out.Value + Next, Out.Value + SisuSeriesLast + 1, 0.0f);
    }
    void ClearOutside(int32_t first, int32_t last) {
        ::ClearOutside(Out.Value, first, last);
        Next = std::min(first, last + 1);
    }
    void Done() { Finished = true; }
};

// Lane 0 of x and of y side by side, and lane 1 of each.
inline TDoublePair Lows(TDoublePair x, TDoublePair y) { return TDoublePair{x[0], y[0]}; }
inline TDoublePair Highs(TDoublePair x, TDoublePair y) { return TDoublePair{x[1], y[1]}; }

// Scratch arrays of pairs for bars 0..MaxBarCount.
TDoublePair* VrScratchPairs(int32_t slot) {
    std::vector<double>& v = SisuScratchDoubles(slot);
    v.resize(2 * (size_t(MaxBarCount) + 1) + 2);
    // Pairs are 16 bytes; the vector's doubles are 8-aligned, so start on a 16-byte line.
    void* base = v.data();
    size_t space = v.size() * sizeof(double);
    return static_cast<TDoublePair*>(std::align(16, 16 * (size_t(MaxBarCount) + 1), base, space));
}

#if defined(__SSE2__)
// The wide forms below take four bars a step where the processor has AVX2, with the same
// operations on each bar as the two-lane forms. Everything wide stays within these
// functions: no wide vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"
#define VR_WIDE __attribute__((target("avx2")))

// The window sums' up volumes and totals and the pairs' volumes of bars i..i + 3, in the
// order i, i + 2, i + 1, i + 3 (unpacking works within each half of the vectors).
struct TVrWideBars {
    __m256d Up, Total, Volume;
};
VR_WIDE inline __m256d LoadTwoPairs(const TDoublePair* p) {
    return _mm256_loadu_pd(reinterpret_cast<const double*>(p));
}
VR_WIDE inline TVrWideBars LoadVrWideBars(const TDoublePair* sums, const TDoublePair* pairs,
                                          int32_t i) {
    const __m256d s0 = LoadTwoPairs(sums + i), s1 = LoadTwoPairs(sums + i + 2);
    return {_mm256_unpacklo_pd(s0, s1), _mm256_unpackhi_pd(s0, s1),
            _mm256_unpackhi_pd(LoadTwoPairs(pairs + i), LoadTwoPairs(pairs + i + 2))};
}
// Four doubles in the order of TVrWideBars rounded to Singles in bar order.
VR_WIDE inline __m128 SinglesInBarOrder(__m256d x) {
    const __m128 f = _mm256_cvtpd_ps(x);
    return _mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 1, 2, 0));
}

// VR's ratios of bars i..b four at a time; returns the first bar not done.
VR_WIDE int32_t VrRatiosWide(const TDoublePair* sums, const TDoublePair* pairs, int32_t i,
                             int32_t b, float* v) {
    const __m256d zero = _mm256_setzero_pd(), hundred = _mm256_set1_pd(100.0);
    for (; i + 3 <= b; i += 4) {
        const TVrWideBars x = LoadVrWideBars(sums, pairs, i);
        const __m256d keep = _mm256_and_pd(
            _mm256_cmp_pd(x.Volume, zero, _CMP_NEQ_UQ),
            _mm256_and_pd(_mm256_cmp_pd(x.Up, zero, _CMP_NEQ_UQ),
                          _mm256_cmp_pd(x.Total, zero, _CMP_NEQ_UQ)));
        const __m256d ratio = _mm256_div_pd(_mm256_mul_pd(hundred, x.Up), x.Total);
        _mm_storeu_ps(v + i, SinglesInBarOrder(_mm256_and_pd(ratio, keep)));
    }
    return i;
}

// WVR's rounded ratios of bars i..b four at a time, up to the first four bars among which
// one with volume has no total; returns the first bar not done.
VR_WIDE int32_t WvrRatiosWide(const TDoublePair* sums, const TDoublePair* pairs, int32_t i,
                              int32_t b, float* v) {
    const __m256d zero = _mm256_setzero_pd(), hundred = _mm256_set1_pd(100.0);
    const __m128 low = _mm_set1_ps(-2147483647.0f), high = _mm_set1_ps(2147483647.0f);
    for (; i + 3 <= b; i += 4) {
        const TVrWideBars x = LoadVrWideBars(sums, pairs, i);
        const __m256d empty = _mm256_and_pd(_mm256_cmp_pd(x.Volume, zero, _CMP_NEQ_UQ),
                                            _mm256_cmp_pd(x.Total, zero, _CMP_EQ_OQ));
        if (_mm256_movemask_pd(empty) != 0) break;
        const __m128 single =
            SinglesInBarOrder(_mm256_div_pd(_mm256_mul_pd(hundred, x.Up), x.Total));
        const __m128 whole = _mm_cvtepi32_ps(_mm_cvtps_epi32(single));
        // A volume is 0 as a double exactly when it is 0 as a Single.
        const __m128 valued = _mm_cmpneq_ps(SinglesInBarOrder(x.Volume), _mm_setzero_ps());
        const __m128 keep = _mm_and_ps(
            valued, _mm_and_ps(_mm_cmpgt_ps(single, low), _mm_cmplt_ps(single, high)));
        _mm_storeu_ps(v + i, _mm_and_ps(whole, keep));
    }
    return i;
}
#endif

}  // namespace

int32_t VrWarmUpBar(const TKabukaRec* c, uint8_t use, int32_t startDno, int32_t n) {
    int64_t s = use == SisuDrawChart ? int64_t(startDno) - n - 10 : 1;
    s = std::max<int64_t>(s, 0);
    int64_t seen = 0;
    for (int64_t j = s + 1; j <= MaxBarCount; ++j) {
        if (c[j].Dekidaka != 0.0f) ++seen;
        if (seen == int64_t(n) + 1) return static_cast<int32_t>(j);
    }
    return -1;
}

bool CalcSisuVR(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, TSisuSeries& out,
                bool* rescaled, TVrForm form) {
    const bool wide = form == TVrForm::Widest && CpuHasAvx2();
    if (rescaled != nullptr) *rescaled = false;
    if (n <= 0 || args.EndDno <= n) {
        out.Clear();
        return false;
    }
    TVrWritten written(out);
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const int32_t j = VrWarmUpBar(work.Rec, args.SisuDrawMode, args.StartDno, n);
    if (j < 0) return false;
    written.ClearOutside(std::max(j + 1, n), end);
    float* const v = out.Value;
    TDoublePair* const pairs = VrScratchPairs(0);
    TDoublePair* const sums = VrScratchPairs(1);
    const bool r = VrStretches<false>(args, work, n, j + 1, end, j + 1, pairs, sums,
                                      [&](int32_t first, int32_t b) {
        // Bars with volume get 100 x up / total, or 0 without up volume or total; the
        // others stay clear (written 0).
        const TDoublePair zero = {0.0, 0.0}, hundred = {100.0, 100.0};
        int32_t i = first;
#if defined(__SSE2__)
        if (wide) i = VrRatiosWide(sums, pairs, i, b, v);
#endif
        for (; i < b; i += 2) {
            const TDoublePair s0 = sums[i], s1 = sums[i + 1];
            const TDoublePair up = Lows(s0, s1), total = Highs(s0, s1);
            const TDoublePair volume = Highs(pairs[i], pairs[i + 1]);
            const TDoublePairMask keep = (volume != zero) & (up != zero) & (total != zero);
            StoreSingles(v + i, keep ? hundred * up / total : zero);
        }
        for (; i <= b; ++i) {
            const double up = sums[i][0], total = sums[i][1];
            const float ratio = static_cast<float>(100.0 * up / total);
            v[i] = pairs[i][1] != 0.0 && up != 0.0 && total != 0.0 ? ratio : 0.0f;
        }
        written.Next = b + 1;
    });
    written.Done();
    if (rescaled != nullptr) *rescaled = r;
    return true;
}

bool CalcSisuWVR(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, TSisuSeries& out,
                 bool* rescaled, TVrForm form) {
    const bool wide = form == TVrForm::Widest && CpuHasAvx2();
    if (rescaled != nullptr) *rescaled = false;
    if (n <= 0 || args.EndDno <= n || n + 1 >= MaxBarCount) {
        out.Clear();
        return false;
    }
    TVrWritten written(out);
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    written.ClearOutside(n + 2, end);
    const int32_t j0 = n + 1;
    float* const v = out.Value;
    TDoublePair* const pairs = VrScratchPairs(0);
    TDoublePair* const sums = VrScratchPairs(1);
    const bool r = VrStretches<true>(args, work, n, n + 2, end, j0 + 1, pairs, sums,
                                     [&](int32_t first, int32_t b) {
        // Bars with volume get the rounded 100 x up / total, the others stay clear (written
        // 0); a bar with volume and no total ends the calculation there, the bars before it
        // keeping their values.
        auto bar = [&](int32_t i) {
            if ((pairs[i][1] != 0.0) & (sums[i][1] == 0.0)) {
                written.Next = i;
                throw EDivByZero();
            }
            const float ratio = RoundedSingle(static_cast<float>(100.0 * sums[i][0] / sums[i][1]));
            v[i] = pairs[i][1] != 0.0 ? ratio : 0.0f;
        };
        int32_t i = first;
#if defined(__SSE2__)
        if (wide) i = WvrRatiosWide(sums, pairs, i, b, v);
        // Four bars at a time: the quotients two by two in double, then rounded to Singles
        // and to whole numbers four at a time as RoundedSingle does (the conversion to an
        // integer rounds to nearest, ties to even; out of range or NaN gives 0).
        const __m128d hundred = _mm_set1_pd(100.0), zero = _mm_setzero_pd();
        const __m128 low = _mm_set1_ps(-2147483647.0f), high = _mm_set1_ps(2147483647.0f);
        for (; i + 3 <= b; i += 4) {
            const __m128d* const s = reinterpret_cast<const __m128d*>(sums + i);
            const __m128d* const p = reinterpret_cast<const __m128d*>(pairs + i);
            __m128 quotient[2];
            __m128d valued[2];
            __m128d stop = zero;
            for (int32_t h = 0; h < 2; ++h) {
                const __m128d up = _mm_unpacklo_pd(s[2 * h], s[2 * h + 1]);
                const __m128d total = _mm_unpackhi_pd(s[2 * h], s[2 * h + 1]);
                valued[h] = _mm_cmpneq_pd(_mm_unpackhi_pd(p[2 * h], p[2 * h + 1]), zero);
                stop = _mm_or_pd(stop, _mm_and_pd(valued[h], _mm_cmpeq_pd(total, zero)));
                quotient[h] = _mm_cvtpd_ps(_mm_div_pd(_mm_mul_pd(hundred, up), total));
            }
            if (_mm_movemask_pd(stop) != 0) break;
            const __m128 single = _mm_movelh_ps(quotient[0], quotient[1]);
            const __m128 whole = _mm_cvtepi32_ps(_mm_cvtps_epi32(single));
            const __m128 keep = _mm_and_ps(
                _mm_shuffle_ps(_mm_castpd_ps(valued[0]), _mm_castpd_ps(valued[1]),
                               _MM_SHUFFLE(2, 0, 2, 0)),
                _mm_and_ps(_mm_cmpgt_ps(single, low), _mm_cmplt_ps(single, high)));
            _mm_storeu_ps(v + i, _mm_and_ps(whole, keep));
        }
#endif
        for (; i <= b; ++i) bar(i);
        written.Next = b + 1;
    });
    written.Done();
    if (rescaled != nullptr) *rescaled = r;
    return true;
}

// ---------------------------------------------------------------------------------------
// Panes

namespace {

constexpr int32_t kVrKind = 3;
constexpr int32_t kWvrKind = 4;

// Row of value v on the reference row r at k pixels per unit, as an unsigned 16-bit row.
int32_t VrRow(int32_t r, float v, float k) {
    const double offset = double(k) * v;
    return SafeRoundWord(static_cast<float>(Settings.ReverseChartFlag ? r + offset : r - offset));
}

// One line's pass: uses 2 and 3 on valued bars, segments inside the shown range.
struct TVrPlot {
    const TSisuPaneArgs& Args;
    TSisuPass Pass;
    int32_t Kind;
    TColor Colour;
    TPoint Prev{0, 0};
    bool HasPrev = false;
    uint8_t Direction = 0;

    TVrPlot(const TSisuPaneArgs& a, int32_t kind, int32_t line, int32_t firstX)
        : Args(a), Pass(a, firstX), Kind(kind), Colour(SisuLineColor(a.PaneNo, line)) {
        Pass.BatchSegments();
    }

    // False when the entry ends (use 3 at its bar).
    bool Plot(int32_t i, float v, int32_t y, const TSisuSeries& s, bool draw) {
        const float sell = SisuSellLevel(Kind);
        const float buy = SisuBuyLevel(Kind);
        if (!Pass.Test(i, v, y, sell, buy, s, Direction)) return false;
        if (Pass.Drawing() && draw && HasPrev) {
            Pass.Segment(Colour, Prev, {Pass.X(), y});
            if (Settings.SisuTenkanFlag) {
                Pass.Flush();
                DrawSisuTenkanMarks(Args.Canvas, i, y, Pass.X(), sell, buy, s, Direction);
            }
        }
        Prev = {Pass.X(), y};
        HasPrev = true;
        return true;
    }
};

template <typename Line>
int32_t RunVolumeRatio(const TSisuPaneArgs& args, const char* periodMessage, const char* prefix,
                       Line line) {
    if (args.Period1 == 0 && args.Period2 == 0 && args.Period3 == 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, periodMessage);
        return 0;
    }
    const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
    TSisuSeries* const series[3] = {args.Series1, args.Series2, args.Series3};
    return RunSisuWork(args, prefix, [&](TSisuWorkRun& run) {
        for (int32_t k = 0; k < 3; ++k) {
            if (periods[k] <= 0) continue;
            // Each line starts from the caller's bars: line() tells whether it rescaled.
            if (line(run, periods[k], k + 1, RequiredSisuSeries(series[k]))) run.Copy.Refresh();
        }
    });
}

}  // namespace

int32_t DispSisuVR(const TSisuPaneArgs& args) {
    const float u = SisuStepPixels * MainState.ScaleX;
    const int32_t r =
        SafeRound(Settings.ReverseChartFlag ? args.PaneY - 3 * u + u : args.PaneY + 3 * u + u);
    const float k = MainState.ScalePen * SisuStepPixels / 12.5f;
    return RunVolumeRatio(
        args, "ボリュームレシオの計算周期の指定がありません。", "ボリュームレシオの計算エラー：",
        [&](TSisuWorkRun& run, int32_t n, int32_t line, TSisuSeries& s) {
            bool rescaled = false;
            if (!CalcSisuVR(args, run.Work, n, s, &rescaled)) return rescaled;
            const TKabukaRec* const c = run.Work.Rec;
            const int32_t j = VrWarmUpBar(c, args.SisuDrawMode, args.StartDno, n);
            const int32_t d = SisuDotWidth();
            TVrPlot plot(args, kVrKind, line, SisuPassFirstX(MainState.SisuRect.Left + d));
            int32_t y = 0;
            for (int32_t i = j + 1; i <= args.EndDno; ++i) {
                if (i >= n && c[i].Dekidaka != 0.0f) {
                    const float v = s.Value[i];
                    if (v != 0.0f) y = VrRow(r, v, k);
                    const bool shown =
                        int64_t(Settings.RangeStartDno) + n + 3 < i && i <= Settings.RangeEndDno;
                    if (!plot.Plot(i, v, y, s, shown)) {
                        run.Result |= plot.Pass.Result;
                        ClearSisuSeriesAfter(s, i);
                        return rescaled;  // this line ends at its tested bar
                    }
                }
                plot.Pass.Advance(i);
            }
            run.Result |= plot.Pass.Result;
            return rescaled;
        });
}

int32_t DispSisuWVR(const TSisuPaneArgs& args) {
    const float k = MainState.ScalePen * SisuStepPixels / 25.0f / 2.0f;
    return RunVolumeRatio(
        args, "ﾜｺｰﾎﾞﾘｭｰﾑﾚｼｵの計算周期の指定がありません。", "ワコーボリュームレシオの計算エラー：",
        [&](TSisuWorkRun& run, int32_t n, int32_t line, TSisuSeries& s) {
            bool rescaled = false;
            if (!CalcSisuWVR(args, run.Work, n, s, &rescaled)) return rescaled;
            const TKabukaRec* const c = run.Work.Rec;
            const int32_t j0 = n + 1;
            const int32_t b = args.StartDno > j0 ? args.StartDno : j0;
            const int32_t d = SisuDotWidth();
            const int32_t left = MainState.SisuRect.Left;
            TVrPlot plot(args, kWvrKind, line,
                         SisuPassFirstX(args.StartDno > j0 ? left + d
                                                           : left + (j0 - args.StartDno + 2) * d));
            int32_t y = 0;
            for (int32_t i = n + 2; i <= args.EndDno; ++i) {
                const bool valued = c[i].Dekidaka != 0.0f;
                if (valued) y = VrRow(args.PaneY, s.Value[i], k);
                const bool shown = b < i && i <= Settings.RangeEndDno && plot.Prev.Y != 0 &&
                                   plot.Pass.X() > d && valued;
                if (!plot.Plot(i, s.Value[i], y, s, shown)) {
                    run.Result |= plot.Pass.Result;
                    ClearSisuSeriesAfter(s, i);
                    return rescaled;  // this line ends at its tested bar
                }
                plot.Pass.Advance(i);
            }
            run.Result |= plot.Pass.Result;
            return rescaled;
        });
}
