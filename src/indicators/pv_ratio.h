#pragma once
// P/V ratio (kind 1): how far the close stands from the volume-weighted average price of
// the last n bars, in per mille, smoothed exponentially by 0.2.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// r rounded to the nearest Single, ties to even, kept as a double: double(float(r)) for
// 2^-126 <= |r| < 2^127 (a normal, finite Single), formed on the bits in a few integer
// steps, which is quicker than the two conversions on the smoothing's bar-to-bar chain.
inline double SingleRoundedDouble(double r) {
    constexpr int64_t kHalfBelow = (int64_t(1) << 28) - 1;  // dropped bits: 29
    constexpr int64_t kKept = ~((int64_t(1) << 29) - 1);
#if defined(__SSE2__)
    const __m128i b = _mm_castpd_si128(_mm_set_sd(r));
    const __m128i lsb = _mm_and_si128(_mm_srli_epi64(b, 29), _mm_set_epi64x(0, 1));
    const __m128i up = _mm_add_epi64(_mm_add_epi64(b, _mm_set_epi64x(0, kHalfBelow)), lsb);
    return _mm_cvtsd_f64(_mm_castsi128_pd(_mm_and_si128(up, _mm_set_epi64x(0, kKept))));
#else
    uint64_t b;
    std::memcpy(&b, &r, sizeof b);
    b = (b + uint64_t(kHalfBelow) + ((b >> 29) & 1)) & uint64_t(kKept);
    std::memcpy(&r, &b, sizeof r);
    return r;
#endif
}

// Where one line's values start.
struct TPvRatioRange {
    int32_t WarmUpEnd = -1;   // last bar of the cumulative warm-up (-1: nothing computed)
    int32_t FirstValue = -1;  // first bar after it whose window is complete (-1: none)
    bool CopyChanged = false;  // a volume filled in or a rescale: the copy needs a refresh
};

// The line of period n into out (cleared first) from the working copy: a cumulative
// warm-up from StartDno - n - 10 over the first n bars with volume and close, then from
// the bar after it the window of the last n such bars (a zero volume takes the previous
// one in the copy, rights-offs rescale the copy).
TPvRatioRange CalcSisuPvRatio(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n,
                              TSisuSeries& out);

// Developer-run variant: the window of exactly n bars from StartDno + n on, smoothed from
// the bar after. Returns false when nothing is computed; max and min are the range of its
// values (min over the non-zero values that set no new max).
bool CalcSisuPvRatioB(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n,
                      TSisuSeries& out, float& max, float& min);

// Periods run in the order P2, P3, P1, each on a fresh copy.
int32_t DispSisuPvRatio(const TSisuPaneArgs& args);
