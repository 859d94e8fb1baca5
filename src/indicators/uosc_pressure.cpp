#include "indicators/uosc_pressure.h"

#include "indicators/bar_price_vectors.h"
#include "platform/cpu_features.h"

#include <cmath>
#include <immintrin.h>

namespace {

// BP and TR of bar k. Both are differences of Singles, exact in double precision. The true
// high and low are MaxFloat3(high, close, 0) and MinPositive3(low, close, 1e10) written
// out, each comparison as the float unit makes it (false with NaN).
inline void PressureAndRange(const TKabukaRec* r, int32_t k, double& bp, double& tr) {
    const float prevClose = r[k - 1].Close;
    const float high = r[k].High >= prevClose ? r[k].High : prevClose;
    const float th = 0.0f >= high ? 0.0f : high;
    const float low = r[k].Low > 0 && r[k].Low <= prevClose ? r[k].Low : prevClose;
    const float tl = low > 0 && low >= 10000000000.0f ? 10000000000.0f : low;
    bp = static_cast<double>(r[k].Close) - tl;
    tr = static_cast<double>(th) - tl;
}

}  // namespace

double FillPressureRangeOneByOne(const TKabukaRec* r, int32_t from, int32_t to, double* bt) {
    double largest = 0.0;
    for (int32_t k = from; k <= to; ++k) {
        PressureAndRange(r, k, bt[2 * k], bt[2 * k + 1]);
        for (const double v : {bt[2 * k], bt[2 * k + 1]})
            largest = std::fabs(v) > largest ? std::fabs(v) : largest;
    }
    return largest;
}

namespace {

// True high and low of the bars side by side, lane by lane as the one-bar form compares
// (the ordered comparisons are false with NaN, as there; 0 >= high gives +0); the same
// code for four lanes and, inlined into the wide form, for eight.
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: no wide vector crosses a call
template <typename TVec>
__attribute__((always_inline)) inline void TrueHighLow(TVec high, TVec low, TVec prev, TVec& th,
                                                       TVec& tl) {
    const TVec zero = {};
    const TVec lowCap = zero + 10000000000.0f;
    const TVec trueHigh = high >= prev ? high : prev;
    th = trueHigh <= zero ? zero : trueHigh;
    const TVec trueLow = (low > zero) & (low <= prev) ? low : prev;
    tl = (trueLow > zero) & (trueLow >= lowCap) ? lowCap : trueLow;
}

// The closes one bar back of four bars whose closes are close: the last of before, then
// lanes 0..2 of close.
inline __m128 ClosesBefore(__m128 close, __m128 before) {
    return _mm_move_ss(_mm_shuffle_ps(close, close, _MM_SHUFFLE(2, 1, 0, 3)),
                       _mm_shuffle_ps(before, before, _MM_SHUFFLE(3, 3, 3, 3)));
}

// Four bars a step from k on while they lie within to; returns the first bar not taken.
int32_t FillPressureRangeNarrow(const TKabukaRec* r, int32_t k, int32_t to, double* bt,
                                double& largest) {
    if (k + 3 > to) return k;
    // maxpd gives its second operand where either is NaN: a NaN size is passed over.
    const __m128d noSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    __m128d sizes[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
    // The close before the first bar in lane 3, where each step leaves its last close.
    __m128 before = _mm_set1_ps(r[k - 1].Close);
    for (; k + 3 <= to; k += 4) {
        __m128 open, high, low, close;
        LoadBarPrices4(r + k, open, high, low, close);
        const __m128 prev = ClosesBefore(close, before);
        before = close;
        __m128 th, tl;
        TrueHighLow(high, low, prev, th, tl);
        const __m128 closeHi = _mm_movehl_ps(close, close);
        const __m128 thHi = _mm_movehl_ps(th, th);
        const __m128 tlHi = _mm_movehl_ps(tl, tl);
        const __m128d tl01 = _mm_cvtps_pd(tl);
        const __m128d tl23 = _mm_cvtps_pd(tlHi);
        const __m128d bp01 = _mm_sub_pd(_mm_cvtps_pd(close), tl01);
        const __m128d bp23 = _mm_sub_pd(_mm_cvtps_pd(closeHi), tl23);
        const __m128d tr01 = _mm_sub_pd(_mm_cvtps_pd(th), tl01);
        const __m128d tr23 = _mm_sub_pd(_mm_cvtps_pd(thHi), tl23);
        sizes[0] = _mm_max_pd(_mm_and_pd(bp01, noSign), sizes[0]);
        sizes[1] = _mm_max_pd(_mm_and_pd(bp23, noSign), sizes[1]);
        sizes[0] = _mm_max_pd(_mm_and_pd(tr01, noSign), sizes[0]);
        sizes[1] = _mm_max_pd(_mm_and_pd(tr23, noSign), sizes[1]);
        double* const out = bt + 2 * k;
        _mm_storeu_pd(out, _mm_unpacklo_pd(bp01, tr01));
        _mm_storeu_pd(out + 2, _mm_unpackhi_pd(bp01, tr01));
        _mm_storeu_pd(out + 4, _mm_unpacklo_pd(bp23, tr23));
        _mm_storeu_pd(out + 6, _mm_unpackhi_pd(bp23, tr23));
    }
    const __m128d both = _mm_max_pd(sizes[0], sizes[1]);
    largest = _mm_cvtsd_f64(_mm_max_sd(_mm_unpackhi_pd(both, both), both));
    return k;
}

// BP and TR pairs of four bars from their values side by side, stored at out.
__attribute__((target("avx2"))) inline void StorePairs4(double* out, __m256d bp, __m256d tr) {
    const __m256d even = _mm256_unpacklo_pd(bp, tr);  // bars 0 and 2
    const __m256d odd = _mm256_unpackhi_pd(bp, tr);   // bars 1 and 3
    _mm256_storeu_pd(out, _mm256_permute2f128_pd(even, odd, 0x20));
    _mm256_storeu_pd(out + 4, _mm256_permute2f128_pd(even, odd, 0x31));
}

// Eight bars a step, as the narrow form takes four.
__attribute__((target("avx2"))) int32_t FillPressureRangeWide(const TKabukaRec* r, int32_t k,
                                                              int32_t to, double* bt,
                                                              double& largest) {
    if (k + 7 > to) return k;
    const __m256d noSign = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    __m256d sizes = _mm256_setzero_pd();
    __m128 before = _mm_set1_ps(r[k - 1].Close);
    for (; k + 7 <= to; k += 8) {
        __m128 open0, high0, low0, close0, open1, high1, low1, close1;
        LoadBarPrices4(r + k, open0, high0, low0, close0);
        LoadBarPrices4(r + k + 4, open1, high1, low1, close1);
        const __m128 prev0 = ClosesBefore(close0, before);
        const __m128 prev1 = ClosesBefore(close1, close0);
        before = close1;
        __m256 th, tl;
        TrueHighLow(_mm256_set_m128(high1, high0), _mm256_set_m128(low1, low0),
                    _mm256_set_m128(prev1, prev0), th, tl);
        const __m256d tl0 = _mm256_cvtps_pd(_mm256_castps256_ps128(tl));
        const __m256d tl1 = _mm256_cvtps_pd(_mm256_extractf128_ps(tl, 1));
        const __m256d bp0 = _mm256_sub_pd(_mm256_cvtps_pd(close0), tl0);
        const __m256d bp1 = _mm256_sub_pd(_mm256_cvtps_pd(close1), tl1);
        const __m256d tr0 = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(th)), tl0);
        const __m256d tr1 = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(th, 1)), tl1);
        sizes = _mm256_max_pd(_mm256_and_pd(bp0, noSign), sizes);
        sizes = _mm256_max_pd(_mm256_and_pd(bp1, noSign), sizes);
        sizes = _mm256_max_pd(_mm256_and_pd(tr0, noSign), sizes);
        sizes = _mm256_max_pd(_mm256_and_pd(tr1, noSign), sizes);
        StorePairs4(bt + 2 * k, bp0, tr0);
        StorePairs4(bt + 2 * k + 8, bp1, tr1);
    }
    const __m128d halves =
        _mm_max_pd(_mm256_castpd256_pd128(sizes), _mm256_extractf128_pd(sizes, 1));
    largest = _mm_cvtsd_f64(_mm_max_sd(_mm_unpackhi_pd(halves, halves), halves));
    return k;
}

}  // namespace

double FillPressureRange(const TKabukaRec* r, int32_t from, int32_t to, double* bt) {
    return FillPressureRangeIn(CpuHasAvx2(), r, from, to, bt);
}

double FillPressureRangeIn(bool wide, const TKabukaRec* r, int32_t from, int32_t to,
                           double* bt) {
    double largest = 0.0;
    const int32_t k = wide ? FillPressureRangeWide(r, from, to, bt, largest)
                           : FillPressureRangeNarrow(r, from, to, bt, largest);
    const double rest = FillPressureRangeOneByOne(r, k, to, bt);
    return rest > largest ? rest : largest;
}
