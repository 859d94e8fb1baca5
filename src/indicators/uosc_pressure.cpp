#include "indicators/uosc_pressure.h"

#include "indicators/bar_price_vectors.h"

#include <cmath>
#include <emmintrin.h>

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

// a where mask is set, else b.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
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

double FillPressureRange(const TKabukaRec* r, int32_t from, int32_t to, double* bt) {
    int32_t k = from;
    double largest = 0.0;
    if (k + 3 <= to) {
        // maxpd gives its second operand where either is NaN: a NaN size is passed over.
        const __m128d noSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
        __m128d sizes[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
        const __m128 zero = _mm_setzero_ps();
        const __m128 lowCap = _mm_set1_ps(10000000000.0f);
        // The close before the first bar in lane 3, where each step leaves its last close.
        __m128 before = _mm_set1_ps(r[k - 1].Close);
        for (; k + 3 <= to; k += 4) {
            __m128 open, high, low, close;
            LoadBarPrices4(r + k, open, high, low, close);
            // The closes one bar back: the last one before, then lanes 0..2 of these.
            const __m128 lastBefore = _mm_shuffle_ps(before, before, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128 prev =
                _mm_move_ss(_mm_shuffle_ps(close, close, _MM_SHUFFLE(2, 1, 0, 3)), lastBefore);
            before = close;
            // The same comparisons, lane by lane, as the one-bar form (the ordered ones
            // are false with NaN, as there); 0 >= high gives +0.
            const __m128 trueHigh = Select(_mm_cmpge_ps(high, prev), high, prev);
            const __m128 th = _mm_andnot_ps(_mm_cmple_ps(trueHigh, zero), trueHigh);
            const __m128 lowIn = _mm_and_ps(_mm_cmpgt_ps(low, zero), _mm_cmple_ps(low, prev));
            const __m128 trueLow = Select(lowIn, low, prev);
            const __m128 capped =
                _mm_and_ps(_mm_cmpgt_ps(trueLow, zero), _mm_cmpge_ps(trueLow, lowCap));
            const __m128 tl = Select(capped, lowCap, trueLow);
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
    }
    const double rest = FillPressureRangeOneByOne(r, k, to, bt);
    return rest > largest ? rest : largest;
}
