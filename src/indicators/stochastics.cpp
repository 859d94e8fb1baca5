#include "indicators/stochastics.h"

#include "state/settings_record.h"
#include "data/sisu_panes.h"
#include "indicators/bar_price_vectors.h"
#include "indicators/indicator_lanes.h"
#include "indicators/narrow_window_extremes.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "state/main_state.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {

constexpr int32_t kStcKind = 8;
constexpr float kNoLow = 2147483648.0f;

// The bars' values the passes read, copied into arrays of their own by bar: the passes
// read 4 bytes a bar instead of a whole bar. A low of 0 is +infinity, so that it never
// counts as the lowest.
struct TStcBars {
    std::vector<float> High, Low, Close;
    std::vector<float> Open;  // read as "has an open" where it is not 0
    void Reserve(int32_t last) {
        if (High.size() <= static_cast<size_t>(last)) {
            const size_t size = static_cast<size_t>(last) + 1;
            High.resize(size);
            Low.resize(size);
            Close.resize(size);
            Open.resize(size);
        }
    }
    // Bars from..to (within Reserve's last); with marks, also the bars from markFrom on
    // that have an open and a rights-off mark on the bar before them.
    void Fill(const TKabukaRec* bars, int32_t from, int32_t to,
              std::vector<int32_t>* marks = nullptr, int32_t markFrom = 0) {
        float* const high = High.data();
        float* const low = Low.data();
        float* const close = Close.data();
        float* const open = Open.data();
        auto marked = [bars](int32_t k) { return k > 1 && !bars[k - 1].KenriDate.Empty(); };
        auto mark = [&](int32_t k) {
            if (marks && __builtin_expect(marked(k), 0) && bars[k].Open != 0 && k >= markFrom)
                marks->push_back(k);
        };
        int32_t k = from;
#ifdef __SSE2__
        // Four bars at a time: a record holds its open, high, low and close side by side,
        // and four records' four values are turned into four values of each.
        const __m128 zero = _mm_setzero_ps();
        const __m128 none = _mm_set1_ps(std::numeric_limits<float>::infinity());
        for (; k <= to - 3; k += 4) {
            __m128 o, h, l, c;
            LoadBarPrices4(bars + k, o, h, l, c);
            const __m128 noLow = _mm_cmpeq_ps(l, zero);
            _mm_storeu_ps(open + k, o);
            _mm_storeu_ps(high + k, h);
            _mm_storeu_ps(low + k, _mm_or_ps(_mm_andnot_ps(noLow, l), _mm_and_ps(noLow, none)));
            _mm_storeu_ps(close + k, c);
            // Marks are rare: one test for the four bars' marks before them.
            if (marks && __builtin_expect(AnyKenriMark4(bars + k - 1), 0))
                for (int32_t t = k; t < k + 4; ++t) mark(t);
        }
#endif
        for (; k <= to; ++k) {
            const TKabukaRec& bar = bars[k];
            high[k] = bar.High;
            low[k] = bar.Low != 0.0f ? bar.Low : std::numeric_limits<float>::infinity();
            close[k] = bar.Close;
            open[k] = bar.Open;
            mark(k);
        }
    }
};

// Highest high and lowest low of windows of n bars, in constant time a window: within
// blocks of n bars laid from `base` on, the running extremes from the block's start
// (prefix) and from its end (suffix); a window is the suffix of one block joined to the
// prefix of the next. The blocks, the order of the comparisons and so the result (NaN
// and the sign of zeros included) are those of TBlockExtremes over the same base; the
// four running extremes of a block are worked out side by side in one loop.
struct TStcExtremes {
    std::vector<float> PrefixHigh, SuffixHigh, PrefixLow, SuffixLow;
    int32_t Base = 0;
    int32_t N = 1;

    static float Higher(float a, float b) { return a < b ? b : a; }
    static float Lower(float a, float b) { return b < a ? b : a; }

    // Start of the block that holds bar k (k >= Base).
    int32_t BlockStart(int32_t k) const { return Base + (k - Base) / N * N; }
    // The windows ending at from..to - 1 (from - n + 1 >= Base), from the values of bars
    // BlockStart(from - n + 1)..to - 1.
    void Build(const TStcBars& v, int32_t from, int32_t to) {
        if (PrefixHigh.size() < static_cast<size_t>(to)) {
            PrefixHigh.resize(to);
            SuffixHigh.resize(to);
            PrefixLow.resize(to);
            SuffixLow.resize(to);
        }
        const float* const high = v.High.data();
        const float* const low = v.Low.data();
        for (int32_t start = BlockStart(from - N + 1); start < to; start += N) {
            const int32_t last = std::min(start + N, to) - 1;
            float ph = high[start], pl = low[start], sh = high[last], sl = low[last];
            PrefixHigh[start] = ph;
            PrefixLow[start] = pl;
            SuffixHigh[last] = sh;
            SuffixLow[last] = sl;
            for (int32_t t = 1; t <= last - start; ++t) {
                ph = Higher(ph, high[start + t]);
                pl = Lower(pl, low[start + t]);
                sh = Higher(sh, high[last - t]);
                sl = Lower(sl, low[last - t]);
                PrefixHigh[start + t] = ph;
                PrefixLow[start + t] = pl;
                SuffixHigh[last - t] = sh;
                SuffixLow[last - t] = sl;
            }
        }
    }
    float Highest(int32_t i) const { return Higher(SuffixHigh[i - N + 1], PrefixHigh[i]); }
    float Lowest(int32_t i) const { return Lower(SuffixLow[i - N + 1], PrefixLow[i]); }
};

#ifdef __SSE2__
// The wide forms below run the same operations lane by lane as the four-lane forms, on
// eight Singles or four doubles at once, where the processor has AVX2. Everything wide
// stays within these functions: no wide vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"
#define STC_WIDE __attribute__((target("avx2")))

// TStcDoubledExtremes::Widen's step over bars to - 1 down to the last eight-bar group
// above from; returns where the rest begins.
STC_WIDE int32_t WidenWide(const float* srcHigh, const float* srcLow, float* dstHigh,
                           float* dstLow, int32_t width, int32_t from, int32_t to) {
    int32_t j = to;
    for (; j - 8 >= from; j -= 8) {
        const __m256 high = _mm256_max_ps(_mm256_loadu_ps(srcHigh + j - 8),
                                          _mm256_loadu_ps(srcHigh + j - 8 - width));
        const __m256 low = _mm256_min_ps(_mm256_loadu_ps(srcLow + j - 8),
                                         _mm256_loadu_ps(srcLow + j - 8 - width));
        _mm256_storeu_ps(dstHigh + j - 8, high);
        _mm256_storeu_ps(dstLow + j - 8, low);
    }
    return j;
}

// Two doubling steps in one pass, widths `width` and 2 x width, over bars from..to - 1
// from the last bar down (dst may be src): each bar takes the extremes of its run and of
// the runs width, 2 x width and 3 x width bars before it. Without NaN the extremes do not
// depend on the order of the comparisons, so they are those of the two steps.
STC_WIDE void WidenTwiceWide(const float* srcHigh, const float* srcLow, float* dstHigh,
                             float* dstLow, int32_t width, int32_t from, int32_t to) {
    int32_t j = to;
    const int32_t w2 = 2 * width, w3 = 3 * width;
    for (; j - 8 >= from; j -= 8) {
        const float* h = srcHigh + j - 8;
        const float* l = srcLow + j - 8;
        const __m256 high = _mm256_max_ps(
            _mm256_max_ps(_mm256_loadu_ps(h), _mm256_loadu_ps(h - width)),
            _mm256_max_ps(_mm256_loadu_ps(h - w2), _mm256_loadu_ps(h - w3)));
        const __m256 low =
            _mm256_min_ps(_mm256_min_ps(_mm256_loadu_ps(l), _mm256_loadu_ps(l - width)),
                          _mm256_min_ps(_mm256_loadu_ps(l - w2), _mm256_loadu_ps(l - w3)));
        _mm256_storeu_ps(dstHigh + j - 8, high);
        _mm256_storeu_ps(dstLow + j - 8, low);
    }
    for (; j > from; --j) {
        const int32_t t = j - 1;
        const float high = std::max(std::max(srcHigh[t], srcHigh[t - width]),
                                    std::max(srcHigh[t - w2], srcHigh[t - w3]));
        const float low = std::min(std::min(srcLow[t], srcLow[t - width]),
                                   std::min(srcLow[t - w2], srcLow[t - w3]));
        dstHigh[t] = high;
        dstLow[t] = low;
    }
}
#endif

// The same windows by doubling: after k steps bar j holds the extremes of the 2^k bars
// ending at j, and a window of n bars is the widest such run ending at its end joined
// to the one ending n - 2^k bars earlier. Each step is one pass over the bars, several
// at a time. Without NaN among the values the extremes do not depend on the order of
// the comparisons (lows are never zero, and a high of either zero counts as +0), so they
// are those of the blocks; values with a NaN take the blocks.
struct TStcDoubledExtremes {
    std::vector<float> High, Low;
    int32_t Width = 1;  // the runs' length

    // One step over bars from..to - 1, from the last bar down so that dst may be src:
    // each takes the extremes of its run and of the run `width` bars before it.
    static void Widen(const float* srcHigh, const float* srcLow, float* dstHigh,
                      float* dstLow, int32_t width, int32_t from, int32_t to, bool wide) {
        int32_t j = to;
#ifdef __SSE2__
        (void)wide;
        if (wide) j = WidenWide(srcHigh, srcLow, dstHigh, dstLow, width, from, to);
        // maxps(later, earlier) is Higher(earlier, later); minps likewise Lower.
        for (; j - 4 >= from; j -= 4) {
            const __m128 high =
                _mm_max_ps(_mm_loadu_ps(srcHigh + j - 4), _mm_loadu_ps(srcHigh + j - 4 - width));
            const __m128 low =
                _mm_min_ps(_mm_loadu_ps(srcLow + j - 4), _mm_loadu_ps(srcLow + j - 4 - width));
            _mm_storeu_ps(dstHigh + j - 4, high);
            _mm_storeu_ps(dstLow + j - 4, low);
        }
#endif
        for (; j > from; --j) {
            const float high = TStcExtremes::Higher(srcHigh[j - 1 - width], srcHigh[j - 1]);
            const float low = TStcExtremes::Lower(srcLow[j - 1 - width], srcLow[j - 1]);
            dstHigh[j - 1] = high;
            dstLow[j - 1] = low;
        }
    }
    // The runs for windows of n bars ending at from..to - 1 (from - n + 1 >= 0), from the
    // values of bars from - n + 1..to - 1; false, with nothing done, where one is NaN.
    bool Build(const TStcBars& v, int32_t n, int32_t from, int32_t to, bool wide) {
        const int32_t lo = from - n + 1;
        if (AnyNaN(v.High.data(), lo, to - 1) || AnyNaN(v.Low.data(), lo, to - 1))
            return false;
        if (High.size() < static_cast<size_t>(to)) {
            High.resize(to);
            Low.resize(to);
        }
        const float* srcHigh = v.High.data();
        const float* srcLow = v.Low.data();
        if (n == 1) {
            std::copy(srcHigh + lo, srcHigh + to, High.data() + lo);
            std::copy(srcLow + lo, srcLow + to, Low.data() + lo);
        }
        Width = 1;
#ifdef __SSE2__
        for (; wide && 4 * Width <= n; Width *= 4) {
            WidenTwiceWide(srcHigh, srcLow, High.data(), Low.data(), Width,
                           lo + 4 * Width - 1, to);
            srcHigh = High.data();
            srcLow = Low.data();
        }
#endif
        for (; 2 * Width <= n; Width *= 2) {
            Widen(srcHigh, srcLow, High.data(), Low.data(), Width, lo + 2 * Width - 1, to,
                  wide);
            srcHigh = High.data();
            srcLow = Low.data();
        }
        return true;
    }
};

// %K at a bar: the highest high hh (0 at least) and the lowest low ll of the window, the
// numerator close - ll and denominator hh - ll (0 where the bar has no open), and
// 100 x numerator / denominator (0 where the denominator is 0).
struct TStcPercentK {
    // Bar j's window joins the run held at j - Reach (the blocks' suffix from the window's
    // start, or the doubled run ending there) to the one held at j.
    const float* SuffixHigh;
    const float* PrefixHigh;
    const float* SuffixLow;
    const float* PrefixLow;
    int32_t Reach;
    const float* Close;
    const float* Open;
    float* NumDen;  // numerator and denominator of bar j at 2j and 2j + 1
    float* K;

    void Bar(int32_t j) const {
        const float highest = TStcExtremes::Higher(SuffixHigh[j - Reach], PrefixHigh[j]);
        const float lowest = TStcExtremes::Lower(SuffixLow[j - Reach], PrefixLow[j]);
        const double hh = std::max(0.0f, highest);
        const double ll = std::min(kNoLow, lowest);
        const float nm = Open[j] != 0 ? static_cast<float>(Close[j] - ll) : 0.0f;
        const float dn = Open[j] != 0 ? static_cast<float>(hh - ll) : 0.0f;
        NumDen[2 * j] = nm;
        NumDen[2 * j + 1] = dn;
        const bool divides = dn != 0;
        const float v = static_cast<float>(100.0 * nm / static_cast<double>(divides ? dn : 1.0f));
        K[j] = divides ? v : 0.0f;
    }
#ifdef __SSE2__
    // Bar(j)..Bar(j + 3) with the same operations in the same order: maxps(b, a) is
    // a < b ? b : a and minps(b, a) is b < a ? b : a, NaN and zeros included.
    void FourBars(int32_t j) const {
        const __m128 highest =
            _mm_max_ps(_mm_loadu_ps(PrefixHigh + j), _mm_loadu_ps(SuffixHigh + (j - Reach)));
        const __m128 lowest =
            _mm_min_ps(_mm_loadu_ps(PrefixLow + j), _mm_loadu_ps(SuffixLow + (j - Reach)));
        const __m128 hh = _mm_max_ps(highest, _mm_setzero_ps());
        const __m128 ll = _mm_min_ps(lowest, _mm_set1_ps(kNoLow));
        const __m128 close = _mm_loadu_ps(Close + j);
        const __m128 open = _mm_cmpneq_ps(_mm_loadu_ps(Open + j), _mm_setzero_ps());
        // A difference of two Singles taken in double precision and rounded to a Single is
        // the Single difference: double precision has more than twice the bits.
        const __m128 nm = _mm_and_ps(open, _mm_sub_ps(close, ll));
        const __m128 dn = _mm_and_ps(open, _mm_sub_ps(hh, ll));
        _mm_storeu_ps(NumDen + 2 * j, _mm_unpacklo_ps(nm, dn));
        _mm_storeu_ps(NumDen + 2 * j + 4, _mm_unpackhi_ps(nm, dn));
        // Lower and upper pairs in double precision.
        auto low = [](__m128 v) { return _mm_cvtps_pd(v); };
        auto high = [](__m128 v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); };
        auto join = [](__m128d lo, __m128d hi) {
            return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
        };
        const __m128 divides = _mm_cmpneq_ps(dn, _mm_setzero_ps());
        const __m128 divisor = _mm_or_ps(_mm_and_ps(divides, dn),
                                         _mm_andnot_ps(divides, _mm_set1_ps(1.0f)));
        const __m128d hundred = _mm_set1_pd(100.0);
        const __m128 v = join(_mm_div_pd(_mm_mul_pd(hundred, low(nm)), low(divisor)),
                              _mm_div_pd(_mm_mul_pd(hundred, high(nm)), high(divisor)));
        _mm_storeu_ps(K + j, _mm_and_ps(divides, v));
    }
#endif
};

#ifdef __SSE2__
// TStcPercentK::FourBars eight bars at a time over from..end - 1 in groups of eight;
// returns where the rest begins.
STC_WIDE int32_t PercentKWide(const TStcPercentK& p, int32_t from, int32_t end) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 noLow = _mm256_set1_ps(kNoLow);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256d hundred = _mm256_set1_pd(100.0);
    int32_t j = from;
    for (; j + 8 <= end; j += 8) {
        const __m256 highest = _mm256_max_ps(_mm256_loadu_ps(p.PrefixHigh + j),
                                             _mm256_loadu_ps(p.SuffixHigh + (j - p.Reach)));
        const __m256 lowest = _mm256_min_ps(_mm256_loadu_ps(p.PrefixLow + j),
                                            _mm256_loadu_ps(p.SuffixLow + (j - p.Reach)));
        const __m256 hh = _mm256_max_ps(highest, zero);
        const __m256 ll = _mm256_min_ps(lowest, noLow);
        const __m256 open = _mm256_cmp_ps(_mm256_loadu_ps(p.Open + j), zero, _CMP_NEQ_UQ);
        const __m256 nm = _mm256_and_ps(open, _mm256_sub_ps(_mm256_loadu_ps(p.Close + j), ll));
        const __m256 dn = _mm256_and_ps(open, _mm256_sub_ps(hh, ll));
        // The pairs of bars j..j + 1 and j + 4..j + 5, then j + 2..j + 3 and j + 6..j + 7.
        const __m256 lo = _mm256_unpacklo_ps(nm, dn), hi = _mm256_unpackhi_ps(nm, dn);
        _mm256_storeu_ps(p.NumDen + 2 * j, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(p.NumDen + 2 * j + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
        const __m256 divides = _mm256_cmp_ps(dn, zero, _CMP_NEQ_UQ);
        const __m256 divisor = _mm256_or_ps(_mm256_and_ps(divides, dn),
                                            _mm256_andnot_ps(divides, one));
        // Lower and upper four bars in double precision.
        const __m128 vLow = _mm256_cvtpd_ps(
            _mm256_div_pd(_mm256_mul_pd(hundred, _mm256_cvtps_pd(_mm256_castps256_ps128(nm))),
                          _mm256_cvtps_pd(_mm256_castps256_ps128(divisor))));
        const __m128 vHigh = _mm256_cvtpd_ps(
            _mm256_div_pd(_mm256_mul_pd(hundred, _mm256_cvtps_pd(_mm256_extractf128_ps(nm, 1))),
                          _mm256_cvtps_pd(_mm256_extractf128_ps(divisor, 1))));
        const __m256 v = _mm256_set_m128(vHigh, vLow);
        _mm256_storeu_ps(p.K + j, _mm256_and_ps(divides, v));
    }
    return j;
}

// %D (TStcSlide's two-bar form) four bars at a time over from..end - 1 in groups of
// four; returns where the rest begins.
STC_WIDE int32_t PercentDWide(const double* pairSums, const float* open, float* d,
                              int32_t from, int32_t end) {
    const __m256d hundred = _mm256_set1_pd(100.0);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    int32_t j = from;
    for (; j + 4 <= end; j += 4) {
        const __m256d first = _mm256_loadu_pd(pairSums + 2 * j);
        const __m256d second = _mm256_loadu_pd(pairSums + 2 * j + 4);
        // Unpacking leaves the bars in the order j, j + 2, j + 1, j + 3.
        const __m256d nm = _mm256_permute4x64_pd(_mm256_unpacklo_pd(first, second),
                                                 _MM_SHUFFLE(3, 1, 2, 0));
        const __m256d dn = _mm256_permute4x64_pd(_mm256_unpackhi_pd(first, second),
                                                 _MM_SHUFFLE(3, 1, 2, 0));
        const __m128 opened = _mm_cmpneq_ps(_mm_loadu_ps(open + j), _mm_setzero_ps());
        const __m256d divides =
            _mm256_and_pd(_mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(opened))),
                          _mm256_cmp_pd(dn, zero, _CMP_GT_OQ));
        const __m256d divisor =
            _mm256_or_pd(_mm256_and_pd(divides, dn), _mm256_andnot_pd(divides, one));
        // +0 converts to +0: the lanes kept at 0 before the conversion read as after it.
        const __m256d v = _mm256_div_pd(_mm256_mul_pd(hundred, nm), divisor);
        _mm_storeu_ps(d + j, _mm256_cvtpd_ps(_mm256_and_pd(divides, v)));
    }
    return j;
}

// TStcSlide's window sums, wide: kRuns runs of like length side by side, as SlideInRuns
// lays them, each run two bars (the numerators' and denominators' sums) or four bars (%D's
// sums) a step. Within a step the bars' changes are summed before the sum carried in is
// added: the sums are exact in double precision, so every order gives the same sums.
constexpr int32_t kWideRuns = 4;
constexpr int32_t kWideShortest = 64;

// The numerators' and denominators' sums of bars from..end - 1 into pairSums; sums holds
// bar from - 1's pair on entry and bar end - 1's on return. False, with nothing done,
// where the runs would be too short.
STC_WIDE bool PairSumsWide(const float* numDen, int32_t b, int32_t from, int32_t end,
                           double* sums, double* pairSums) {
    const int32_t length = (end - from) / kWideRuns;
    if (length < kWideShortest) return false;
    int32_t start[kWideRuns];
    __m256d sum[kWideRuns];  // the pair of the last bar summed in the upper lane
    for (int32_t r = 0; r < kWideRuns; ++r) {
        start[r] = from + r * length;
        __m128d fresh = _mm_loadu_pd(sums);
        if (r > 0) {
            fresh = _mm_setzero_pd();
            for (int32_t k = start[r] - b; k < start[r]; ++k)
                fresh = _mm_add_pd(fresh, _mm_cvtps_pd(_mm_castpd_ps(
                                              _mm_load_sd(reinterpret_cast<const double*>(numDen + 2 * k)))));
        }
        sum[r] = _mm256_insertf128_pd(_mm256_castpd128_pd256(fresh), fresh, 1);
    }
    int32_t t = 0;
    for (; t + 2 <= length; t += 2) {
        for (int32_t r = 0; r < kWideRuns; ++r) {
            const int32_t j = start[r] + t;
            const __m256d change = _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(numDen + 2 * j)),
                                                 _mm256_cvtps_pd(_mm_loadu_ps(numDen + 2 * (j - b))));
            // Bar j's change, and bar j's and j + 1's together.
            const __m256d both =
                _mm256_add_pd(change, _mm256_permute2f128_pd(change, change, 0x08));
            sum[r] = _mm256_add_pd(_mm256_permute4x64_pd(sum[r], _MM_SHUFFLE(3, 2, 3, 2)), both);
            _mm256_storeu_pd(pairSums + 2 * j, sum[r]);
        }
    }
    __m128d last[kWideRuns];
    for (int32_t r = 0; r < kWideRuns; ++r) last[r] = _mm256_extractf128_pd(sum[r], 1);
    // An odd bar at the end of each run, then the bars after the runs on from the last.
    auto step = [](const float* numDen, int32_t b, int32_t j, __m128d sum, double* pairSums)
        __attribute__((target("avx2"))) {
        const __m128d x = _mm_cvtps_pd(
            _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(numDen + 2 * j))));
        const __m128d y = _mm_cvtps_pd(
            _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(numDen + 2 * (j - b)))));
        sum = _mm_add_pd(sum, _mm_sub_pd(x, y));
        _mm_storeu_pd(pairSums + 2 * j, sum);
        return sum;
    };
    if (t < length)
        for (int32_t r = 0; r < kWideRuns; ++r) last[r] = step(numDen, b, start[r] + t, last[r], pairSums);
    __m128d tail = last[kWideRuns - 1];
    for (int32_t j = from + kWideRuns * length; j < end; ++j) tail = step(numDen, b, j, tail, pairSums);
    _mm_storeu_pd(sums, tail);
    return true;
}

// The sums of %D over c bars of bars from..end - 1 into slowSums, from bar from - 1's sum;
// returns bar end - 1's. False, with nothing done, where the runs would be too short.
STC_WIDE bool SlowSumsWide(const float* d, int32_t c, int32_t from, int32_t end, double* sum,
                           double* slowSums) {
    const int32_t length = (end - from) / kWideRuns;
    if (length < kWideShortest) return false;
    int32_t start[kWideRuns];
    __m256d run[kWideRuns];  // the last bar's sum in every lane
    for (int32_t r = 0; r < kWideRuns; ++r) {
        start[r] = from + r * length;
        double fresh = *sum;
        if (r > 0) {
            fresh = 0.0;
            for (int32_t k = start[r] - c; k < start[r]; ++k) fresh += d[k];
        }
        run[r] = _mm256_set1_pd(fresh);
    }
    const __m256d zero = _mm256_setzero_pd();
    int32_t t = 0;
    for (; t + 4 <= length; t += 4) {
        for (int32_t r = 0; r < kWideRuns; ++r) {
            const int32_t j = start[r] + t;
            const __m256d change = _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(d + j)),
                                                 _mm256_cvtps_pd(_mm_loadu_ps(d + j - c)));
            // The changes of bars j..j + 3 summed from bar j on, in two shifts.
            const __m256d once = _mm256_add_pd(
                change, _mm256_blend_pd(
                            _mm256_permute4x64_pd(change, _MM_SHUFFLE(2, 1, 0, 0)), zero, 0x1));
            const __m256d twice =
                _mm256_add_pd(once, _mm256_permute2f128_pd(once, once, 0x08));
            const __m256d sums = _mm256_add_pd(run[r], twice);
            _mm256_storeu_pd(slowSums + j, sums);
            run[r] = _mm256_permute4x64_pd(sums, _MM_SHUFFLE(3, 3, 3, 3));
        }
    }
    double last[kWideRuns];
    for (int32_t r = 0; r < kWideRuns; ++r) last[r] = _mm256_cvtsd_f64(run[r]);
    for (; t < length; ++t)
        for (int32_t r = 0; r < kWideRuns; ++r) {
            const int32_t j = start[r] + t;
            last[r] += static_cast<double>(d[j]) - d[j - c];
            slowSums[j] = last[r];
        }
    double tail = last[kWideRuns - 1];
    for (int32_t j = from + kWideRuns * length; j < end; ++j) {
        tail += static_cast<double>(d[j]) - d[j - c];
        slowSums[j] = tail;
    }
    *sum = tail;
    return true;
}

// SlowPercentD's operations four bars at a time; returns where the rest begins.
STC_WIDE int32_t SlowPercentDWide(const double* sums, const float* open, int32_t c,
                                  int32_t from, int32_t end, float* out) {
    const __m256d divisor = _mm256_set1_pd(static_cast<double>(c));
    int32_t j = from;
    for (; j + 4 <= end; j += 4) {
        const __m128 v = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_loadu_pd(sums + j), divisor));
        const __m128 opened = _mm_cmpneq_ps(_mm_loadu_ps(open + j), _mm_setzero_ps());
        _mm_storeu_ps(out + j, _mm_and_ps(opened, v));
    }
    return j;
}
#endif

// Sliding sum of the last n values of an array by bar (positions before 0 count as 0),
// exact in double precision for the values it adds up: differences of prices, and %D
// values of like size.
class TWindowSum {
public:
    // The value of position k at v[k x stride].
    explicit TWindowSum(int32_t n, int32_t stride = 1) : n_(n), stride_(stride) {}
    double At(const float* v, int32_t i) {
        auto value = [v, this](int32_t k) { return v[static_cast<ptrdiff_t>(k) * stride_]; };
        if (__builtin_expect(i == end_ + 1 && i >= n_, 1)) {
            sum_ += static_cast<double>(value(i)) - value(i - n_);
        } else if (end_ < 0 || i - end_ >= n_) {
            sum_ = 0.0;
            for (int32_t k = std::max(i - n_ + 1, 0); k <= i; ++k) sum_ += value(k);
        } else {
            for (int32_t k = end_ + 1; k <= i; ++k)
                sum_ += static_cast<double>(value(k)) - (k - n_ >= 0 ? value(k - n_) : 0.0f);
        }
        end_ = i;
        return sum_;
    }
    // Whether At(v, i) is one step on from the last call.
    bool Slides(int32_t i) const { return i == end_ + 1 && i >= n_; }
    double Sum() const { return sum_; }
    // After the caller slid the sum itself up to bar end.
    void Slid(double sum, int32_t end) {
        sum_ = sum;
        end_ = end;
    }

private:
    int32_t n_;
    int32_t stride_;
    int32_t end_ = -1;
    double sum_ = 0.0;
};

// %D from the window sums of %K's numerators and denominators: 0 where the bar has no
// open or the denominators' sum is not above 0.
inline float PercentD(float open, double nm, double dn) {
    const bool divides = (open != 0) & (dn > 0);
    const float v = static_cast<float>(100.0 * nm / (divides ? dn : 1.0));
    return divides ? v : 0.0f;
}

// The three window sums slid one step a bar over bars from..end - 1 (each one step on
// from the bar before, at least n bars from bar 0): %K's numerators' and denominators'
// side by side in one register, %D from them, then the sums of %D for slow %D.
struct TStcSlide {
    const float* NumDen;  // as TStcPercentK leaves them
    const float* Open;
    float* D;
    double* PairSums;  // the numerators' and denominators' sums of bar j at 2j and 2j + 1
    double* SlowSums;
    int32_t B;
    int32_t C;
    double NumSum, DenSum, SlowSum;
    bool Wide;  // %D four bars at a time with AVX2

    __attribute__((noinline)) void Run(int32_t from, int32_t end) {
        const float* const numDen = NumDen;
        const float* const open = Open;
        float* const d = D;
        double* const pairSums = PairSums;
        double* const slowSums = SlowSums;
        const int32_t b = B, c = C;
#ifdef __SSE2__
        // Lane 0 the numerators' sum, lane 1 the denominators'.
        auto pair = [numDen](int32_t k) {
            return _mm_cvtps_pd(
                _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(numDen + 2 * k)));
        };
        double pairSum[2] = {NumSum, DenSum};
        const bool wideSums = Wide && PairSumsWide(numDen, b, from, end, pairSum, pairSums);
        const __m128d sums = wideSums ? _mm_loadu_pd(pairSum) : SlideInRuns(
            from, end, _mm_set_pd(DenSum, NumSum),
            [&](int32_t j) {
                __m128d sum = _mm_setzero_pd();
                for (int32_t k = j - b; k < j; ++k) sum = _mm_add_pd(sum, pair(k));
                return sum;
            },
            [&](int32_t j, __m128d sum) {
                sum = _mm_add_pd(sum, _mm_sub_pd(pair(j), pair(j - b)));
                _mm_storeu_pd(pairSums + 2 * j, sum);
                return sum;
            });
        NumSum = _mm_cvtsd_f64(sums);
        DenSum = _mm_cvtsd_f64(_mm_unpackhi_pd(sums, sums));
        // %D two bars at a time: PercentD's operations side by side.
        int32_t j = from;
        if (Wide) j = PercentDWide(pairSums, open, d, from, end);
        const __m128d hundred = _mm_set1_pd(100.0);
        const __m128d one = _mm_set1_pd(1.0);
        for (; j + 2 <= end; j += 2) {
            const __m128d first = _mm_loadu_pd(pairSums + 2 * j);
            const __m128d second = _mm_loadu_pd(pairSums + 2 * j + 2);
            const __m128d nm = _mm_unpacklo_pd(first, second);
            const __m128d dn = _mm_unpackhi_pd(first, second);
            const __m128 opened = _mm_cmpneq_ps(
                _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(open + j)),
                _mm_setzero_ps());
            const __m128d divides = _mm_and_pd(_mm_castps_pd(_mm_unpacklo_ps(opened, opened)),
                                               _mm_cmpgt_pd(dn, _mm_setzero_pd()));
            const __m128d divisor =
                _mm_or_pd(_mm_and_pd(divides, dn), _mm_andnot_pd(divides, one));
            const __m128 v = _mm_cvtpd_ps(_mm_div_pd(_mm_mul_pd(hundred, nm), divisor));
            const __m128 kept = _mm_shuffle_ps(_mm_castpd_ps(divides), _mm_castpd_ps(divides),
                                               _MM_SHUFFLE(2, 0, 2, 0));
            _mm_storel_pi(reinterpret_cast<__m64*>(d + j), _mm_and_ps(kept, v));
        }
        for (; j < end; ++j) d[j] = PercentD(open[j], pairSums[2 * j], pairSums[2 * j + 1]);
#else
        double numSum = NumSum, denSum = DenSum;
        for (int32_t j = from; j < end; ++j) {
            numSum += static_cast<double>(numDen[2 * j]) - numDen[2 * (j - b)];
            denSum += static_cast<double>(numDen[2 * j + 1]) - numDen[2 * (j - b) + 1];
            d[j] = PercentD(open[j], numSum, denSum);
        }
        NumSum = numSum;
        DenSum = denSum;
        (void)pairSums;
#endif
        // Slow %D's sums in a pass of their own: with %D's, each would wait for the bar's
        // division and conversions, and too few bars would be under way at once.
#ifdef __SSE2__
        if (Wide && SlowSumsWide(d, c, from, end, &SlowSum, slowSums)) return;
#endif
        SlowSum = SlideInRuns(
            from, end, SlowSum,
            [&](int32_t j) {
                double sum = 0.0;
                for (int32_t k = j - c; k < j; ++k) sum += d[k];
                return sum;
            },
            [&](int32_t j, double sum) {
                sum += static_cast<double>(d[j]) - d[j - c];
                slowSums[j] = sum;
                return sum;
            });
    }
};

// Slow %D over bars from..end - 1: the sums of %D over c bars divided by c, 0 where the
// bar has no open; two bars at a time.
void SlowPercentD(const double* sums, const float* open, int32_t c, int32_t from, int32_t end,
                  float* out, bool wide) {
    const double n = c;
    int32_t j = from;
    (void)wide;
#ifdef __SSE2__
    if (wide) j = SlowPercentDWide(sums, open, c, from, end, out);
    const __m128d divisor = _mm_set1_pd(n);
    for (; j + 4 <= end; j += 4) {
        const __m128 v = _mm_movelh_ps(_mm_cvtpd_ps(_mm_div_pd(_mm_loadu_pd(sums + j), divisor)),
                                       _mm_cvtpd_ps(_mm_div_pd(_mm_loadu_pd(sums + j + 2), divisor)));
        const __m128 opened = _mm_cmpneq_ps(_mm_loadu_ps(open + j), _mm_setzero_ps());
        _mm_storeu_ps(out + j, _mm_and_ps(opened, v));
    }
#endif
    for (; j < end; ++j) {
        const float v = static_cast<float>(sums[j] / n);
        out[j] = open[j] != 0 ? v : 0.0f;
    }
}

// The series the marks and the composite follow: slow %D, else %D, else %K.
const TSisuSeries* MarkedSeries(const TSisuPaneArgs& a, const TSisuSeries* s1,
                                const TSisuSeries* s2, const TSisuSeries* s3) {
    if (a.Period2 != 0 && a.Period3 > 0) return s3;
    if (a.Period2 != 0 && a.Period3 == 0) return s2;
    if (a.Period1 > 0) return s1;
    return nullptr;
}

}  // namespace

void CalcSisuSTC(const TSisuCalcRange& r, int32_t a, int32_t b, int32_t c, TSisuSeries& k,
                 TSisuSeries& d, TSisuSeries& slow, TStcForm form) {
#ifdef __SSE2__
    const bool wide = form == TStcForm::Widest && CpuHasAvx2();
#else
    const bool wide = false;
    (void)form;
#endif
    if (a <= 0 || b < 0 || c < 0) {
        k.Clear();
        d.Clear();
        slow.Clear();
        return;
    }
    const int32_t last = static_cast<int32_t>(CheckedIndex(r.LastBar, 0, MaxBarCount));
    // The bars below write %K at every bar from max(first bar, a + 2) on and %D and slow
    // %D from max(first bar, b + 2) on (%D only when b > 0, slow %D only when c > 0); the
    // rest reads 0, as cleared. The slow sums read %D before its range: 0 there too.
    {
        const int64_t from = std::max(r.StartDno, 1);
        ClearOutside(k.Value, std::max<int64_t>(from, static_cast<int64_t>(a) + 2), last);
        const int64_t dFirst = std::max<int64_t>(from, static_cast<int64_t>(b) + 2);
        ClearOutside(d.Value, b > 0 ? dFirst : last + 1, last);
        ClearOutside(slow.Value, c > 0 ? dFirst : last + 1, last);
    }
    TKabukaRec* const bars = r.Work.Rec;
    const int32_t count = std::max({a, b, c});
    // %K windows end at bars from a + 2 on; their blocks are laid afresh from the current
    // bar after a rights-off rescales the bars before it.
    const int32_t first = std::max(r.StartDno, 1);
    const int64_t firstWindow = std::max<int64_t>(first, static_cast<int64_t>(a) + 2);
    static thread_local TStcBars values;
    static thread_local TStcExtremes extremes;
    static thread_local TStcDoubledExtremes doubled;
    extremes.N = a;
    if (firstWindow <= last) extremes.Base = static_cast<int32_t>(firstWindow) - a + 1;
    // Per bar: %K's numerator and denominator (0 before %K starts and where a bar has no
    // open), the window sums of both and of %D.
    static thread_local std::vector<float> numDenBuffer;
    static thread_local std::vector<double> sumBuffer;
    if (numDenBuffer.size() < 2 * (static_cast<size_t>(last) + 1)) {
        numDenBuffer.resize(2 * (static_cast<size_t>(last) + 1));
        sumBuffer.resize(3 * (static_cast<size_t>(last) + 1));
    }
    float* const numDen = numDenBuffer.data();
    double* const pairSums = sumBuffer.data();  // 2 a bar
    double* const sls = pairSums + 2 * (static_cast<size_t>(last) + 1);
    const int64_t kFrom = static_cast<int64_t>(a) + 2, dFrom = static_cast<int64_t>(b) + 2;
    const int32_t kFirst = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(first, kFrom), last + 1));
    // The sums read the numerators and denominators of up to b bars before a window's end.
    for (int32_t j = std::max(first - b, 0); j < kFirst; ++j) numDen[2 * j] = numDen[2 * j + 1] = 0.0f;
    TWindowSum numSum(std::max(b, 1), 2), denSum(std::max(b, 1), 2), slowSum(std::max(c, 1));
    // The bars in one pass, with the bars with an open and a rights-off mark before them:
    // a rights-off there may rescale the bars before it, which are then read again.
    values.Reserve(last);
    static thread_local std::vector<int32_t> marks;
    marks.clear();
    values.Fill(bars, firstWindow <= last ? std::min(first, extremes.Base) : first, last, &marks,
                first);
    const float* const close = values.Close.data();
    const float* const open = values.Open.data();
    // The bars between two rights-off steps are worked out pass by pass: the divisions
    // run side by side, and only the window sums and running extremes are carried from
    // bar to bar.
    auto nextMark = marks.begin();
    for (int32_t i = first; i <= last;) {
        if (nextMark != marks.end() && *nextMark == i) ++nextMark;
        const int32_t end = nextMark != marks.end() ? *nextMark : last + 1;
        auto from = [i, end](int64_t periodStart) {
            return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(i, periodStart), end));
        };
        const int32_t kStart = from(kFrom);
        const int32_t dStart = from(dFrom);
        if (bars[i].Open != 0 && SisuKenriMarkBefore(r.Work, i) &&
            ApplySisuKenri(r.IssueIndex, i, count, r.Work, r.StartDno)) {
            if (firstWindow <= last)
                extremes.Base = static_cast<int32_t>(std::max<int64_t>(i, firstWindow)) - a + 1;
            if (kStart < end) {
                const int32_t refillFrom = extremes.BlockStart(kStart - a + 1);
                if (refillFrom < i) values.Fill(bars, refillFrom, i - 1);
            }
        }
        // %K with its numerators and denominators, four bars at a time.
        if (kStart < end) {
            const bool isDoubled = doubled.Build(values, a, kStart, end, wide);
            if (!isDoubled) extremes.Build(values, kStart, end);
            const TStcPercentK percentK =
                isDoubled ? TStcPercentK{doubled.High.data(), doubled.High.data(),
                                         doubled.Low.data(), doubled.Low.data(),
                                         a - doubled.Width, close, open, numDen, k.Value}
                          : TStcPercentK{extremes.SuffixHigh.data(), extremes.PrefixHigh.data(),
                                         extremes.SuffixLow.data(), extremes.PrefixLow.data(),
                                         a - 1, close, open, numDen, k.Value};
            int32_t j = kStart;
#ifdef __SSE2__
            if (wide) j = PercentKWide(percentK, j, end);
            for (; j + 4 <= end; j += 4) percentK.FourBars(j);
#endif
            for (; j < end; ++j) percentK.Bar(j);
        }
        // %D and slow %D: the sums at every bar (those of bars without an open are not used).
        float* const dv = d.Value;
        auto percentD = [open](int32_t j, double nm, double dn) { return PercentD(open[j], nm, dn); };
        int32_t j = dStart;
        if (b > 0) {
            // Bar by bar up to where all three sums slide one step a bar...
            for (; j < end && !(numSum.Slides(j) && denSum.Slides(j) && (c == 0 || slowSum.Slides(j)));
                 ++j) {
                dv[j] = percentD(j, numSum.At(numDen, j), denSum.At(numDen + 1, j));
                if (c > 0) sls[j] = slowSum.At(dv, j);
            }
            // ... then in one loop that carries only the sums.
            if (j < end) {
                TStcSlide slide{numDen, open, dv, pairSums, sls, b, std::max(c, 1),
                                numSum.Sum(), denSum.Sum(), slowSum.Sum(), wide};
                slide.Run(j, end);
                numSum.Slid(slide.NumSum, end - 1);
                denSum.Slid(slide.DenSum, end - 1);
                if (c > 0) slowSum.Slid(slide.SlowSum, end - 1);
            }
        } else if (c > 0) {
            // Without %D the slow line averages zeros.
            for (; j < end; ++j) sls[j] = slowSum.At(dv, j);
        }
        // A slow period reaching back before the first bar averages zeros there too.
        if (c > 0) SlowPercentD(sls, open, c, dStart, end, slow.Value, wide);
        i = end;
    }
}

int32_t DispSisuSTC(const TSisuPaneArgs& args) {
    static const TSisuEntryTexts texts = {"STCの表示には最低限、基本の周期が必要です。",
                                          "ＳＴＣの計算エラー："};
    if (args.Period1 == 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, texts.PeriodMessage);
        return 0;
    }
    return RunSisuEntry(args, texts, [&](TSisuPaneContext& ctx) {
        if (!args.Series1 || !args.Series2 || !args.Series3)
            throw EQuelbaFault(TFaultClass::Other, "no result series");
        TSisuSeries& s1 = *args.Series1;
        TSisuSeries& s2 = *args.Series2;
        TSisuSeries& s3 = *args.Series3;
        const int64_t tested = static_cast<int64_t>(args.EndDno) - args.Window;
        const TSisuCalcRange range = SisuCalcRange(ctx, SisuTestedBarHasOpen(ctx));
        auto length = [](int32_t p) {
            return static_cast<int32_t>(std::min<int64_t>(std::llabs(p), INT32_MAX));
        };
        const int32_t a = length(args.Period1), b = length(args.Period2), c = length(args.Period3);
        CalcSisuSTC(range, a, b, c, s1, s2, s3);

        const uint8_t use = args.SisuDrawMode;
        const int32_t level = SisuKindInfo(kStcKind).LevelIndex;
        const float sell = Settings.SisuMarkPara1[level];
        const float buy = Settings.SisuMarkPara2[level];
        const TSisuSeries* const marked = MarkedSeries(args, &s1, &s2, &s3);
        const TSisuSeries* const summed = MarkedSeries(args, StcSeries1, StcSeries2, StcSeries3);
        const bool toSum = summed != nullptr && SisuAddsToSum(kStcKind, use);
        const int32_t d = SisuDotWidth();
        TSisuPass pass(args, SisuPassFirstX(MainState.SisuRect.Left + d));
        const float unit = SisuOscillatorUnit();
        const TSisuSeries* const lines[3] = {&s1, &s2, &s3};
        const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
        const TColor colors[3] = {SisuLineColor(args.PaneNo, 1), SisuLineColor(args.PaneNo, 2),
                                  SisuLineColor(args.PaneNo, 3)};
        const int32_t penWidth = pass.Drawing() ? SisuLineWidth(args.PaneNo) : 1;
        uint8_t direction = 0;
        int32_t prevX = 0;
        int32_t prevY[3] = {0, 0, 0};
        for (int32_t i = std::max(args.StartDno, 1); i <= range.LastBar; ++i) {
            if (ctx.Work.Rec[i].Open == 0) continue;
            const int32_t x = pass.X();
            int32_t y[3];
            for (int32_t l = 0; l < 3; ++l) y[l] = SisuValueToY(ctx.BaseY, lines[l]->Value[i], unit);
            const int32_t markedRow = marked == &s1 ? y[0] : marked == &s2 ? y[1] : y[2];
            if (use == SisuDrawTurnTest && pass.Tested(i) && b != 0 && marked != nullptr)
                ctx.Result |= DrawSisuTenkanMarks(args.Canvas, i, markedRow, x, sell, buy,
                                                  *marked, direction);
            const bool levelBar = use == SisuDrawLevelTest && i == tested;
            if (levelBar) ctx.Result |= SisuLevelTest(args, s2.Value[i]);
            if (pass.Drawing() && TSisuPass::Shown(i) && prevX != 0) {
                TCanvas& canvas = *args.Canvas;
                for (int32_t l = 0; l < 3; ++l) {
                    if (periods[l] <= 0) continue;
                    canvas.Pen.Color = colors[l];
                    canvas.Pen.Width = penWidth;
                    canvas.Pen.Style = psSolid;
                    canvas.MoveTo(prevX, prevY[l]);
                    canvas.LineTo(x, y[l]);
                }
                if (Settings.SisuTenkanFlag && marked != nullptr)
                    DrawSisuTenkanMarks(args.Canvas, i, markedRow, x, sell, buy, *marked,
                                        direction);
            }
            if (toSum) (*SumSisuSeries)[i] += 2 * ((*summed)[i] - 50);
            if (levelBar) break;
            prevX = x;
            for (int32_t l = 0; l < 3; ++l) prevY[l] = y[l];
            pass.Advance(i);
        }
    });
}
