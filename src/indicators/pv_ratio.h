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

// The Single nearest to r kept as a double, double(float(r)), formed on the bits in two
// integer steps (half a Single step added, the dropped bits cleared), which is quicker
// than the two conversions on the smoothing's bar-to-bar chain. Exact where the Single is
// normal and finite (2^-126 <= |r| < 2^127) and r is not halfway between two Singles
// (there the conversion rounds to even); false elsewhere. rounded is formed either way,
// so that a caller's chain does not wait for the test.
inline bool QuickSingleRound(double r, double& rounded) {
    constexpr int64_t kDropped = (int64_t(1) << 29) - 1;  // the bits below a Single's
    constexpr int64_t kHalf = int64_t(1) << 28;
#if defined(__SSE2__)
    const __m128i b = _mm_castpd_si128(_mm_set_sd(r));
    rounded = _mm_cvtsd_f64(_mm_castsi128_pd(
        _mm_and_si128(_mm_add_epi64(b, _mm_set_epi64x(0, kHalf)), _mm_set_epi64x(0, ~kDropped))));
#endif
    uint64_t bits;
    std::memcpy(&bits, &r, sizeof bits);
#if !defined(__SSE2__)
    const uint64_t up = (bits + uint64_t(kHalf)) & ~uint64_t(kDropped);
    std::memcpy(&rounded, &up, sizeof rounded);
#endif
    // Biased exponents 897..1149: 2^-126 <= |r| < 2^127.
    const uint64_t exponent = (bits >> 52) & 0x7ff;
    return (exponent - 897 < 253) & ((bits & uint64_t(kDropped)) != uint64_t(kHalf));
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
