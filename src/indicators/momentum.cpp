#include "indicators/momentum.h"

#include "data/chart_globals.h"
#include "indicators/sisu_scale.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "indicators/bar_price_vectors.h"
#include "indicators/indicator_lanes.h"
#include "indicators/segment_layers.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_work_run.h"
#include "state/main_state.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"
#include "data/loaded_bar_count.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// The wide forms below run the same operations on each bar as the SSE2 forms, eight
// Singles or four doubles at once, where the processor has AVX2. Everything wide stays
// within these functions: no wide vector crosses a call. Each returns the first bar it
// left to the narrow form.
#pragma GCC diagnostic ignored "-Wpsabi"
#define MOM_WIDE __attribute__((target("avx2")))

// Eight Singles from two halves of four.
MOM_WIDE inline __m256 JoinSingles(__m128 low, __m128 high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

MOM_WIDE int32_t SmoothedQuotientsWide(const double* sums, double divisor, int32_t i,
                                       int32_t to, float* out) {
    const __m256d quarter = _mm256_set1_pd(0.25), d = _mm256_set1_pd(divisor);
    for (; i + 3 <= to; i += 4) {
        const __m256d q = _mm256_div_pd(_mm256_mul_pd(_mm256_loadu_pd(sums + i), quarter), d);
        _mm_storeu_ps(out + i, _mm256_cvtpd_ps(q));
    }
    return i;
}

MOM_WIDE int32_t BlendLongAndMediumWide(const float* a, const float* b, int32_t i, int32_t to,
                                        float* out) {
    const __m256d six = _mm256_set1_pd(0.6), four = _mm256_set1_pd(0.4);
    for (; i + 3 <= to; i += 4) {
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(a + i));
        const __m256d y = _mm256_cvtps_pd(_mm_loadu_ps(b + i));
        const __m256d blend = _mm256_add_pd(_mm256_mul_pd(six, x), _mm256_mul_pd(four, y));
        _mm_storeu_ps(out + i, _mm256_cvtpd_ps(blend));
    }
    return i;
}

MOM_WIDE int32_t ChangesInPercentWide(const float* m, const float* before, const float* open,
                                      int32_t i, int32_t to, float* t) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256d one = _mm256_set1_pd(1.0), hundred = _mm256_set1_pd(100.0);
    for (; i + 7 <= to; i += 8) {
        const __m256 b = _mm256_loadu_ps(before + i);
        const __m256 q = _mm256_and_ps(_mm256_div_ps(_mm256_loadu_ps(m + i), b),
                                       _mm256_cmp_ps(b, zero, _CMP_NEQ_UQ));
        const __m256d low = _mm256_cvtps_pd(_mm256_castps256_ps128(q));
        const __m256d high = _mm256_cvtps_pd(_mm256_extractf128_ps(q, 1));
        const __m256 v =
            JoinSingles(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(low, one), hundred)),
                        _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(high, one), hundred)));
        const __m256 opened = _mm256_cmp_ps(_mm256_loadu_ps(open + i), zero, _CMP_NEQ_UQ);
        _mm256_storeu_ps(t + i, _mm256_and_ps(v, opened));
    }
    return i;
}

MOM_WIDE int32_t MeansOfLastWide(const float* t, int32_t p, const float* open, bool byReciprocal,
                                 double divisor, double reciprocal, int32_t i, int32_t to,
                                 float* out) {
    const __m256d d = _mm256_set1_pd(divisor), r = _mm256_set1_pd(reciprocal);
    // Sixteen bars a step: four sums of four bars each under way at once.
    for (; i + 15 <= to; i += 16) {
        __m256d sum[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(),
                          _mm256_setzero_pd()};
        for (const float* x = t + i - p + 1; x <= t + i; ++x)
            for (int32_t k = 0; k < 4; ++k)
                sum[k] = _mm256_add_pd(sum[k], _mm256_cvtps_pd(_mm_loadu_ps(x + 4 * k)));
        for (int32_t h = 0; h < 2; ++h) {
            __m128 v[2];
            for (int32_t k = 0; k < 2; ++k) {
                const __m256d s = sum[2 * h + k];
                v[k] = _mm256_cvtpd_ps(byReciprocal ? _mm256_mul_pd(s, r) : _mm256_div_pd(s, d));
            }
            const __m256 opened =
                _mm256_cmp_ps(_mm256_loadu_ps(open + i + 8 * h), _mm256_setzero_ps(), _CMP_NEQ_UQ);
            _mm256_storeu_ps(out + i + 8 * h, _mm256_and_ps(JoinSingles(v[0], v[1]), opened));
        }
    }
    return i;
}

MOM_WIDE int32_t MaMomentumChangesWide(const float* av, const float* opens, int32_t back,
                                       int32_t i, int32_t to, float* o) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256d one = _mm256_set1_pd(1.0), hundred = _mm256_set1_pd(100.0);
    for (; i + 7 <= to; i += 8) {
        const __m256 now = _mm256_loadu_ps(av + i), older = _mm256_loadu_ps(av + i - back);
        __m128 v[2];
        for (int32_t h = 0; h < 2; ++h) {
            const __m128 a = h == 0 ? _mm256_castps256_ps128(now) : _mm256_extractf128_ps(now, 1);
            const __m128 b =
                h == 0 ? _mm256_castps256_ps128(older) : _mm256_extractf128_ps(older, 1);
            const __m256d q = _mm256_div_pd(_mm256_cvtps_pd(a), _mm256_cvtps_pd(b));
            v[h] = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(q, one), hundred));
        }
        const __m256 keep =
            _mm256_and_ps(_mm256_cmp_ps(_mm256_loadu_ps(opens + i), zero, _CMP_NEQ_UQ),
                          _mm256_cmp_ps(older, zero, _CMP_GT_OQ));
        _mm256_storeu_ps(o + i, _mm256_and_ps(JoinSingles(v[0], v[1]), keep));
    }
    return i;
}
#endif

// A := W(A) for bars 1..KabukaCount (later bars keep A), where W is the weighted smoothing
// over p bars for bars from..to and 0 elsewhere: weights 1, 1.25, 1.5, ... from the oldest
// bar, the sum divided by p (not by the weights). The weighted sum slides from bar to bar
// in quarter units, 4, 5, 6, ...: products of Singles with small whole numbers, so the
// running sums are the exact sums the window would give afresh, and the stretches that
// run side by side start anywhere.
void ReplaceBySmoothed(float* a, int32_t p, int32_t from, int32_t to, bool wide) {
    const int32_t last = std::min(LoadedBarCount(), SisuSeriesLast);
    if (last < 1) return;
    const int32_t hi = std::min(to, last);  // smoothed bars beyond `last` are not kept
    if (from > hi) {
        std::fill(a + 1, a + last + 1, 0.0f);
        return;
    }
    {
        std::vector<double>& sums = SisuScratchDoubles(1);
        sums.resize(static_cast<size_t>(SisuSeriesLast) + 1);
        double* const su = sums.data();
        struct TSums {
            double Weighted;  // sum of (4 + k) x a[first + k]
            double Plain;     // plain sum of the window
        };
        RunInLanes<TSums>(
            from, hi, p,
            [&](int32_t b) {
                TSums w{0.0, 0.0};
                const int32_t first = b - p + 1;
                for (int32_t k = 0; k < p; ++k) {
                    w.Weighted += (4.0 + k) * a[first + k];
                    w.Plain += a[first + k];
                }
                su[b] = w.Weighted;
                return w;
            },
            [&](TSums& w, int32_t i) {
                const double out = a[i - p];
                const double in = a[i];
                w.Weighted = w.Weighted - 4.0 * out + (4.0 + p) * in;
                w.Plain = w.Plain - out + in;
                w.Weighted -= w.Plain;
                su[i] = w.Weighted;
            });
        int32_t i = from;
#if defined(__SSE2__)
        if (wide) i = SmoothedQuotientsWide(su, p, i, hi, a);
#endif
        for (; i <= hi; ++i) a[i] = static_cast<float>(su[i] * 0.25 / p);
    }
    std::fill(a + 1, a + std::max(1, from), 0.0f);
    std::fill(a + hi + 1, a + last + 1, 0.0f);
}

// out[i] = x[i] / x[i - lag] for i = from..to.
void RatiosBack(const float* x, int32_t lag, int32_t from, int32_t to, float* out) {
    int32_t i = from;
#if defined(__SSE2__)
    for (; i + 3 <= to; i += 4)
        _mm_storeu_ps(out + i, _mm_div_ps(_mm_loadu_ps(x + i), _mm_loadu_ps(x + i - lag)));
#endif
    for (; i <= to; ++i) out[i] = x[i] / x[i - lag];
}

#if defined(__SSE2__)
// The doubles of Singles x[0..3], two by two.
inline void Doubles4(const float* x, __m128d& low, __m128d& high) {
    const __m128 v = _mm_loadu_ps(x);
    low = _mm_cvtps_pd(v);
    high = _mm_cvtps_pd(_mm_movehl_ps(v, v));
}
// Two pairs of doubles rounded to four Singles.
inline __m128 Singles4(__m128d low, __m128d high) {
    return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
}
#endif

// out[i] = 0.6 x a[i] + 0.4 x b[i] (in double, rounded to a Single) for i = from..to.
void BlendLongAndMedium(const float* a, const float* b, int32_t from, int32_t to, float* out,
                        bool wide) {
    int32_t i = from;
#if defined(__SSE2__)
    if (wide) i = BlendLongAndMediumWide(a, b, i, to, out);
    const __m128d six = _mm_set1_pd(0.6), four = _mm_set1_pd(0.4);
    for (; i + 3 <= to; i += 4) {
        __m128d a0, a1, b0, b1;
        Doubles4(a + i, a0, a1);
        Doubles4(b + i, b0, b1);
        _mm_storeu_ps(out + i, Singles4(_mm_add_pd(_mm_mul_pd(six, a0), _mm_mul_pd(four, b0)),
                                        _mm_add_pd(_mm_mul_pd(six, a1), _mm_mul_pd(four, b1))));
    }
#endif
    for (; i <= to; ++i) out[i] = static_cast<float>(0.6 * a[i] + 0.4 * b[i]);
}

// t[i] = the change in percent of m[i] against before[i] (-100 where before[i] is 0), 0 on
// bars without an open, for i = from..to.
void ChangesInPercent(const float* m, const float* before, const float* open, int32_t from,
                      int32_t to, float* t, bool wide) {
    int32_t i = from;
#if defined(__SSE2__)
    if (wide) i = ChangesInPercentWide(m, before, open, i, to, t);
    const __m128 zero = _mm_setzero_ps();
    const __m128d one = _mm_set1_pd(1.0), hundred = _mm_set1_pd(100.0);
    for (; i + 3 <= to; i += 4) {
        const __m128 b = _mm_loadu_ps(before + i);
        const __m128 q = _mm_and_ps(_mm_div_ps(_mm_loadu_ps(m + i), b), _mm_cmpneq_ps(b, zero));
        const __m128d low = _mm_cvtps_pd(q), high = _mm_cvtps_pd(_mm_movehl_ps(q, q));
        const __m128 v = Singles4(_mm_mul_pd(_mm_sub_pd(low, one), hundred),
                                  _mm_mul_pd(_mm_sub_pd(high, one), hundred));
        _mm_storeu_ps(t + i, _mm_and_ps(v, _mm_cmpneq_ps(_mm_loadu_ps(open + i), zero)));
    }
#endif
    for (; i <= to; ++i) {
        const float b = before[i];
        const float q = ValueOrZero(b != 0.0f, m[i] / b);
        t[i] = ValueOrZero(open[i] != 0.0f, static_cast<float>((double(q) - 1.0) * 100.0));
    }
}

// out[i] = the mean of t[i - p + 1..i], summed in that order in double, for i = from..to
// (from >= p), 0 on bars without an open. A power of two divides through its reciprocal,
// which gives the same quotients.
void MeansOfLast(const float* t, int32_t p, const float* open, int32_t from, int32_t to,
                 float* out, bool wide) {
    const bool byReciprocal = (p & (p - 1)) == 0;
    const double divisor = p;
    const double reciprocal = 1.0 / divisor;
    int32_t i = from;
#if defined(__SSE2__)
    if (wide) i = MeansOfLastWide(t, p, open, byReciprocal, divisor, reciprocal, i, to, out);
    // Eight bars a step: four sums of two bars each under way at once.
    const __m128d d = _mm_set1_pd(divisor), r = _mm_set1_pd(reciprocal);
    for (; i + 7 <= to; i += 8) {
        __m128d sum[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(),
                          _mm_setzero_pd()};
        for (const float* x = t + i - p + 1; x <= t + i; ++x) {
            __m128d v[4];
            Doubles4(x, v[0], v[1]);
            Doubles4(x + 4, v[2], v[3]);
            for (int32_t k = 0; k < 4; ++k) sum[k] = _mm_add_pd(sum[k], v[k]);
        }
        for (int32_t h = 0; h < 2; ++h) {
            const __m128d low = sum[2 * h], high = sum[2 * h + 1];
            const __m128 v = byReciprocal ? Singles4(_mm_mul_pd(low, r), _mm_mul_pd(high, r))
                                          : Singles4(_mm_div_pd(low, d), _mm_div_pd(high, d));
            const __m128 opened = _mm_cmpneq_ps(_mm_loadu_ps(open + i + 4 * h), _mm_setzero_ps());
            _mm_storeu_ps(out + i + 4 * h, _mm_and_ps(v, opened));
        }
    }
#endif
    for (; i <= to; ++i) {
        double sum = 0.0;
        for (int32_t k = i - p + 1; k <= i; ++k) sum += t[k];
        const double mean = byReciprocal ? sum * reciprocal : sum / divisor;
        out[i] = ValueOrZero(open[i] != 0.0f, static_cast<float>(mean));
    }
}

}  // namespace

int32_t MomentumFirstBar(uint8_t use, int32_t startDno, int32_t p1, int32_t p2, int32_t p3) {
    const int64_t longest = std::max({p1, p2, p3});
    const int64_t s = static_cast<int64_t>(startDno) - longest - 10;
    if (use == SisuDrawChart && s > 0) return static_cast<int32_t>(s);
    return CheckedNarrow(longest + 10);
}

namespace {

TMomentumStatus MomentumInto(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t p1,
                             int32_t p2, int32_t p3, TSisuSeries& mo1, TSisuSeries& mo2,
                             bool wide) {
    // The long and medium ratios, scratch kept by the thread; the bars before the ratios'
    // first bars read 0.
    std::vector<float>& longRatio = SisuScratchFloats(0);
    std::vector<float>& mediumRatio = SisuScratchFloats(1);
    longRatio.resize(static_cast<size_t>(SisuSeriesLast) + 1);
    mediumRatio.resize(static_cast<size_t>(SisuSeriesLast) + 1);
    float* const a = longRatio.data();
    float* const b = mediumRatio.data();
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const int32_t start = std::max(args.StartDno, 1);
    const int32_t s = MomentumFirstBar(args.SisuDrawMode, args.StartDno, p1, p2, p3);
    TKabukaRec* const c = work.Rec;

    // The closes and opens side by side, with the rights-off marks; taken again after the
    // rescale where there is a mark. Then the per-bar steps run several lanes at a time.
    constexpr size_t kLength = static_cast<size_t>(SisuSeriesLast) + 1;
    std::vector<float>& barScratch = SisuScratchFloats(3);
    barScratch.resize(5 * kLength + 1);  // mBefore reaches one past the last bar
    float* const close = barScratch.data();
    float* const open = close + kLength;
    float* const volume = open + kLength;
    float* const mBar = volume + kLength;   // M of each bar
    float* const mBefore = mBar + kLength;  // M of the last bar with an open before it
    const int32_t from = static_cast<int32_t>(
        std::max<int64_t>(1, std::min<int64_t>(start, int64_t(s) + 1 - p2)));
    auto gather = [&] {
        bool marks = false;
        int32_t j = from;
#if defined(__SSE2__)
        for (; j + 3 <= end; j += 4) {
            __m128 o, h, l, closes, volumes;
            LoadBarPrices4(c + j, o, h, l, closes);
            LoadBarCloseVolume4(c + j, closes, volumes);
            _mm_storeu_ps(close + j, closes);
            _mm_storeu_ps(open + j, o);
            _mm_storeu_ps(volume + j, volumes);
            if (AnyKenriMark4(c + j)) marks = true;  // rare: a branch
        }
#endif
        for (; j <= end; ++j) {
            close[j] = c[j].Close;
            open[j] = c[j].Open;
            volume[j] = c[j].Dekidaka;
            if (c[j].KenriDate.Len != 0) marks = true;
        }
        return marks;
    };
    if (gather() | AnyKenriMark(c, s - 1, from - 1)) {
        ApplySisuKenriCloses(args.IssueIndex, s, end, work, s, s);
        gather();
    }

    // Long ratio; a bar without both closes keeps the last ratio. The quotients first
    // (parked in b), then the carry. A quotient of two Singles rounded to a Single is the
    // same whether divided in double or in single precision.
    const int32_t longFrom = static_cast<int32_t>(std::min<int64_t>(int64_t(s) + p3, end + 1));
    std::fill(a, a + longFrom, 0.0f);
    RatiosBack(close, p3, longFrom, end, b);
    CarryLast(
        b, longFrom, end, 0.0f,
        [&](int32_t i) { return (close[i] != 0.0f) & (close[i - p3] != 0.0f); }, a);
    bool anyClose = false;
    for (int32_t i = 1; i < MaxBarCount && !anyClose; ++i) anyClose = c[i].Close != 0.0f;
    if (!anyClose) {
        mo1.Clear();
        mo2.Clear();
        return TMomentumStatus::NoPrices;
    }

    const int64_t smoothFrom = static_cast<int64_t>(args.StartDno) + p2 + 1;
    ReplaceBySmoothed(a, p2, static_cast<int32_t>(std::min<int64_t>(smoothFrom, end + 1)), end,
                      wide);
    if (end <= args.StartDno || int64_t(s) - p1 <= 0 || int64_t(s) - p2 <= 0 ||
        int64_t(s) - p3 <= 0) {
        mo1.Clear();
        mo2.Clear();
        return TMomentumStatus::Indefinite;
    }

    // Medium ratio; a bar without volume or without both closes keeps the last one. Its
    // quotients overwrite the long ones parked in b (s + 1 <= s + p3).
    std::fill(b, b + std::min(s + 1, end + 1), 0.0f);
    RatiosBack(close, p2, s + 1, end, b);
    CarryLast(
        b, s + 1, end, 0.0f,
        [&](int32_t i) {
            return (close[i] != 0.0f) & (volume[i] != 0.0f) & (close[i - p2] != 0.0f);
        },
        b);
    ReplaceBySmoothed(b, p2, static_cast<int32_t>(std::min<int64_t>(smoothFrom, end + 1)), end,
                      wide);

    // T: M against the M of the bar with an open before, then in percent (-100 where there
    // was none). Bars without an open get nothing and pass their M over.
    BlendLongAndMedium(a, b, start, end, mBar, wide);
    // mBefore[i + 1] = the M of the last bar with an open up to bar i.
    mBefore[start] = 0.0f;
    CarryLast(
        mBar, start, end, 0.0f, [&](int32_t i) { return open[i] != 0.0f; }, mBefore + 1);
    // Every bar start..end gets an MO1 and every bar from max(start, p1) on an MO2 (0 where
    // there is none); the others read 0.
    float* const t1 = mo1.Value;
    float* const t2 = mo2.Value;
    ClearOutside(t1, start, end);
    ClearOutside(t2, std::max(start, p1), end);
    ChangesInPercent(mBar, mBefore, open, start, end, t1, wide);
    // MO2: the mean of the last p1 values of T (0 on bars that had none), each window
    // summed afresh in bar order.
    MeansOfLast(t1, p1, open, std::max(start, p1), end, t2, wide);
    return TMomentumStatus::Computed;
}

}  // namespace

TMomentumStatus CalcMomentumSeries(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t p1,
                                   int32_t p2, int32_t p3, TSisuSeries& mo1, TSisuSeries& mo2,
                                   TMomentumForm form) {
    try {
        const bool wide = form == TMomentumForm::Widest && CpuHasAvx2();
        return MomentumInto(args, work, p1, p2, p3, mo1, mo2, wide);
    } catch (...) {
        // A fault leaves no values behind.
        mo1.Clear();
        mo2.Clear();
        throw;
    }
}

namespace {

// o[i] = the change in percent of average av[i] against av[i - back], for i = from..to;
// 0 on bars without an open or without a positive older average.
void MaMomentumChanges(const float* av, const float* opens, int32_t back, int32_t from,
                       int32_t to, float* o, bool wide) {
    int32_t i = from;
#if defined(__SSE2__)
    if (wide) i = MaMomentumChangesWide(av, opens, back, i, to, o);
    // Four bars at a time: the quotients two by two in double, the choice on the Singles.
    const __m128d one = _mm_set1_pd(1.0), hundred = _mm_set1_pd(100.0);
    for (; i + 3 <= to; i += 4) {
        const __m128 now = _mm_loadu_ps(av + i), older = _mm_loadu_ps(av + i - back);
        auto change = [&](__m128 a, __m128 b) {
            const __m128d q = _mm_div_pd(_mm_cvtps_pd(a), _mm_cvtps_pd(b));
            return _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(q, one), hundred));
        };
        const __m128 v = _mm_movelh_ps(
            change(now, older), change(_mm_movehl_ps(now, now), _mm_movehl_ps(older, older)));
        const __m128 keep = _mm_and_ps(_mm_cmpneq_ps(_mm_loadu_ps(opens + i), _mm_setzero_ps()),
                                       _mm_cmpgt_ps(older, _mm_setzero_ps()));
        _mm_storeu_ps(o + i, _mm_and_ps(v, keep));
    }
#endif
    for (; i <= to; ++i) {
        const float older = av[i - back];
        const float v = static_cast<float>((double(av[i]) / older - 1.0) * 100.0);
        o[i] = ValueOrZero((opens[i] != 0.0f) & (older > 0.0f), v);
    }
}

}  // namespace

void CalcSisuMomentum2(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n,
                       int32_t maPeriod, TSisuSeries& out, TMomentumForm form) {
    float* const o = out.Value;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const int32_t start = std::max(args.StartDno, 1);
    TKabukaRec* const c = work.Rec;
    const int32_t m = maPeriod;
    // The first bar with a value; an average of 0 bars divides by zero there.
    const int64_t first = n <= 0 || m < 0
                              ? int64_t(end) + 1
                              : std::max<int64_t>({int64_t(n) + m, int64_t(n) + 1, start});
    // Bars first..end all get a value (0 where there is none); the others read 0.
    ClearOutside(o, first, end);
    auto rescale = [&] { ApplySisuKenriCloses(args.IssueIndex, start, end, work, start, start); };
    if (first > end || m == 0) {
        if (AnyKenriMark(c, start - 1, end - 1)) rescale();
        if (first > end) return;
        out.Clear();
        throw EDivByZero();
    }

    // The copy no longer changes after the rescale, so every average the bars ask for is
    // the mean of the copy's closes, each a Single: the closes side by side and the window
    // sums first, then their divisions and the changes in loops of their own, which the
    // compiler runs several lanes at a time.
    const int32_t back = n - 1;
    const int32_t oldest = static_cast<int32_t>(first) - back;  // >= m + 1
    const int32_t from = oldest - m + 1;
    std::vector<float>& barScratch = SisuScratchFloats(1);
    std::vector<double>& sums = SisuScratchDoubles(0);
    std::vector<float>& average = SisuScratchFloats(0);
    const size_t length = static_cast<size_t>(end) + 1;
    barScratch.resize(2 * length);
    sums.resize(length);
    average.resize(length);
    float* const closes = barScratch.data();
    float* const opens = closes + length;
    double* const su = sums.data();
    float* const av = average.data();
    auto gather = [&] {
        bool marks = false;
        int32_t j = from;
#if defined(__SSE2__)
        for (; j + 3 <= end; j += 4) {
            __m128 open, high, low, close;
            LoadBarPrices4(c + j, open, high, low, close);
            _mm_storeu_ps(closes + j, close);
            _mm_storeu_ps(opens + j, open);
            if (AnyKenriMark4(c + j)) marks = true;  // rare: a branch
        }
#endif
        for (; j <= end; ++j) {
            closes[j] = c[j].Close;
            opens[j] = c[j].Open;
            if (c[j].KenriDate.Len != 0) marks = true;
        }
        return marks;
    };
    if (gather() | AnyKenriMark(c, start - 1, from - 1)) {
        rescale();
        gather();
    }
    SplitWindowSums(closes, from, end, m, su);
    MeansOfSums(su, m, oldest, end, av);
    MaMomentumChanges(av, opens, back, static_cast<int32_t>(first), end, o,
                      form == TMomentumForm::Widest && CpuHasAvx2());
}

// ---------------------------------------------------------------------------------------
// Panes

namespace {

constexpr int32_t kMomentumKind = 6;
constexpr int32_t kMomentum2Kind = 21;
constexpr int32_t kNoRow = 999;  // a row that is not drawn
const char* const kMomentumPrefix = "モメンタムの計算エラー：";

// Row of a momentum value: +2 lies U x ScalePen above the zero line; rows of values of 10
// and more are not drawn. The rows do not follow the upside-down chart.
int32_t MomentumRow(int32_t paneY, float v, float k) {
    if (!(std::fabs(v) < 10.0f)) return kNoRow;
    return SafeRound(static_cast<float>(paneY - double(v) * 100.0 * k));
}

std::string PeriodTitle(const char* name, int32_t p1, int32_t p2, int32_t p3) {
    return std::string(name) + NumToText(p1) + "," + NumToText(p2) + "," + NumToText(p3) + ")";
}

}  // namespace

int32_t DispSisuMomentum(const TSisuPaneArgs& args) {
    if (args.EndDno == 0) return 0;
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    const int32_t p1 = SisuPeriodTable.MomentumPeriods[0];
    const int32_t p2 = SisuPeriodTable.MomentumPeriods[1];
    const int32_t p3 = SisuPeriodTable.MomentumPeriods[2];
    if (p1 == 0 || p2 == 0 || p3 == 0) {
        if (chart) DrawSisuMessage(args.Canvas, args.PaneY, "ﾓﾒﾝﾀﾑには短,中,長の３周期が必要。");
        return 0;
    }
    return RunSisuWork(args, kMomentumPrefix, [&](TSisuWorkRun& run) {
        if (args.Series1 == nullptr || args.Series2 == nullptr)
            throw EQuelbaFault(TFaultClass::Other, "no result series");
        TSisuSeries& mo1 = *args.Series1;
        TSisuSeries& mo2 = *args.Series2;
        const TMomentumStatus status = CalcMomentumSeries(args, run.Work, p1, p2, p3, mo1, mo2);
        if (status == TMomentumStatus::NoPrices) return;
        if (status == TMomentumStatus::Indefinite) {
            if (chart)
                DrawSisuMessage(args.Canvas, args.PaneY, "モメンタム計算周期の設定が不定です。");
            return;
        }
        const float k = MainState.ScalePen * SisuStepPixels / 200.0f;
        if (chart && args.Kind != 0)
            DrawSisuScale(true, PeriodTitle("ﾓﾒﾝﾀﾑ(", p1, p2, p3), false, args.Canvas,
                          &MainState.SisuMemoriBox.Canvas(), args.PaneY, args.PaneNo, args.Kind,
                          "    2", "    0", "   -2");

        const int32_t d = SisuDotWidth();
        TSisuPass pass(args, SisuPassFirstX(MainState.SisuRect.Left + d));
        // The two lines queue their segments apart (pass: the main line).
        TSisuPass line1(args, pass.X());
        pass.BatchSegments();
        line1.BatchSegments();
        TSegmentLayers layers(2, pass.Drawing() ? SisuLineWidth(args.PaneNo) + 1 : 1,
                              [&](int32_t slot) { (slot == 0 ? line1 : pass).Flush(); });
        const float sell = SisuSellLevel(kMomentumKind, 200.0f);
        const float buy = SisuBuyLevel(kMomentumKind, 200.0f);
        const TColor colour1 = SisuLineColor(args.PaneNo, 1);
        const TColor colour2 = SisuLineColor(args.PaneNo, 2);
        TPoint prev1{0, kNoRow};
        TPoint prev2{0, kNoRow};
        uint8_t direction = 0;
        const TKabukaRec* const c = run.Work.Rec;
        const int64_t firstShown = int64_t(Settings.RangeStartDno) + p2 + 8;
        for (int32_t i = std::max(args.StartDno, 1); i <= args.EndDno; ++i) {
            if (c[i].Open == 0.0f) continue;
            const float s = mo2.Value[i];
            const int32_t x = pass.X();
            const int32_t y1 = MomentumRow(args.PaneY, mo1.Value[i], k);
            const int32_t y2 = MomentumRow(args.PaneY, s, k);
            if (!pass.Test(i, s, y2, sell, buy, mo2, direction)) {
                run.Result = pass.Result;
                ClearSisuSeriesAfter(mo1, i);
                ClearSisuSeriesAfter(mo2, i);
                return;
            }
            const bool inRange = firstShown < i && i <= Settings.RangeEndDno;
            if (pass.Drawing() && inRange && x > d) {
                if (prev1.Y != kNoRow && prev1.X > 0 && y1 != kNoRow) {
                    layers.Reserve(0, prev1, {x, y1});
                    line1.Segment(colour1, prev1, {x, y1});
                }
                if (prev2.Y != kNoRow && prev2.Y > 0 && std::fabs(mo2.Value[i - 1]) < 5.0f &&
                    y2 != kNoRow) {
                    layers.Reserve(1, prev2, {x, y2});
                    pass.Segment(colour2, prev2, {x, y2});
                    if (Settings.SisuTenkanFlag) {
                        layers.DrawAll();
                        DrawSisuTenkanMarks(args.Canvas, i, y2, x, sell, buy, mo2, direction);
                    }
                }
            }
            AddSisuSum(kMomentumKind, args.SisuDrawMode, i, 50.0f * s);
            prev1 = {x, y1};
            prev2 = {x, y2};
            pass.Advance(i);
        }
        run.Result = pass.Result;
    });
}

int32_t DispSisuMomentum2(const TSisuPaneArgs& args) {
    if (Settings.RangeEndDno == 0) return 0;
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    const uint8_t chartKind = Settings.ChartKind;
    if (!MainState.mnKabukaido || chartKind == 2 || (chartKind >= 6 && chartKind <= 11)) {
        if (chart) DrawSisuMessage(args.Canvas, args.PaneY, "移動平均の表示が必要。");
        return 0;
    }
    const int32_t* const n = SisuPeriodTable.Momentum2Periods;
    if (n[0] == 0 && n[1] == 0 && n[2] == 0) {
        if (chart) DrawSisuMessage(args.Canvas, args.PaneY, "ﾓﾒﾝﾀﾑ2には計算周期指定が必要。");
        return 0;
    }
    const int32_t maPeriods[3] = {SisuPeriodTable.KabukaIdoPeriod1,
                                  SisuPeriodTable.KabukaIdoPeriod2,
                                  SisuPeriodTable.KabukaIdoPeriod3};
    TSisuSeries* const outs[3] = {args.Series1, args.Series2, args.Series3};
    const float q = MainState.ScalePen * SisuStepPixels / 12.5f / 30.0f;
    const float divisor = Settings.AshiKind == 0 ? 4.0f : 10.0f;
    return RunSisuWork(args, kMomentumPrefix, [&](TSisuWorkRun& run) {
        for (int32_t line = 0; line < 3; ++line) {
            if (n[line] == 0) continue;
            TSisuSeries& out = RequiredSisuSeries(outs[line]);
            CalcSisuMomentum2(args, run.Work, n[line], maPeriods[line], out);

            const int32_t d = SisuDotWidth();
            TSisuPass pass(args, SisuPassFirstX(MainState.SisuRect.Left + d));
            pass.BatchSegments();
            const float sell = SisuSellLevel(kMomentum2Kind);
            const float buy = SisuBuyLevel(kMomentum2Kind);
            const TColor colour = SisuLineColor(args.PaneNo, line + 1);
            TPoint prev{0, 0};
            uint8_t direction = 0;
            const TKabukaRec* const c = run.Work.Rec;
            for (int32_t i = std::max(args.StartDno, 1); i <= args.EndDno; ++i) {
                if (c[i].Open == 0.0f) continue;
                const float v = out.Value[i];
                const int32_t x = pass.X();
                const int32_t y =
                    args.PaneY - SafeRound(static_cast<float>(double(v) * 100.0 * q / divisor));
                if (!pass.Test(i, v, y, sell, buy, out, direction)) {
                    run.Result |= pass.Result;
                    ClearSisuSeriesAfter(out, i);
                    return;
                }
                const bool rowsClose =
                    Settings.SisuPaneMode == 1 || (Settings.SisuPaneMode == 2 && prev.Y != 0 &&
                                                   std::fabs(double(y) / prev.Y) < 10.0);
                if (pass.Drawing() && args.StartDno < i && i <= Settings.RangeEndDno &&
                    prev.Y > 0 && prev.X > 0 && x > d && rowsClose) {
                    pass.Segment(colour, prev, {x, y});
                    if (Settings.SisuTenkanFlag) {
                        pass.Flush();
                        DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, out, direction);
                    }
                }
                prev = {x, y};
                pass.Advance(i);
            }
            run.Result |= pass.Result;
            run.Copy.Refresh();
        }
    });
}
