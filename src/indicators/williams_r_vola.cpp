#include "indicators/williams_r_vola.h"

#include "data/chart_globals.h"
#include "indicators/sisu_scale.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/rounding_lanes.h"
#include "state/settings_record.h"
#include "indicators/bar_price_vectors.h"
#include "indicators/block_extremes.h"
#include "indicators/indicator_lanes.h"
#include "indicators/narrow_window_extremes.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_scale_labels.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <memory>
#include <string>

namespace {

// Percent of the window's range by which the close lies below its highest high, as a
// whole number, for the bars from..end - 1 of a stretch; 0 where the window has no range,
// and both series left at 0 for bars without an open. Differences of Singles and their
// hundredfold are exact in double precision, and a quotient of such numbers that is not a
// half lies too far from one for the double's rounding to reach it: the whole number is
// the extended one's. Four bars go side by side, each lane rounding as the scalar
// operations do.
void WilliamsStretch(const float* closes, const float* opens, const float* hhs, const float* lls,
                     int32_t from, int32_t end, float* out, float* inverted) {
    int32_t j = from;
    const __m128 zero = _mm_setzero_ps();
    const __m128 noLow = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const __m128 hundredF = _mm_set1_ps(100.0f);
    const __m128d hundred = _mm_set1_pd(100.0);
    auto whole = [&](__m128 hh, __m128 c, __m128 ll) {
        const __m128d h = _mm_cvtps_pd(hh);
        return _mm_cvtpd_ps(RoundHalfEvenPair(_mm_div_pd(
            _mm_mul_pd(hundred, _mm_sub_pd(h, _mm_cvtps_pd(c))), _mm_sub_pd(h, _mm_cvtps_pd(ll)))));
    };
    for (; j + 4 <= end; j += 4) {
        // std::max(0.0f, high) takes 0 for NaN as maxps with 0 second does.
        const __m128 hh = _mm_max_ps(_mm_loadu_ps(hhs + j), zero);
        const __m128 ll = _mm_loadu_ps(lls + j);
        const __m128 c = _mm_loadu_ps(closes + j);
        const __m128 open = _mm_cmpneq_ps(_mm_loadu_ps(opens + j), zero);
        // A window with no low at all has no range either.
        const __m128 ranged =
            _mm_and_ps(_mm_cmpneq_ps(ll, noLow), _mm_cmpneq_ps(_mm_sub_ps(hh, ll), zero));
        const __m128 lo = whole(hh, c, ll);
        const __m128 hi = whole(_mm_movehl_ps(hh, hh), _mm_movehl_ps(c, c), _mm_movehl_ps(ll, ll));
        const __m128 v = _mm_and_ps(_mm_movelh_ps(lo, hi), ranged);
        _mm_storeu_ps(out + j, _mm_and_ps(v, open));
        _mm_storeu_ps(inverted + j, _mm_and_ps(_mm_sub_ps(hundredF, v), open));
    }
    for (; j < end; ++j) {
        if (opens[j] == 0.0f) continue;
        const float hh = std::max(0.0f, hhs[j]);
        const float ll = lls[j];
        float v = 0.0f;
        if (ll != std::numeric_limits<float>::infinity() && hh - ll != 0.0f)
            v = static_cast<float>(RoundHalfEven(100.0 * (static_cast<double>(hh) - closes[j]) /
                                                 (static_cast<double>(hh) - ll)));
        out[j] = v;
        inverted[j] = 100.0f - v;
    }
}

// The whole percentages of four bars in four double lanes, as the two-lane pairs take them.
__attribute__((target("avx2"))) inline __m128 WholePercentWide(__m128 hh, __m128 c, __m128 ll) {
    const __m256d h = _mm256_cvtps_pd(hh);
    return _mm256_cvtpd_ps(RoundHalfEvenQuad(_mm256_div_pd(
        _mm256_mul_pd(_mm256_set1_pd(100.0), _mm256_sub_pd(h, _mm256_cvtps_pd(c))),
        _mm256_sub_pd(h, _mm256_cvtps_pd(ll)))));
}

// WilliamsStretch eight bars at a time, each lane as there; returns the first bar left for
// the four-lane form.
__attribute__((target("avx2"))) int32_t WilliamsStretchWide(const float* closes,
                                                            const float* opens, const float* hhs,
                                                            const float* lls, int32_t from,
                                                            int32_t end, float* out,
                                                            float* inverted) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 noLow = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    const __m256 hundred = _mm256_set1_ps(100.0f);
    int32_t j = from;
    for (; j + 8 <= end; j += 8) {
        const __m256 hh = _mm256_max_ps(_mm256_loadu_ps(hhs + j), zero);
        const __m256 ll = _mm256_loadu_ps(lls + j);
        const __m256 c = _mm256_loadu_ps(closes + j);
        const __m256 open = _mm256_cmp_ps(_mm256_loadu_ps(opens + j), zero, _CMP_NEQ_UQ);
        const __m256 ranged =
            _mm256_and_ps(_mm256_cmp_ps(ll, noLow, _CMP_NEQ_UQ),
                          _mm256_cmp_ps(_mm256_sub_ps(hh, ll), zero, _CMP_NEQ_UQ));
        const __m128 lo = WholePercentWide(_mm256_castps256_ps128(hh), _mm256_castps256_ps128(c),
                                           _mm256_castps256_ps128(ll));
        const __m128 hi = WholePercentWide(_mm256_extractf128_ps(hh, 1),
                                           _mm256_extractf128_ps(c, 1),
                                           _mm256_extractf128_ps(ll, 1));
        const __m256 v = _mm256_and_ps(_mm256_set_m128(hi, lo), ranged);
        _mm256_storeu_ps(out + j, _mm256_and_ps(v, open));
        _mm256_storeu_ps(inverted + j, _mm256_and_ps(_mm256_sub_ps(hundred, v), open));
    }
    return j;
}

// The bars' prices laid out in arrays of their own, gathered in one pass over the bar
// records so that the passes over a stretch read none.
struct TWilliamsBars {
    TBarExtremes W;  // highs and lows, a low of 0 as +infinity, which no window takes
    float Close[MaxBarCount + 1];
    float Open[MaxBarCount + 1];
    int32_t Marks[MaxBarCount + 1];  // the bars with a rights-off mark, in order
    int32_t MarkCount = 0;
};

// Gathers the bars the windows of `width` bars ending at from..to reach, with the rights-off
// marks among them. The block extremes are built only where a scan of each window does not
// serve: wide windows, or a NaN, whose outcome depends on the order of the comparisons.
// Returns whether the windows are to be scanned.
bool PrepareExtremes(TWilliamsBars& b, const TKabukaRec* r, int32_t from, int32_t to,
                     int32_t width) {
    TBarExtremes& w = b.W;
    const int32_t first = from - width + 1;
    int32_t marks = 0;
    // Four bars at a time; a low of 0 (either sign) becomes +infinity, a NaN stays.
    const __m128 zero = _mm_setzero_ps();
    const __m128 noLow = _mm_set1_ps(std::numeric_limits<float>::infinity());
    int32_t k = first;
    for (; k + 4 <= to + 1; k += 4) {
        __m128 open, high, low, close;
        LoadBarPrices4(r + k, open, high, low, close);
        const __m128 none = _mm_cmpeq_ps(low, zero);
        _mm_storeu_ps(w.High + k, high);
        _mm_storeu_ps(w.Low + k, _mm_or_ps(_mm_and_ps(none, noLow), _mm_andnot_ps(none, low)));
        _mm_storeu_ps(b.Close + k, close);
        _mm_storeu_ps(b.Open + k, open);
        // Marks are rare: the bars are looked at one by one only where one of four has one.
        if (AnyKenriMark4(r + k))
            for (int32_t m = k; m < k + 4; ++m)
                if (r[m].KenriDate.Len != 0) b.Marks[marks++] = m;
    }
    for (; k <= to; ++k) {
        w.High[k] = r[k].High;
        w.Low[k] = r[k].Low != 0.0f ? r[k].Low : std::numeric_limits<float>::infinity();
        b.Close[k] = r[k].Close;
        b.Open[k] = r[k].Open;
        if (r[k].KenriDate.Len != 0) b.Marks[marks++] = k;
    }
    b.MarkCount = marks;
    if (width <= NarrowWindowLimit && !AnyNaN(w.High, first, to) && !AnyNaN(w.Low, first, to))
        return true;
    w.Highest.Build(w.High, from, to, width, true);
    w.Lowest.Build(w.Low, from, to, width, false);
    return false;
}

}  // namespace

int32_t CalcSisuWilliamsR(const TSisuCalcRange& range, int32_t n, TSisuSeries& series,
                          TSisuSeries& inverted) {
    return CalcSisuWilliamsRIn(CpuHasAvx2(), range, n, series, inverted);
}

int32_t CalcSisuWilliamsRIn(bool wide, const TSisuCalcRange& range, int32_t n,
                            TSisuSeries& series, TSisuSeries& inverted) {
    if (n <= 0 || range.EndDno <= n) return 0;
    series.Clear();
    inverted.Clear();
    int32_t s =
        static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(range.StartDno) - n - 10, 0));
    if (s <= n) s = n + 1;
    const TKabukaRec* r = range.Work.Rec;
    const int32_t last = std::min(range.LastBar, MaxBarCount);
    if (s + 1 > last) return s + 1;
    static const std::unique_ptr<TWilliamsBars> prices(new TWilliamsBars());
    TWilliamsBars& b = *prices;
    TBarExtremes& w = b.W;
    bool narrow = PrepareExtremes(b, r, s + 1, last, n + 1);
    int32_t nextMark = 0;  // the first of b.Marks not yet passed
    static const std::unique_ptr<TSisuSeries> highest(new TSisuSeries()), lowest(new TSisuSeries());
    float* const hhs = highest->Value;
    float* const lls = lowest->Value;
    for (int32_t i = s + 1; i <= last;) {
        if (r[i].Open != 0.0f && SisuKenriMarkBefore(range.Work, i) &&
            ApplySisuKenri(range.IssueIndex, i, n, range.Work, s + 1))
            narrow = PrepareExtremes(b, r, s + 1, last, n + 1);
        // The bars up to the next rights-off mark share the extremes as they stand: the
        // stretch ends after the first marked bar of i..last - 1.
        while (nextMark < b.MarkCount && b.Marks[nextMark] < i) ++nextMark;
        const int32_t end =
            (nextMark < b.MarkCount ? std::min(b.Marks[nextMark], last) : last) + 1;
        if (narrow) {
            // The highest high is only used as max(0, hh), which makes either zero +0.
            NarrowWindowExtremes(w.High, i, end - 1, n + 1, true, hhs);
            NarrowWindowExtremes(w.Low, i, end - 1, n + 1, false, lls);
        } else {
            w.Highest.Take(i, end - 1, hhs);
            w.Lowest.Take(i, end - 1, lls);
        }
        const int32_t rest = wide ? WilliamsStretchWide(b.Close, b.Open, hhs, lls, i, end,
                                                        series.Value, inverted.Value)
                                  : i;
        WilliamsStretch(b.Close, b.Open, hhs, lls, rest, end, series.Value, inverted.Value);
        i = end;
    }
    return s + 1;
}

namespace {

// Bars whose window sum is known and whose deviation is still to be taken.
struct TVolaPending {
    int32_t Bar[MaxBarCount + 1];
    double Sum[MaxBarCount + 1];     // the window sums of closes; then the means
    double Squares[MaxBarCount + 1]; // sums of squared deviations
    double Close[MaxBarCount + 1];   // the closes the pending windows reach, widened
};

typedef TDoublePair TPair;
typedef double TQuad __attribute__((vector_size(32)));
typedef double TOctet __attribute__((vector_size(64)));

// The lane helpers are always inlined and nothing here is called from outside: no wide
// vector crosses a call, so the note on their passing is of no concern.
#pragma GCC diagnostic ignored "-Wpsabi"

// Sums of squared deviations from the means for each pending bar. Each bar sums its squares
// oldest first, as one bar alone would; four registers of V's lanes of bars run side by
// side so that their additions overlap.
template <class V>
__attribute__((always_inline)) inline void VolaSquaresBody(int32_t p, int32_t count,
                                                           TVolaPending& pend) {
    constexpr int32_t Lanes = sizeof(V) / sizeof(double);
    constexpr int32_t Block = 4 * Lanes;
    const double* const c = pend.Close;
    int32_t j = 0;
    for (; j + Block <= count; j += Block) {
        double acc[Block] = {};
        if (pend.Bar[j + Block - 1] - pend.Bar[j] == Block - 1) {
            // Neighbouring bars: their windows are one run of closes, taken a register at
            // a time.
            V mean[4];
            V sums[4] = {};
            std::memcpy(mean, &pend.Sum[j], sizeof mean);
            const double* w = c + pend.Bar[j] - p + 1;
            for (int32_t k = 0; k < p; ++k)
                for (int32_t h = 0; h < 4; ++h) {
                    const V d = mean[h] - LoadLanes<V>(w + k + Lanes * h);
                    sums[h] += d * d;
                }
            std::memcpy(acc, sums, sizeof acc);
        } else {
            const double* w[Block];
            double mean[Block];
            for (int32_t l = 0; l < Block; ++l) {
                w[l] = c + pend.Bar[j + l] - p + 1;
                mean[l] = pend.Sum[j + l];
            }
            for (int32_t k = 0; k < p; ++k)
                for (int32_t l = 0; l < Block; ++l) {
                    const double d = mean[l] - w[l][k];
                    acc[l] += d * d;
                }
        }
        std::memcpy(&pend.Squares[j], acc, sizeof acc);
    }
    for (; j < count; ++j) {
        const int32_t i = pend.Bar[j];
        double squares = 0.0;
        for (int32_t k = i - p + 1; k <= i; ++k) {
            const double d = pend.Sum[j] - c[k];
            squares += d * d;
        }
        pend.Squares[j] = squares;
    }
}

// The same operations eight lanes wide (octets, which needs AVX-512).
__attribute__((target("avx512f"))) void VolaSquaresOctets(int32_t p, int32_t count,
                                                          TVolaPending& pend) {
    VolaSquaresBody<TOctet>(p, count, pend);
}

// The same operations four lanes wide (wide, which needs AVX2), else two.
__attribute__((target("avx2"))) void VolaSquaresWide(int32_t p, int32_t count, TVolaPending& pend) {
    VolaSquaresBody<TQuad>(p, count, pend);
}

void VolaSquaresNarrow(int32_t p, int32_t count, TVolaPending& pend) {
    VolaSquaresBody<TQuad>(p, count, pend);
}

// The means of the first pending bars, four at a time; returns how many were taken.
__attribute__((target("avx2"))) int32_t VolaMeansWide(TVolaPending& pend, int32_t count,
                                                      double dp) {
    const TQuad pq = {dp, dp, dp, dp};
    int32_t j = 0;
    for (; j + 4 <= count; j += 4) {
        const TQuad mean = LoadLanes<TQuad>(&pend.Sum[j]) / pq;
        std::memcpy(&pend.Sum[j], &mean, sizeof mean);
    }
    return j;
}

// The percentages of the pending bars from `from` on, four at a time, each lane rounding as
// the scalar operations would; returns the first not taken.
__attribute__((target("avx2"))) int32_t VolaPercentsWide(const TVolaPending& pend, int32_t from,
                                                         int32_t count, double dp, float* out) {
    const TQuad pq = {dp, dp, dp, dp};
    const TQuad hundred = {100.0, 100.0, 100.0, 100.0};
    const double* const c = pend.Close;
    int32_t j = from;
    for (; j + 4 <= count; j += 4) {
        const int32_t* const bar = &pend.Bar[j];
        const TQuad close = {c[bar[0]], c[bar[1]], c[bar[2]], c[bar[3]]};
        const TQuad sd = _mm256_sqrt_pd(LoadLanes<TQuad>(&pend.Squares[j]) / pq);
        const __m128 v = _mm256_cvtpd_ps(sd / close * hundred);
        out[bar[0]] = v[0];
        out[bar[1]] = v[1];
        out[bar[2]] = v[2];
        out[bar[3]] = v[3];
    }
    return j;
}

// VolaPercentsWide eight at a time from the first pending bar (needs AVX-512). Neighbouring
// bars, the usual case, read and write their closes and values as runs.
__attribute__((target("avx512f"))) int32_t VolaPercentsOctets(const TVolaPending& pend,
                                                              int32_t count, double dp,
                                                              float* out) {
    const __m512d pq = _mm512_set1_pd(dp);
    const __m512d hundred = _mm512_set1_pd(100.0);
    const double* const c = pend.Close;
    int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const int32_t* const bar = &pend.Bar[j];
        const bool run = bar[7] - bar[0] == 7;
        const __m512d close =
            run ? _mm512_loadu_pd(c + bar[0])
                : _mm512_set_pd(c[bar[7]], c[bar[6]], c[bar[5]], c[bar[4]], c[bar[3]],
                                c[bar[2]], c[bar[1]], c[bar[0]]);
        // The unmasked forms warn of an undefined operand.
        const __m512d sd = _mm512_maskz_sqrt_pd(0xFF, _mm512_loadu_pd(&pend.Squares[j]) / pq);
        const __m256 v = _mm512_maskz_cvtpd_ps(0xFF, sd / close * hundred);
        if (run) {
            _mm256_storeu_ps(out + bar[0], v);
        } else {
            for (int32_t l = 0; l < 8; ++l) out[bar[l]] = v[l];
        }
    }
    return j;
}

// Deviation in percent of the close for each of the count pending bars. The divisions and
// square roots go `lanes` bars at a time (8, 4 or 2): each lane rounds as the scalar
// operation would.
void FlushVola(int32_t lanes, const TKabukaRec* r, int32_t p, TVolaPending& pend, int32_t count,
               float* out) {
    const bool wide = lanes >= 4;
    if (count == 0) return;
    double* const c = pend.Close;
    for (int32_t k = pend.Bar[0] - p + 1; k <= pend.Bar[count - 1]; ++k) c[k] = r[k].Close;
    const double dp = p;
    const TPair pp = {dp, dp};
    int32_t j = wide ? VolaMeansWide(pend, count, dp) : 0;
    for (; j + 2 <= count; j += 2) StoreLanes(&pend.Sum[j], LoadPair(&pend.Sum[j]) / pp);
    for (; j < count; ++j) pend.Sum[j] /= dp;
    const bool octets = lanes >= 8;
    if (octets)
        VolaSquaresOctets(p, count, pend);
    else if (wide)
        VolaSquaresWide(p, count, pend);
    else
        VolaSquaresNarrow(p, count, pend);
    const TPair hundred = {100.0, 100.0};
    j = octets ? VolaPercentsOctets(pend, count, dp, out) : 0;
    j = wide ? VolaPercentsWide(pend, j, count, dp, out) : j;
    for (; j + 2 <= count; j += 2) {
        const int32_t i0 = pend.Bar[j];
        const int32_t i1 = pend.Bar[j + 1];
        const TPair close = {c[i0], c[i1]};
        const TPair sd = _mm_sqrt_pd(LoadPair(&pend.Squares[j]) / pp);
        const TPair v = sd / close * hundred;
        out[i0] = static_cast<float>(v[0]);
        out[i1] = static_cast<float>(v[1]);
    }
    for (; j < count; ++j) {
        const int32_t i = pend.Bar[j];
        out[i] = static_cast<float>(std::sqrt(pend.Squares[j] / dp) / c[i] * 100.0);
    }
}

}  // namespace

void CalcSisuVola(const TSisuCalcRange& range, int32_t p, TSisuSeries& series) {
    static const int32_t lanes = CpuHasAvx512() ? 8 : CpuHasAvx2() ? 4 : 2;
    CalcSisuVolaIn(lanes, range, p, series);
}

void CalcSisuVolaIn(int32_t lanes, const TSisuCalcRange& range, int32_t p, TSisuSeries& series) {
    series.Clear();
    if (p <= 0 || p > MaxBarCount) return;  // no window of p bars fits the series
    const TKabukaRec* r = range.Work.Rec;
    const int64_t firstValue = static_cast<int64_t>(range.StartDno) + p + 2;
    double sum = 0.0;
    int32_t sumEnd = -1;  // sum holds the closes of bars sumEnd - p + 1..sumEnd
    const int32_t last = std::min(range.LastBar, MaxBarCount);
    const int32_t kenriFirst = CheckedAdd(CheckedAdd(range.StartDno, p), 1);
    // The window means are taken in order here; the deviations of the bars since the
    // last rights-off step are taken together, before the step rescales their closes.
    static const std::unique_ptr<TVolaPending> pending(new TVolaPending());
    TVolaPending& pend = *pending;
    // The count stays in a local: the stores into the arrays could otherwise change it.
    int32_t count = 0;
    for (int32_t i = std::max(range.StartDno, 1); i <= last; ++i) {
        if (r[i].Open == 0.0f) continue;
        if (!r[i - 1].KenriDate.Empty()) {
            FlushVola(lanes, r, p, pend, count, series.Value);
            count = 0;
            if (ApplySisuKenri(range.IssueIndex, i, p, range.Work, kenriFirst)) sumEnd = -1;
        }
        if (i < firstValue || i - p + 1 < 1) continue;
        // Closes are Singles: their window sum slides exactly in double precision.
        if (sumEnd == i - 1 && sumEnd >= 0 && p > 1) {
            sum += static_cast<double>(r[i].Close) - r[i - p].Close;  // the usual step
        } else if (sumEnd < 0 || i - sumEnd >= p) {
            sum = 0.0;
            for (int32_t k = i - p + 1; k <= i; ++k) sum += r[k].Close;
        } else {
            for (int32_t k = sumEnd + 1; k <= i; ++k)
                sum += static_cast<double>(r[k].Close) - r[k - p].Close;
        }
        if (r[i].Close == 0.0f) {
            FlushVola(lanes, r, p, pend, count, series.Value);
            throw EDivByZero();
        }
        pend.Bar[count] = i;
        pend.Sum[count] = sum;
        ++count;
        // The bars that follow with an open, a close and no rights-off mark before them
        // take the usual step in a tight loop.
        if (p > 1)
            for (; i < last; ++i) {
                const TKabukaRec& next = r[i + 1];
                if (next.Open == 0.0f || next.Close == 0.0f || !r[i].KenriDate.Empty()) break;
                sum += static_cast<double>(next.Close) - r[i + 1 - p].Close;
                pend.Bar[count] = i + 1;
                pend.Sum[count] = sum;
                ++count;
            }
        sumEnd = i;
    }
    FlushVola(lanes, r, p, pend, count, series.Value);
}

namespace {

constexpr int32_t kWilliamsRKind = 19;
constexpr int32_t kVolaKind = 20;

// round(PaneY -+ U x ScalePen): the row a pane's scale is measured from.
int32_t UnitRow(int32_t paneY, bool up) {
    const float u = SisuStepPixels * MainState.ScalePen;
    return SafeRound(up ? static_cast<float>(paneY) - u : static_cast<float>(paneY) + u);
}

void SolidSegment(TCanvas& c, TColor color, TPoint from, TPoint to) {
    c.Pen.Color = Settings.DispMode == 3 ? clBlack : color;
    c.Pen.Style = psSolid;
    c.MoveTo(from.X, from.Y);
    c.LineTo(to.X, to.Y);
}

}  // namespace

int32_t DispSisuWilliamsR(const TSisuPaneArgs& args) {
    static const TSisuEntryTexts texts = {"ウイリアム％Ｒの表示には周期の指定が必要です。",
                                          "ウイリアムズＲの計算エラー："};
    return RunSisuEntry(SisuFirstPeriodOnly(args), texts, [&](TSisuPaneContext& ctx) {
        TSisuSeries& s = RequiredSisuSeries(args.Series1);
        static const std::unique_ptr<TSisuSeries> inverted(new TSisuSeries());
        const TSisuCalcRange range = SisuCalcRange(ctx, SisuTestedBarHasOpen(ctx));
        const int32_t first = CalcSisuWilliamsR(range, args.Period1, s, *inverted);
        if (first == 0) return;

        // 0 lies a unit above PaneY, 100 a unit below it (the other way when reversed).
        const int32_t r = UnitRow(args.PaneY, !Settings.ReverseChartFlag);
        const float k = MainState.ScalePen * SisuStepPixels / 12.5f / 4.0f;
        const int32_t level = SisuKindInfo(kWilliamsRKind).LevelIndex;
        const float sell = Settings.SisuMarkPara1[level];
        const float buy = Settings.SisuMarkPara2[level];
        const TColor color = SisuLineColor(args.PaneNo, 1);
        TSisuPass pass(args, SisuPassFirstX(CheckedAdd(MainState.SisuRect.Left, SisuDotWidth())));
        TCanvas* const canvas = ctx.Drawing() ? args.Canvas : nullptr;
        if (canvas != nullptr) canvas->Pen.Width = SisuLineWidth(args.PaneNo);
        uint8_t testDirection = 0;
        uint8_t markDirection = 0;
        TPoint prev{0, 0};
        for (int32_t i = first; i <= range.LastBar; ++i) {
            if (ctx.Work.Rec[i].Open == 0.0f) continue;
            const float v = s.Value[i];
            const int32_t y = SisuValueToY(r, v, -k);
            const bool goOn = pass.Test(i, v, y, sell, buy, s, testDirection);
            if (canvas != nullptr && static_cast<int64_t>(Settings.RangeStartDno) + 1 < i &&
                i <= Settings.RangeEndDno && prev.X != 0) {
                SolidSegment(*canvas, color, prev, TPoint{pass.X(), y});
                if (Settings.SisuTenkanFlag)
                    DrawSisuTenkanMarks(canvas, i, y, pass.X(), sell, buy, *inverted,
                                        markDirection);
            }
            AddSisuSum(kWilliamsRKind, args.SisuDrawMode, i, inverted->Value[i] - 50.0f);
            prev = TPoint{pass.X(), y};
            pass.Advance(i);
            if (!goOn) break;
        }
        ctx.Result = pass.Result;
    });
}

int32_t DispSisuVola(const TSisuPaneArgs& args) {
    static const TSisuEntryTexts texts = {"ボラテイリテイの表示には周期の指定が必要です。",
                                          "ボラテイリテイの計算エラー："};
    return RunSisuEntry(SisuFirstPeriodOnly(args), texts, [&](TSisuPaneContext& ctx) {
        TSisuSeries& s = RequiredSisuSeries(args.Series1);
        const int32_t p = args.Period1;
        const TSisuCalcRange range = SisuCalcRange(ctx, SisuTestedBarHasOpen(ctx));
        CalcSisuVola(range, p, s);

        float max = -2147483648.0f;
        float min = 2147483648.0f;
        for (int32_t i = std::max(args.StartDno, 0); i <= std::min(args.EndDno, MaxBarCount); ++i) {
            if (static_cast<int64_t>(i) <= static_cast<int64_t>(Settings.RangeStartDno) + 30)
                continue;
            const float v = s.Value[i];
            if (v > max) max = v;
            if (v != 0.0f && v < min) min = v;
        }
        float middle = 0.0f;
        float span = 0.0f;
        std::string top, bottom, mid;
        // A range that no shown value reached has no scale (the starting values would be
        // rounded into one).
        if (max != -2147483648.0f)
            MakeScaleLabels(0, max, min, 1.0f, middle, top, bottom, mid, span);
        const bool chart = args.SisuDrawMode == SisuDrawChart;
        const int32_t r = UnitRow(args.PaneY, Settings.ReverseChartFlag);
        if (chart && args.PaneNo != 0 && (Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2))
            DrawSisuScale(true, "ﾎﾞﾗﾃｨﾘﾃｨｰ(" + NumToText(static_cast<float>(p)) + ")", false,
                          &MainState.SisuBox.Canvas(), &MainState.SisuMemoriBox.Canvas(), r,
                          args.PaneNo, kVolaKind, top, mid, bottom);
        const float k =
            chart && span != 0.0f ? 2.0f * MainState.ScalePen * SisuStepPixels / span : 0.0f;

        const TColor color = SisuLineColor(args.PaneNo, 1);
        TSisuPass pass(args, SisuPassFirstX(CheckedAdd(MainState.ChartRect.Left, SisuDotWidth())));
        // Without a span (too few shown bars, or no values) there is no scale: no line.
        TCanvas* const canvas = ctx.Drawing() && span != 0.0f ? args.Canvas : nullptr;
        if (canvas != nullptr) canvas->Pen.Width = SisuLineWidth(args.PaneNo);
        TPoint prev{0, 0};
        for (int32_t i = std::max(args.StartDno, 1); i <= range.LastBar; ++i) {
            if (ctx.Work.Rec[i].Open == 0.0f) continue;
            const float v = s.Value[i];
            const int32_t y = SisuValueToY(r, v, k);
            // No turn marks for this pane: use 2 finds nothing.
            bool goOn = true;
            if (args.SisuDrawMode == SisuDrawLevelTest && pass.Tested(i)) {
                pass.Result |= SisuLevelTest(args, v);
                goOn = false;
            }
            if (canvas != nullptr && Settings.RangeStartDno < i && i <= Settings.RangeEndDno &&
                static_cast<int64_t>(i) > static_cast<int64_t>(p) + 2 && prev.X != 0)
                SolidSegment(*canvas, color, prev, TPoint{pass.X(), y});
            // The calculation and the drawing run each add their share.
            AddSisuSum(kVolaKind, args.SisuDrawMode, i, v - 50.0f);
            AddSisuSum(kVolaKind, args.SisuDrawMode, i, v - 50.0f);
            prev = TPoint{pass.X(), y};
            pass.Advance(i);
            if (!goOn) break;
        }
        ctx.Result = pass.Result;
    });
}
