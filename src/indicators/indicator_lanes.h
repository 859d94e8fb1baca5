#pragma once
// Helpers that let the indicators' per-bar loops run as independent lanes.
//
// Sliding window sums of Singles in double, run as eight independent stretches side by side
// instead of one chain carried from bar to bar: each stretch starts from its window summed
// afresh. The window sums of prices and of the ratios and changes formed from them are
// exact in double, so every order of the additions gives the same sums.
#include "data/price_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// out[i] = x[max(lo, i - m + 1)] + ... + x[i] for i = from..hi (m >= 1; x read from lo on,
// out written from `from` on). T is float or double.
template <class T>
void SplitWindowSums(const T* x, int32_t lo, int32_t from, int32_t hi, int32_t m, double* out);
template <class T>
void SplitWindowSums(const T* x, int32_t lo, int32_t hi, int32_t m, double* out) {
    SplitWindowSums(x, lo, lo, hi, m, out);
}

// Runs a sliding calculation over bars from..hi as eight independent stretches side by
// side, for chains whose steps are exact (so that where a stretch starts does not change a
// result). begin(b) returns the state at bar b taken afresh and writes bar b's result;
// next(state, i) moves the state from bar i - 1 to bar i and writes bar i's result.
// Stretches shorter than minStretch bars (at least 64): one chain.
template <class TState, class TBegin, class TNext>
void RunInLanes(int32_t from, int32_t hi, int32_t minStretch, TBegin begin, TNext next) {
    constexpr int32_t kLanes = 8;
    if (hi < from) return;
    const int64_t length = (int64_t(hi) - from + 1) / kLanes;
    if (length < std::max(minStretch, 64)) {
        TState state = begin(from);
        for (int32_t i = from + 1; i <= hi; ++i) next(state, i);
        return;
    }
    const int32_t len = static_cast<int32_t>(length);
    TState state[kLanes];
    for (int32_t k = 0; k < kLanes; ++k) state[k] = begin(from + k * len);
    for (int32_t t = 1; t < len; ++t)
        for (int32_t k = 0; k < kLanes; ++k) next(state[k], from + k * len + t);
    for (int32_t i = from + kLanes * len; i <= hi; ++i) next(state[kLanes - 1], i);
}

// out[i] = the last q[j] with ok(j) for j <= i (from `last` before from), for i = from..to;
// returns the last one. Blocks in which every bar is ok are copied as they stand, so the
// carry runs bar by bar only where a bar is passed over. out may be q.
template <class TOk>
float CarryLast(const float* q, int32_t from, int32_t to, float last, TOk ok, float* out) {
    constexpr int32_t kBlock = 64;
    for (int32_t i = from; i <= to;) {
        const int32_t blockEnd = std::min(to, i + kBlock - 1);
        uint32_t all = 1;
        for (int32_t j = i; j <= blockEnd; ++j) all &= static_cast<uint32_t>(ok(j));
        if (all != 0) {
            for (int32_t j = i; j <= blockEnd; ++j) out[j] = q[j];
            last = q[blockEnd];
        } else {
            for (int32_t j = i; j <= blockEnd; ++j) {
                if (ok(j)) last = q[j];
                out[j] = last;
            }
        }
        i = blockEnd + 1;
    }
    return last;
}

// The largest of |x[i]| over i = lo..hi and `start` (NaNs are passed over, as std::max does),
// in eight independent lanes.
float LargestMagnitude(const float* x, int32_t lo, int32_t hi, float start);

// v where keep holds, else +0, selected on the bits so that a loop of them runs several
// lanes at a time (a conditional choice of a quotient is not vectorized).
inline float ValueOrZero(bool keep, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0u - static_cast<uint32_t>(keep);
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// V's lanes read from and written to memory that need not be aligned (V a vector type of
// GCC's vector extension; always inlined, so no wide vector crosses a call and the note on
// their passing is of no concern).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <class V, class T>
__attribute__((always_inline)) inline V LoadLanes(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T, class V>
__attribute__((always_inline)) inline void StoreLanes(T* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
#pragma GCC diagnostic pop

// Two doubles side by side, for the loops whose choices between double quotients the
// compiler does not run several lanes at a time by itself. The operators work lane by lane
// exactly as on single doubles; a comparison gives a lane mask for `mask ? a : b`.
typedef double TDoublePair __attribute__((vector_size(16)));
typedef int64_t TDoublePairMask __attribute__((vector_size(16)));
typedef float TSinglePair __attribute__((vector_size(8)));

inline TDoublePair LoadPair(const double* p) {
    TDoublePair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Both lanes rounded to Singles into p[0], p[1].
inline void StoreSingles(float* p, TDoublePair v) {
    const TSinglePair f = __builtin_convertvector(v, TSinglePair);
    std::memcpy(p, &f, sizeof f);
}

// out[j] = static_cast<float>(sums[j] / count) for j = from..to (count >= 1). Where four
// sums in a row are Singles as they stand (window sums of whole prices), they are divided
// as Singles: a quotient of two Singles rounded to a Single is the same whether divided in
// double or in single precision.
void MeansOfSums(const double* sums, int32_t count, int32_t from, int32_t to, float* out);

// Whether any bar of from..to (clipped to the bars) carries a rights-off mark: a plain scan
// of the marks' length bytes (the loops that copy the prices side by side test them the
// same way, as a branch: a combined test of the bytes is formed slowly), so that a series
// without one passes over the bar-by-bar rescale step.
bool AnyKenriMark(const TKabukaRec* bars, int32_t from, int32_t to);

// Zeroes the values of a per-bar series (index 0..12000) outside first..last, for the
// calculations that write every bar of that range: the series reads as if cleared first.
void ClearOutside(float* series, int64_t first, int64_t last);

// A running sum slid over bars from..end - 1 in kRuns runs of like length worked side by
// side: the first run goes on from `carried`, each other one starts from its window's sum
// formed afresh. The sums slid here are exact in double precision, so a sum taken up
// afresh is the one sliding would reach; the runs only keep several bar-to-bar additions
// under way at once. step(j, sum) gives bar j's sum from bar j - 1's (and keeps it);
// fresh(j) gives bar j - 1's sum. Returns bar end - 1's sum.
constexpr int32_t kSlideRuns = 4;
constexpr int32_t kSlideShortestRun = 64;  // below this, a run's fresh sum costs more than it saves
template <typename TSum, typename TFresh, typename TStep>
inline TSum SlideInRuns(int32_t from, int32_t end, TSum carried, TFresh fresh, TStep step) {
    constexpr int32_t kRuns = kSlideRuns;
    constexpr int32_t kShortest = kSlideShortestRun;
    const int32_t length = (end - from) / kRuns;
    if (length < kShortest) {
        for (int32_t j = from; j < end; ++j) carried = step(j, carried);
        return carried;
    }
    TSum sum[kRuns];
    int32_t start[kRuns];
    for (int32_t r = 0; r < kRuns; ++r) {
        start[r] = from + r * length;
        sum[r] = r == 0 ? carried : fresh(start[r]);
    }
    for (int32_t t = 0; t < length; ++t)
        for (int32_t r = 0; r < kRuns; ++r) sum[r] = step(start[r] + t, sum[r]);
    TSum tail = sum[kRuns - 1];
    for (int32_t j = from + kRuns * length; j < end; ++j) tail = step(j, tail);
    return tail;
}
