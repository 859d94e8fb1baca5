#include "indicators/tejimai_line.h"

#include "data/chart_geometry.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "core/rounding_lanes.h"
#include "state/settings_record.h"
#include "core/small_math.h"
#include "data/chart_units.h"
#include "indicators/bar_price_vectors.h"
#include "indicators/block_extremes.h"
#include "indicators/indicator_lanes.h"
#include "indicators/narrow_window_extremes.h"
#include "indicators/sisu_pane.h"
#include "data/kenri_adjust.h"
#include "core/sisu_periods.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <immintrin.h>
#include <memory>

namespace {

// True range of every bar against the close before it, worked out once per bar (and again
// after a rights-off rescales the bars before it).
// Highs and lows are laid out in arrays of their own for the window extremes.
struct TTrueRanges {
    float Tr[MaxBarCount + 1];
    float High[MaxBarCount + 1];
    float Low[MaxBarCount + 1];
    float Open[MaxBarCount + 1];  // so that the passes over a stretch read no bar records
    float Hi[MaxBarCount + 1];  // window extremes of the current stretch
    float Lo[MaxBarCount + 1];
    double Sum[MaxBarCount + 1];  // window sums of the true ranges at open bars
    int32_t Marks[MaxBarCount + 1];  // the bars of those filled with a rights-off mark, in order
    int32_t MarkCount = 0;
    bool Finite = true;  // no true range filled is infinite or NaN
    bool PricesNaN = false;  // a high or low filled is NaN
    TBlockExtremes Highest;
    TBlockExtremes Lowest;
    // Gathers bars from..to (from >= 1) and their rights-off marks in one pass.
    void Fill(const TKabukaRec* r, int32_t from, int32_t to) {
        int32_t j = from;
        int32_t marks = 0;
        // Marks are rare: the store is unconditional and the count moves only at one.
        auto mark = [&](int32_t k) {
            Marks[marks] = k;
            marks += r[k].KenriDate.Len != 0;
        };
        bool pricesNaN = false;
        if (j == 1 && j <= to) {
            // Bar 1 has no close before it: no true range.
            High[1] = r[1].High;
            Low[1] = r[1].Low;
            Open[1] = r[1].Open;
            pricesNaN = std::isnan(High[1]) || std::isnan(Low[1]);
            mark(1);
            ++j;
        }
        // Four bars at a time, each lane comparing and selecting as the scalar form does.
        const __m128 noSign = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        auto larger = [](__m128 x, __m128 y) {  // x >= y ? x : y
            const __m128 keep = _mm_cmpge_ps(x, y);
            return _mm_or_ps(_mm_and_ps(keep, x), _mm_andnot_ps(keep, y));
        };
        __m128 unordered = _mm_setzero_ps();
        __m128 pricesUnordered = _mm_setzero_ps();
        float closeBefore = j <= to ? r[j - 1].Close : 0.0f;
        for (; j + 4 <= to + 1; j += 4) {
            __m128 open, high, low, close;
            LoadBarPrices4(r + j, open, high, low, close);
            // The closes one bar back: c[j - 1], c[j], c[j + 1], c[j + 2].
            const __m128 prev = _mm_move_ss(_mm_shuffle_ps(close, close, _MM_SHUFFLE(2, 1, 0, 3)),
                                            _mm_load_ss(&closeBefore));
            closeBefore = r[j + 3].Close;
            _mm_storeu_ps(High + j, high);
            _mm_storeu_ps(Low + j, low);
            pricesUnordered = _mm_or_ps(pricesUnordered, _mm_cmpunord_ps(high, low));
            _mm_storeu_ps(Open + j, open);
            const __m128 a = _mm_and_ps(_mm_sub_ps(high, low), noSign);
            const __m128 b = _mm_and_ps(_mm_sub_ps(high, prev), noSign);
            const __m128 c = _mm_and_ps(_mm_sub_ps(low, prev), noSign);
            const __m128 t = larger(c, larger(a, b));
            _mm_storeu_ps(Tr + j, t);
            // t - t is NaN just where t is infinite or NaN.
            const __m128 d = _mm_sub_ps(t, t);
            unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(d, d));
            if (AnyKenriMark4(r + j))
                for (int32_t k = j; k < j + 4; ++k) mark(k);
        }
        bool finite = _mm_movemask_ps(unordered) == 0;
        pricesNaN |= _mm_movemask_ps(pricesUnordered) != 0;
        for (; j <= to; ++j) {
            High[j] = r[j].High;
            Low[j] = r[j].Low;
            Open[j] = r[j].Open;
            const float prev = r[j - 1].Close;
            // MaxFloat3 written out: no call in the bar loop.
            const float a = std::fabs(r[j].High - r[j].Low);
            const float b = std::fabs(r[j].High - prev);
            const float c = std::fabs(r[j].Low - prev);
            const float t = a >= b ? a : b;
            Tr[j] = c >= t ? c : t;
            finite &= std::isfinite(Tr[j]);
            pricesNaN |= std::isnan(High[j]) || std::isnan(Low[j]);
            mark(j);
        }
        MarkCount = marks;
        Finite = finite;
        PricesNaN = pricesNaN;
    }
    bool Narrow = false;  // the windows are scanned, not taken from blocks
    // The windows of n bars ending at from..to, which reach no bar outside those filled.
    // Narrow windows are scanned unless a NaN among the bars filled makes the outcome
    // depend on the order of the comparisons. The sign of a zero
    // extreme makes no difference: the highest is used as max(0, hi), and the lowest only
    // has 3 ATR (+0 at least) added to it.
    void Extremes(int32_t from, int32_t to, int32_t n) {
        Narrow = n <= NarrowWindowLimit && !PricesNaN;
        if (Narrow) return;
        Highest.Build(High, from, to, n, true);
        Lowest.Build(Low, from, to, n, false);
    }
    // Hi and Lo of the windows ending at from..to within those prepared.
    void Take(int32_t from, int32_t to, int32_t n) {
        if (Narrow) {
            NarrowWindowExtremes(High, from, to, n, true, Hi);
            NarrowWindowExtremes(Low, from, to, n, false, Lo);
        } else {
            Highest.Take(from, to, Hi);
            Lowest.Take(from, to, Lo);
        }
    }
};

// The first bar of from..end - 1 without an open, or end.
int32_t NextHole(const float* open, int32_t from, int32_t end) {
    const __m128 zero = _mm_setzero_ps();
    int32_t k = from;
    for (; k + 4 <= end; k += 4)
        if (_mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(open + k), zero)) != 0) break;
    while (k < end && open[k] != 0.0f) ++k;
    return k;
}

// The exit levels of the open bars from..end - 1 of a stretch from their window extremes
// and true range sums: three average true ranges (whole numbers, ties to even) below the
// highest high and above the lowest low; bars without an open keep 0. Four bars go side
// by side, each lane rounding as the scalar operations do.
void ExitLevels(const TTrueRanges& tr, int32_t from, int32_t end, int32_t n, float* longExit,
                float* shortExit) {
    const double dn = n;
    int32_t j = from;
    const __m128 zero = _mm_setzero_ps();
    const __m128 lowCap = _mm_set1_ps(2147483648.0f);
    const __m128d period = _mm_set1_pd(dn);
    const __m128d three = _mm_set1_pd(3.0);
    auto threeAtr = [&](const double* sum) {
        return _mm_mul_pd(three, RoundHalfEvenPair(_mm_div_pd(_mm_loadu_pd(sum), period)));
    };
    for (; j + 4 <= end; j += 4) {
        // std::max(0.0f, hi) and std::min(2^31, lo) take the constant for NaN, as maxps and
        // minps with the constant second do.
        const __m128 hi = _mm_max_ps(_mm_loadu_ps(tr.Hi + j), zero);
        const __m128 lo = _mm_min_ps(_mm_loadu_ps(tr.Lo + j), lowCap);
        const __m128 open = _mm_cmpneq_ps(_mm_loadu_ps(tr.Open + j), zero);
        const __m128d a0 = threeAtr(tr.Sum + j);
        const __m128d a1 = threeAtr(tr.Sum + j + 2);
        const __m128 hiHigh = _mm_movehl_ps(hi, hi);
        const __m128 loHigh = _mm_movehl_ps(lo, lo);
        const __m128 up = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(_mm_cvtps_pd(hi), a0)),
                                        _mm_cvtpd_ps(_mm_sub_pd(_mm_cvtps_pd(hiHigh), a1)));
        const __m128 down = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(lo), a0)),
                                          _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(loHigh), a1)));
        _mm_storeu_ps(longExit + j, _mm_and_ps(up, open));
        _mm_storeu_ps(shortExit + j, _mm_and_ps(down, open));
    }
    for (; j < end; ++j) {
        if (tr.Open[j] == 0.0f) continue;
        const float hi = std::max(0.0f, tr.Hi[j]);
        const float lo = std::min(2147483648.0f, tr.Lo[j]);
        const double atr = RoundHalfEven(tr.Sum[j] / dn);
        longExit[j] = static_cast<float>(hi - 3.0 * atr);
        shortExit[j] = static_cast<float>(lo + 3.0 * atr);
    }
}

// The same eight bars at a time, each lane rounding as the scalar operations do; returns
// the first bar left for the four-lane form.
__attribute__((target("avx2"))) int32_t ExitLevelsWide(const TTrueRanges& tr, int32_t from,
                                                       int32_t end, int32_t n, float* longExit,
                                                       float* shortExit) {
    int32_t j = from;
    const __m256 zero = _mm256_setzero_ps();
    const __m256 lowCap = _mm256_set1_ps(2147483648.0f);
    const __m256d period = _mm256_set1_pd(static_cast<double>(n));
    const __m256d three = _mm256_set1_pd(3.0);
    for (; j + 8 <= end; j += 8) {
        __m256d atr[2];
        for (int32_t h = 0; h < 2; ++h)
            atr[h] = _mm256_mul_pd(
                three, RoundHalfEvenQuad(_mm256_div_pd(_mm256_loadu_pd(tr.Sum + j + 4 * h), period)));
        const __m256 hi = _mm256_max_ps(_mm256_loadu_ps(tr.Hi + j), zero);
        const __m256 lo = _mm256_min_ps(_mm256_loadu_ps(tr.Lo + j), lowCap);
        const __m256 open = _mm256_cmp_ps(_mm256_loadu_ps(tr.Open + j), zero, _CMP_NEQ_UQ);
        const __m128 upLow = _mm256_cvtpd_ps(
            _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(hi)), atr[0]));
        const __m128 upHigh = _mm256_cvtpd_ps(
            _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(hi, 1)), atr[1]));
        const __m128 downLow = _mm256_cvtpd_ps(
            _mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(lo)), atr[0]));
        const __m128 downHigh = _mm256_cvtpd_ps(
            _mm256_add_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(lo, 1)), atr[1]));
        _mm256_storeu_ps(longExit + j, _mm256_and_ps(_mm256_set_m128(upHigh, upLow), open));
        _mm256_storeu_ps(shortExit + j,
                         _mm256_and_ps(_mm256_set_m128(downHigh, downLow), open));
    }
    return j;
}

}  // namespace

void CalcTejimaiLine(TKabukaDataBlock& work, int32_t issueIndex, int32_t startDno, int32_t endDno,
                     int32_t n, TSisuSeries& longExit, TSisuSeries& shortExit) {
    CalcTejimaiLineIn(CpuHasAvx2(), work, issueIndex, startDno, endDno, n, longExit, shortExit);
}

void CalcTejimaiLineIn(bool wide, TKabukaDataBlock& work, int32_t issueIndex, int32_t startDno,
                       int32_t endDno, int32_t n, TSisuSeries& longExit, TSisuSeries& shortExit) {
    longExit.Clear();
    shortExit.Clear();
    if (n <= 0) return;
    const TKabukaRec* r = work.Rec;
    const int32_t first = std::max(startDno, 1);
    const int32_t last = std::min(endDno, MaxBarCount);
    if (first > last) return;
    const int32_t kenriFirst =
        static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(startDno) + n, INT32_MAX));
    static const std::unique_ptr<TTrueRanges> ranges(new TTrueRanges());
    TTrueRanges& tr = *ranges;
    // Windows end at bars above n; they reach back to bar windowFrom - n + 1 >= 2.
    const int32_t windowFrom =
        static_cast<int32_t>(std::max<int64_t>(first, static_cast<int64_t>(n) + 1));
    if (windowFrom > last) return;
    const int32_t trFrom = windowFrom - n + 1;
    // The stretches start from `first` on; the windows reach back to trFrom.
    const int32_t fillFrom = std::min(first, trFrom);
    tr.Fill(r, fillFrom, last);
    tr.Extremes(windowFrom, last, n);
    int32_t nextMark = 0;  // the first of tr.Marks not yet passed
    // The window's true ranges are Singles: their sum slides exactly in double precision.
    double sum = 0.0;
    int32_t sumEnd = -1;  // sum holds bars sumEnd - n + 1..sumEnd
    for (int32_t i = first; i <= last;) {
        if (r[i].Open != 0.0f && i > 1 && !MainState.mnHeikatuKenri && !r[i - 1].KenriDate.Empty()) {
            AdjustKabukaForKenri(issueIndex, i, n, work, kenriFirst, SisuPeriodTable.IdoKind);
            tr.Fill(r, fillFrom, last);
            tr.Extremes(windowFrom, last, n);
            sumEnd = -1;
        }
        // The bars up to the next rights-off mark share the extremes as they stand: the
        // stretch ends after the first marked bar of i..last - 1.
        while (nextMark < tr.MarkCount && tr.Marks[nextMark] < i) ++nextMark;
        const int32_t end =
            (nextMark < tr.MarkCount ? std::min(tr.Marks[nextMark], last) : last) + 1;
        const int32_t from = std::max(i, windowFrom);
        tr.Take(from, end - 1, n);
        for (int32_t j = from; j < end; ++j) {
            if (tr.Open[j] == 0.0f) continue;
            if (sumEnd < 0 || j - sumEnd >= n) {
                sum = 0.0;
                for (int32_t k = j; k > j - n; --k) sum += tr.Tr[k];
            } else {
                for (int32_t k = sumEnd + 1; k <= j; ++k)
                    sum += static_cast<double>(tr.Tr[k]) - tr.Tr[k - n];
            }
            tr.Sum[j] = sum;
            // The open bars that follow take the usual step, in runs side by side where the
            // sums are exact: a sum taken up afresh is then the one sliding reaches (an
            // infinite or NaN true range would stay in the slid sum but not in a fresh one).
            if (n > 1) {
                const int32_t runEnd = NextHole(tr.Open, j + 1, end);
                auto fresh = [&](int32_t k) {  // bar k - 1's window sum
                    double s = 0.0;
                    for (int32_t m = k - 1; m > k - 1 - n; --m) s += tr.Tr[m];
                    return s;
                };
                auto step = [&](int32_t k, double s) {
                    s += static_cast<double>(tr.Tr[k]) - tr.Tr[k - n];
                    tr.Sum[k] = s;
                    return s;
                };
                if (tr.Finite)
                    sum = SlideInRuns(j + 1, runEnd, sum, fresh, step);
                else
                    for (int32_t k = j + 1; k < runEnd; ++k) sum = step(k, sum);
                j = std::max(j, runEnd - 1);
            }
            sumEnd = j;
        }
        const int32_t rest =
            wide ? ExitLevelsWide(tr, from, end, n, longExit.Value, shortExit.Value) : from;
        ExitLevels(tr, rest, end, n, longExit.Value, shortExit.Value);
        i = end;
    }
}

namespace {

constexpr uint8_t ciBkChart = 2;

int32_t DotsOf(int32_t i) {
    if (AshiDotTable == nullptr) throw ERangeError("no candle width table");
    return SafeRound(static_cast<float>(AshiDotTable->Dot[CheckedIndex(i, 0, MaxBarCount)]) *
                     MainState.ScaleX);
}

// The x after bar i by the candle width setting.
int32_t AdvanceX(int32_t x, int32_t i) {
    if (i < Settings.RangeStartDno || Settings.AshiDot == 0) return x;
    if (Settings.AshiDot < 0 && i % -static_cast<int64_t>(Settings.AshiDot) != 0) return x;
    return CheckedAdd(x, DotsOf(i));
}

void DrawTejimai(const TKabukaDataBlock& bars, int32_t startDno, int32_t endDno, TCanvas& c,
                 const TSisuSeries& longExit, const TSisuSeries& shortExit) {
    const int32_t dotw = SafeRound(static_cast<float>(CandleDotWidth()) * MainState.ScaleX);
    int32_t x = CheckedAdd(MainState.ChartRect.Left, dotw);
    TPoint prevLong{0, 0};
    TPoint prevShort{0, 0};
    bool prevValid = false;
    const bool printing = Settings.DispMode == 3;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    const int32_t last = std::min(endDno, MaxBarCount);
    for (int32_t i = std::max(startDno, 1); i <= last; ++i) {
        const TKabukaRec& bar = bars.Rec[i];
        if (bar.Open == 0.0f) {
            x = CheckedAdd(x, DotsOf(i));
            continue;
        }
        // Bars without a full window have no level; no segment reaches them.
        const bool valid = longExit.Value[i] != 0.0f || shortExit.Value[i] != 0.0f;
        const int32_t y1 = valid ? PriceToY(longExit.Value[i]) : 0;
        const int32_t y2 = valid ? PriceToY(shortExit.Value[i]) : 0;
        if (valid && prevValid && i > 1 && !MainState.mnHeikatuKenri &&
            bars.Rec[i - 1].KenriDate.Empty() && Settings.RangeStartDno + 1 < i &&
            i <= Settings.RangeEndDno) {
            c.Pen.Width = 2;
            c.Pen.Color = printing ? clBlack : GetSettingColor(ciAshiDn);
            c.MoveTo(prevLong.X, prevLong.Y);
            c.LineTo(x, y1);
            c.Pen.Color = printing ? clBlack : GetSettingColor(ciAshiUp);
            c.MoveTo(prevShort.X, prevShort.Y);
            c.LineTo(x, y2);
        }
        prevLong = TPoint{x, y1};
        prevShort = TPoint{x, y2};
        prevValid = valid;
        x = AdvanceX(x, i);
    }
}

}  // namespace

void DispTejimaiLine(int32_t startDno, int32_t endDno, int32_t, const TKabukaDataBlock* bars,
                     TCanvas* canvas, uint8_t use, int32_t issueIndex, int32_t period) {
    if (use != 0 || bars == nullptr) return;
    try {
        static const std::unique_ptr<TSisuSeries> longExit(new TSisuSeries());
        static const std::unique_ptr<TSisuSeries> shortExit(new TSisuSeries());
        longExit->Clear();
        if (period <= 0) return;
        TSisuWorkCopy copy(*bars);
        CalcTejimaiLine(copy.Bars(), issueIndex, startDno, endDno, period, *longExit, *shortExit);
        if (canvas != nullptr) {
            DrawTejimai(*bars, startDno, endDno, *canvas, *longExit, *shortExit);
            canvas->Brush.Color = GetSettingColor(ciBkChart);
        }
    } catch (...) {
        // The line ends where it failed; the chart goes on.
    }
}
