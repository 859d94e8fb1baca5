/*
 * Finds the highest or lowest value of a short window ending at each position by comparing all its
 * values afresh, so no state passes from one window or call to the next. The entry points pick a
 * function compiled for the width and direction from a table, and it takes window ends in groups,
 * then singly. Input and output must not overlap, because later windows reread values behind the
 * current position.
 */
#include "indicators/narrow_window_extremes.h"

#include "platform/cpu_features.h"

#include <array>
#include <immintrin.h>
#include <utility>

bool AnyNaN(const float* values, int32_t from, int32_t to) {
    __m128 unordered = _mm_setzero_ps();
    int32_t k = from;
    for (; k + 4 <= to + 1; k += 4) {
        const __m128 v = _mm_loadu_ps(values + k);
        // A value is unordered with itself only if it is NaN; hits pile up here and are tested
        // once after the loop. An empty range gives false.
        unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(v, v));
    }
    bool any = _mm_movemask_ps(unordered) != 0;
    for (; k <= to; ++k) any |= values[k] != values[k];
    return any;
}

namespace {

// The width is a constant of each form, so that the scan of a window is written out with no
// loop of its own.
template <bool Highest, int32_t Width>
void Scan(const float* values, int32_t from, int32_t to, float* out) {
    auto pick = [](__m128 a, __m128 b) { return Highest ? _mm_max_ps(a, b) : _mm_min_ps(a, b); };
    int32_t i = from;
    for (; i + 4 <= to + 1; i += 4) {
        // Lane j builds the window ending at i + j. With Width 3 and i = 10 the loads start at 8,
        // 9 and 10, so lane 0 sees values 8..10 and lane 3 sees 11..13, never past to.
        const float* const w = values + i - Width + 1;
        __m128 e = _mm_loadu_ps(w);
        for (int32_t k = 1; k < Width; ++k) e = pick(e, _mm_loadu_ps(w + k));
        _mm_storeu_ps(out + i, e);
    }
    for (; i <= to; ++i) {
        const float* const w = values + i - Width + 1;
        float e = w[0];
        // On NaN this keeps e, while the vector forms take the newer operand, so results would
        // then depend on a bar's place in the run.
        for (int32_t k = 1; k < Width; ++k)
            e = Highest ? (e < w[k] ? w[k] : e) : (w[k] < e ? w[k] : e);
        out[i] = e;
    }
}

// Eight window ends at a time where the processor has the wide vectors, each lane comparing
// in the same order; the rest four at a time and then one by one.
template <bool Highest, int32_t Width>
__attribute__((target("avx2"))) void ScanWide(const float* values, int32_t from, int32_t to,
                                              float* out) {
    int32_t i = from;
    for (; i + 8 <= to + 1; i += 8) {
        const float* const w = values + i - Width + 1;
        __m256 e = _mm256_loadu_ps(w);
        for (int32_t k = 1; k < Width; ++k) {
            if constexpr (Highest)
                e = _mm256_max_ps(e, _mm256_loadu_ps(w + k));
            else
                e = _mm256_min_ps(e, _mm256_loadu_ps(w + k));
        }
        _mm256_storeu_ps(out + i, e);
    }
    // Thirteen ends split into eight here, then four and one in Scan.
    if (i <= to) Scan<Highest, Width>(values, i, to, out);
}

typedef void (*TScan)(const float*, int32_t, int32_t, float*);

template <bool Wide, bool Highest, int32_t... Widths>
constexpr std::array<TScan, sizeof...(Widths)> ScanTable(
    std::integer_sequence<int32_t, Widths...>) {
    // Widths counts from 0, so entry k scans k + 1 values.
    return {(Wide ? &ScanWide<Highest, Widths + 1> : &Scan<Highest, Widths + 1>)...};
}

template <bool Wide, bool Highest>
constexpr auto Scans =
    ScanTable<Wide, Highest>(std::make_integer_sequence<int32_t, NarrowWindowLimit>());

}  // namespace

void NarrowWindowExtremesIn(bool wide, const float* values, int32_t from, int32_t to,
                            int32_t width, bool highest, float* out) {
    const auto& scans = wide ? (highest ? Scans<true, true> : Scans<true, false>)
                             : (highest ? Scans<false, true> : Scans<false, false>);
    scans[width - 1](values, from, to, out);
}

void NarrowWindowExtremes(const float* values, int32_t from, int32_t to, int32_t width,
                          bool highest, float* out) {
    NarrowWindowExtremesIn(CpuHasAvx2(), values, from, to, width, highest, out);
}
