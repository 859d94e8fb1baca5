#include "indicators/narrow_window_extremes.h"

#include <emmintrin.h>

bool AnyNaN(const float* values, int32_t from, int32_t to) {
    __m128 unordered = _mm_setzero_ps();
    int32_t k = from;
    for (; k + 4 <= to + 1; k += 4) {
        const __m128 v = _mm_loadu_ps(values + k);
        unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(v, v));
    }
    bool any = _mm_movemask_ps(unordered) != 0;
    for (; k <= to; ++k) any |= values[k] != values[k];
    return any;
}

namespace {

template <bool Highest>
void Scan(const float* values, int32_t from, int32_t to, int32_t width, float* out) {
    auto pick = [](__m128 a, __m128 b) { return Highest ? _mm_max_ps(a, b) : _mm_min_ps(a, b); };
    int32_t i = from;
    for (; i + 4 <= to + 1; i += 4) {
        const float* const w = values + i - width + 1;
        __m128 e = _mm_loadu_ps(w);
        for (int32_t k = 1; k < width; ++k) e = pick(e, _mm_loadu_ps(w + k));
        _mm_storeu_ps(out + i, e);
    }
    for (; i <= to; ++i) {
        const float* const w = values + i - width + 1;
        float e = w[0];
        for (int32_t k = 1; k < width; ++k)
            e = Highest ? (e < w[k] ? w[k] : e) : (w[k] < e ? w[k] : e);
        out[i] = e;
    }
}

}  // namespace

void NarrowWindowExtremes(const float* values, int32_t from, int32_t to, int32_t width,
                          bool highest, float* out) {
    if (highest)
        Scan<true>(values, from, to, width, out);
    else
        Scan<false>(values, from, to, width, out);
}
