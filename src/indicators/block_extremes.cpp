/*
 * Finds sliding-window extremes with two lookups per window instead of a scan. Build lays blocks
 * of n values from the start of the first window and fills both running arrays, and Take joins
 * them for a stretch of window ends. Fill feeds one such pair from bar highs and lows. Build must
 * run first, and Take may only ask for ends that Build covered.
 */
#include "indicators/block_extremes.h"

#include <algorithm>
#include <limits>

namespace {

template <bool Highest>
void Blocks(const float* v, size_t count, size_t n, float* prefix, float* suffix) {
    auto pick = [](float a, float b) { return Highest ? (a < b ? b : a) : (b < a ? b : a); };
    for (size_t start = 0; start < count; start += n) {
        const size_t end = std::min(start + n, count);  // one past the block
        prefix[start] = v[start];
        for (size_t k = start + 1; k < end; ++k) prefix[k] = pick(prefix[k - 1], v[k]);
        suffix[end - 1] = v[end - 1];
        // The test comes before the decrement, so the unsigned index stops at start and never
        // wraps, even in the block at 0.
        for (size_t k = end - 1; k-- > start;) suffix[k] = pick(suffix[k + 1], v[k]);
    }
}

template <bool Highest>
void Join(const float* suffix, const float* prefix, size_t count, float* out) {
    for (size_t k = 0; k < count; ++k) {
        const float a = suffix[k];
        const float b = prefix[k];
        out[k] = Highest ? (a < b ? b : a) : (b < a ? b : a);
    }
}

}  // namespace

void TBlockExtremes::Take(int32_t from, int32_t to, float* out) const {
    if (to < from) return;
    const size_t count = static_cast<size_t>(to - from + 1);
    // With n = 3 and Build from 10, base_ is 8; the window ending at 11 joins suffix[1] (bars 9
    // and 10) to prefix[3] (bar 11).
    const float* suffix = suffix_.data() + (from - n_ + 1 - base_);
    const float* prefix = prefix_.data() + (from - base_);
    if (highest_)
        Join<true>(suffix, prefix, count, out + from);
    else
        Join<false>(suffix, prefix, count, out + from);
}

void TBlockExtremes::Build(const float* values, int32_t from, int32_t to, int32_t n, bool highest) {
    base_ = from - n + 1;
    n_ = n;
    highest_ = highest;
    const size_t count = to >= base_ ? static_cast<size_t>(to - base_ + 1) : 0;
    prefix_.resize(count);
    suffix_.resize(count);
    if (count == 0) return;
    const float* v = values + base_;
    if (highest)
        Blocks<true>(v, count, static_cast<size_t>(n), prefix_.data(), suffix_.data());
    else
        Blocks<false>(v, count, static_cast<size_t>(n), prefix_.data(), suffix_.data());
}

void TBarExtremes::Fill(const TKabukaRec* r, int32_t from, int32_t to, int32_t width) {
    // The first window reaches width - 1 bars back from its end, so copying starts there.
    for (int32_t k = from - width + 1; k <= to; ++k) {
        High[k] = r[k].High;
        Low[k] = r[k].Low != 0.0f ? r[k].Low : std::numeric_limits<float>::infinity();
    }
    Highest.Build(High, from, to, width, true);
    Lowest.Build(Low, from, to, width, false);
}
