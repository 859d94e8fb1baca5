#include "indicators/macd.h"

#include "data/chart_globals.h"
#include "indicators/sisu_scale.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/sisu_panes.h"
#include "indicators/indicator_lanes.h"
#include "indicators/kenri_mark_scan.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_scale_labels.h"
#include "indicators/sisu_work_run.h"
#include "platform/cpu_features.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUELBA_MACD_FUSED_STEP 1
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kMacdKind = 11;
constexpr int32_t kSignalKind = 12;
constexpr int32_t kHistKind = 29;

const TSisuEntryTexts MacdTexts = {"ＭＡＣＤには計算周期の設定が３つ共必要です。",
                                   "ＭＡＣＤの計算エラー："};
const TSisuEntryTexts HistTexts = {"Ｍａｃｄシストグラムには計算周期の設定が３つ共必要です。",
                                   "ＭＡＣＤの計算エラー："};

// Plain mean of the n closes ending at bar i (closes of 0 count as 0).
double MeanClose(const TKabukaRec* bars, int32_t i, int32_t n) {
    double sum = 0.0;
    for (int32_t k = i - n + 1; k <= i; ++k) sum += bars[k].Close;
    return sum / n;
}

// Window sum of the MACD over bars i - P3 + 1..i for the counted bars from the signal's
// start on, slid from bar to bar: MACD values are differences of Single averages of like
// size, so their sums are exact in double precision and equal the sums formed afresh.
struct TSignalSum {
    double Sum = 0.0;
    int32_t End = -1;  // Sum holds the MACD over End - P3 + 1..End

    double At(const float* m, int32_t i, int32_t p3) {
        if (__builtin_expect(End == i - 1, 1))
            Sum += static_cast<double>(m[i]) - m[i - p3];
        else
            Resume(m, i, p3);
        End = i;
        return Sum;
    }
    // After a gap: formed afresh, or the bars since End slid in.
    void Resume(const float* m, int32_t i, int32_t p3) {
        if (End < 0 || i - End >= p3) {
            Sum = 0.0;
            for (int32_t k = i - p3 + 1; k <= i; ++k) Sum += m[k];
        } else {
            for (int32_t k = End + 1; k <= i; ++k) Sum += static_cast<double>(m[k]) - m[k - p3];
        }
    }
};

// What the step loops read and write, by bar (the bars' closes, the MACD, and the signal
// or the MACD less signal), and what they carry from stretch to stretch.
struct TMacdRun {
    const TKabukaRec* Bars;
    float* Macd;
    float* Out;
    double* Sums;  // the signal's window sums
    int32_t P3;
    float A1, A2;  // the averages' alphas
    float E1 = 0.0f, E2 = 0.0f;
    TSignalSum Signal;
};

// Where the runs of SlideInRuns over bars from..end - 1 start afresh, in order (none when
// the runs would be too short), for a loop that goes over the bars one by one.
struct TRunStarts {
    int32_t Next;  // the next bar where a run starts afresh; past every bar once none is left
    int32_t Length;
    int32_t Left;

    TRunStarts(int32_t from, int32_t end) {
        Length = (end - from) / kSlideRuns;
        Left = Length < kSlideShortestRun ? 0 : kSlideRuns - 1;
        Next = Left > 0 ? from + Length : INT32_MAX;
    }
    // The window sum of bar Next - 1 formed afresh, as the run starting at Next takes it;
    // moves on to the next start.
    double Fresh(const float* m, int32_t p3) {
        double sum = 0.0;
        for (int32_t k = Next - p3; k < Next; ++k) sum += m[k];
        Next = --Left > 0 ? Next + Length : INT32_MAX;
        return sum;
    }
};

// One step of the averages is E + (C - E) x alpha in double precision rounded to a
// Single: with the conversions, five dependent operations a bar.
inline float AverageStep(float e, double close, float alpha) {
    return static_cast<float>(e + (close - e) * alpha);
}

#ifdef QUELBA_MACD_FUSED_STEP
const bool kHasAvx512 = CpuHasAvx512();

// FinishStretch eight bars at a time (needs AVX-512); returns the first bar not taken. The
// divider takes eight lanes about as fast as two.
template <bool WithSignal, bool Histogram>
__attribute__((target("avx512f"))) int32_t FinishInOctets(const TMacdRun& run, int32_t from,
                                                          int32_t to) {
    const __m512d divisor = _mm512_set1_pd(run.P3);
    int32_t i = from;
    for (; i + 8 <= to; i += 8) {
        __m256 value = _mm256_setzero_ps();
        // The unmasked conversion warns of an undefined operand.
        if constexpr (WithSignal)
            value = _mm512_maskz_cvtpd_ps(0xFF, _mm512_div_pd(_mm512_loadu_pd(run.Sums + i), divisor));
        if constexpr (Histogram) value = _mm256_sub_ps(_mm256_loadu_ps(run.Macd + i), value);
        _mm256_storeu_ps(run.Out + i, value);
    }
    return i;
}
#endif

// What goes out for bars from..to - 1 once their MACD and sums are in: the signal, sum / P3,
// or the MACD less the signal (less 0 before the signal's start). Four bars at a time: the
// divisions are the slowest part of a bar and run side by side here. The difference of two
// Singles taken in double precision and rounded to a Single is their Single difference
// (double precision has more than twice the bits), so the histogram subtracts Singles.
template <bool WithSignal, bool Histogram>
void FinishStretch(const TMacdRun& run, int32_t from, int32_t to) {
    const float* const macd = run.Macd;
    const double* const sums = run.Sums;
    float* const out = run.Out;
    const double p3 = run.P3;
    int32_t i = from;
#ifdef QUELBA_MACD_FUSED_STEP
    if (kHasAvx512) i = FinishInOctets<WithSignal, Histogram>(run, from, to);
#endif
#ifdef __SSE2__
    const __m128d divisor = _mm_set1_pd(p3);
    for (; i + 4 <= to; i += 4) {
        __m128 value = _mm_setzero_ps();
        if constexpr (WithSignal)
            value = _mm_movelh_ps(_mm_cvtpd_ps(_mm_div_pd(_mm_loadu_pd(sums + i), divisor)),
                                  _mm_cvtpd_ps(_mm_div_pd(_mm_loadu_pd(sums + i + 2), divisor)));
        if constexpr (Histogram) value = _mm_sub_ps(_mm_loadu_ps(macd + i), value);
        _mm_storeu_ps(out + i, value);
    }
#endif
    for (; i < to; ++i) {
        float value = 0.0f;
        if constexpr (WithSignal) value = static_cast<float>(sums[i] / p3);
        if constexpr (Histogram) value = static_cast<float>(static_cast<double>(macd[i]) - value);
        out[i] = value;
    }
}

// The averages' steps and the MACD over bars from..to - 1 up to the first without a close:
// the defined step as it stands. Returns where it stopped.
int32_t PlainStretch(TMacdRun& run, int32_t from, int32_t to) {
    float e1 = run.E1, e2 = run.E2;
    int32_t i = from;
    for (; i < to; ++i) {
        const double close = run.Bars[i].Close;
        if (__builtin_expect(close == 0, 0)) break;
        e1 = AverageStep(e1, close, run.A1);
        e2 = AverageStep(e2, close, run.A2);
        run.Macd[i] = static_cast<float>(static_cast<double>(e1) - e2);
    }
    run.E1 = e1;
    run.E2 = e2;
    return i;
}

#ifdef QUELBA_MACD_FUSED_STEP
// The same with both averages side by side in the two halves of a register.
//
// With fused multiply-adds the next E is taken as E x (1 - alpha) + C x alpha, rounded
// once in double precision and then to 24 bits by two integer steps on its bits: in
// practice the same number as the defined step's, found in two dependent operations and
// two one-cycle ones. The defined step is worked out beside it from the same E, off the
// bar-to-bar path, and where the two differ in any bit its value is taken (a branch the
// processor predicts, so the next bar's step does not wait for the check). The result is
// always the defined step's.
//
// WithSignal: the signal's window sums (SignalSums) are formed in the same loop, where
// they cost nothing beside the steps' chain: each bar's sum from the same operations as
// there, the runs of SlideInRuns started afresh at the same bars, as laid out for a
// stretch that ends at `to`. A stretch that stops earlier is laid out otherwise; the
// caller forms its sums again.
template <bool WithSignal>
__attribute__((target("fma"))) int32_t FusedStretch(TMacdRun& run, int32_t from, int32_t to) {
    const __m128d alpha = _mm_set_pd(run.A2, run.A1);
    const __m128d keep = _mm_sub_pd(_mm_set1_pd(1.0), alpha);
    const __m128i half = _mm_set1_epi64x(0x10000000);
    const __m128i single = _mm_set1_epi64x(~0x1FFFFFFFll);
    const TKabukaRec* const bars = run.Bars;
    float* const macd = run.Macd;
    __m128d x = _mm_set_pd(run.E2, run.E1);
    const int32_t p3 = run.P3;
    double* const sums = run.Sums;
    TRunStarts starts(from + 1, to);
    double sum = 0.0;
    int32_t i = from;
    for (; i < to; ++i) {
        const double c = bars[i].Close;
        if (__builtin_expect(c == 0, 0)) break;
        const __m128d close = _mm_set1_pd(c);
        // The defined step; the barrier keeps its product from being fused with the sum.
        __m128d change = _mm_mul_pd(_mm_sub_pd(close, x), alpha);
        asm("" : "+x"(change));
        const __m128d defined = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(x, change)));
        // The short form, rounded to a Single's 24 bits: to nearest, ties away from zero (a
        // tie is rare, and where ties to even gives the other number the check takes it).
        const __m128i bits =
            _mm_castpd_si128(_mm_fmadd_pd(x, keep, _mm_mul_pd(close, alpha)));
        const __m128d guess =
            _mm_castsi128_pd(_mm_and_si128(_mm_add_epi64(bits, half), single));
        const __m128i same = _mm_cmpeq_epi64(_mm_castpd_si128(guess), _mm_castpd_si128(defined));
        if (__builtin_expect(_mm_movemask_epi8(same) == 0xFFFF, 1)) {
            x = guess;
        } else {
            asm volatile("");  // a branch, not a blend: the check stays off the path
            x = defined;
        }
        // The MACD of two Singles: their difference in double precision rounded to a Single.
        macd[i] = static_cast<float>(_mm_cvtsd_f64(_mm_sub_sd(x, _mm_unpackhi_pd(x, x))));
        if constexpr (WithSignal) {
            if (__builtin_expect(i == from, 0)) {
                sum = run.Signal.At(macd, i, p3);
            } else {
                if (__builtin_expect(i == starts.Next, 0)) sum = starts.Fresh(macd, p3);
                sum += static_cast<double>(macd[i]) - macd[i - p3];
            }
            sums[i] = sum;
        }
    }
    if constexpr (WithSignal)
        if (i > from) {
            run.Signal.Sum = sum;
            run.Signal.End = i - 1;
        }
    run.E1 = static_cast<float>(_mm_cvtsd_f64(x));
    run.E2 = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(x, x)));
    return i;
}

const bool kHasFusedMultiplyAdd = CpuHasFma();
#endif

// The signal's window sums over bars from..end - 1 of a stretch. The first goes on from the
// sums before it (across bars without a close as TSignalSum does); the rest slide, in four
// runs side by side, each later one from its sum formed afresh: MACD sums are exact in
// double precision, so that is the sum sliding would reach, and four bar-to-bar additions
// are under way at once.
void SignalSums(TMacdRun& run, int32_t from, int32_t end) {
    const float* const m = run.Macd;
    double* const sums = run.Sums;
    const int32_t p3 = run.P3;
    auto slide = [m, sums, p3](int32_t j, double sum) {
        sum += static_cast<double>(m[j]) - m[j - p3];
        sums[j] = sum;
        return sum;
    };
    double last = run.Signal.At(m, from, p3);
    sums[from] = last;
    auto fresh = [m, p3](int32_t j) {
        double sum = 0.0;
        for (int32_t k = j - p3; k < j; ++k) sum += m[k];
        return sum;
    };
    last = SlideInRuns(from + 1, end, last, fresh, slide);
    run.Signal.Sum = last;
    run.Signal.End = end - 1;
}

// The steps over bars from..to - 1 up to the first without a close, then the signal's sums
// and what goes out for them. Returns where it stopped.
template <bool WithSignal, bool Histogram>
int32_t MacdStretch(TMacdRun& run, int32_t from, int32_t to) {
    int32_t end;
#ifdef QUELBA_MACD_FUSED_STEP
    if (kHasFusedMultiplyAdd) {
        const TSignalSum before = run.Signal;
        end = FusedStretch<WithSignal>(run, from, to);
        // A stretch that stopped short has its runs laid out otherwise, unless neither
        // layout starts a run afresh within it.
        if constexpr (WithSignal)
            if (end > from && end < to &&
                (TRunStarts(from + 1, to).Next < end || TRunStarts(from + 1, end).Left > 0)) {
                run.Signal = before;
                SignalSums(run, from, end);
            }
    } else
#endif
    {
        end = PlainStretch(run, from, to);
        if constexpr (WithSignal)
            if (end > from) SignalSums(run, from, end);
    }
    if constexpr (WithSignal || Histogram) FinishStretch<WithSignal, Histogram>(run, from, end);
    return end;
}

// The MACD into macd and the signal into out; with `histogram`, out becomes MACD - signal
// on every counted bar.
void MacdPass(const TSisuCalcRange& r, int32_t p1, int32_t p2, int32_t p3, TSisuSeries& macd,
              TSisuSeries& out, bool histogram) {
    if (p1 <= 0 || p2 <= 0 || p3 <= 0) {
        macd.Clear();
        out.Clear();
        return;
    }
    const int32_t s = std::max(r.StartDno, 1);
    const int32_t last = static_cast<int32_t>(CheckedIndex(r.LastBar, 0, MaxBarCount));
    TKabukaRec* const bars = r.Work.Rec;
    // The rare rights-off marks first: a rescale changes the bars before the mark, and the
    // loops below read the bars as they stand after all of them. A fault leaves the series
    // cleared.
    try {
        for (int32_t i = NextSisuKenriMark(r.Work, s, last); i <= last;
             i = NextSisuKenriMark(r.Work, i + 1, last))
            if (bars[i].Close != 0) ApplySisuKenri(r.IssueIndex, i, i - s, r.Work, s);
    } catch (...) {
        macd.Clear();
        out.Clear();
        throw;
    }
    // The series read as if cleared first: the bars outside s..last are cleared here, and
    // every bar of it that the loops below do not write is cleared where they pass it.
    ClearOutside(macd.Value, s, last);
    ClearOutside(out.Value, s, last);

    const float a1 = 2.0f / (static_cast<float>(p1) + 1.0f);
    const float a2 = 2.0f / (static_cast<float>(p2) + 1.0f);
    float* const m = macd.Value;
    float* const o = out.Value;
    std::vector<double>& sumScratch = SisuScratchDoubles(1);
    if (sumScratch.size() <= static_cast<size_t>(last)) sumScratch.resize(last + 1);
    double* const sums = sumScratch.data();
    TMacdRun run{bars, m, o, sums, p3, a1, a2, 0.0f, 0.0f, TSignalSum()};
    // The averages, up to the bar where both have their seeds, the signal only (the
    // histogram of these bars follows).
    const int64_t longest = std::max(p1, p2);
    const int64_t signalFrom = static_cast<int64_t>(p2) + p3;
    int64_t c = 0;
    int32_t i = s;
    for (; i <= last && c < longest; ++i) {
        m[i] = o[i] = 0.0f;
        const double close = bars[i].Close;
        if (close == 0) continue;
        ++c;
        if (c == p1) run.E1 = static_cast<float>(MeanClose(bars, i, p1));
        else if (c > p1) run.E1 = AverageStep(run.E1, close, a1);
        if (c == p2) run.E2 = static_cast<float>(MeanClose(bars, i, p2));
        else if (c > p2) run.E2 = AverageStep(run.E2, close, a2);
        if (c >= p2) m[i] = static_cast<float>(static_cast<double>(run.E1) - run.E2);
        if (c >= signalFrom) o[i] = static_cast<float>(run.Signal.At(m, i, p3) / p3);
    }
    const int32_t stepFrom = i;
    // MACD less signal over the seeding bars; a bar without a close has neither and
    // stays 0.
    if (histogram)
        for (int32_t k = s; k < stepFrom; ++k)
            o[k] = static_cast<float>(static_cast<double>(m[k]) - o[k]);
    // Then every bar's step, stretch by stretch of bars with a close, before and from the
    // signal's start.
    using TStretch = int32_t (*)(TMacdRun&, int32_t, int32_t);
    const TStretch early = histogram ? MacdStretch<false, true> : MacdStretch<false, false>;
    const TStretch late = histogram ? MacdStretch<true, true> : MacdStretch<true, false>;
    while (i <= last) {
        // Bar k of the stretch is counted bar c + 1 + (k - i).
        const int32_t firstSignal = static_cast<int32_t>(
            std::min<int64_t>(i + std::max<int64_t>(signalFrom - c - 1, 0), last + 1));
        // Before the signal's start only the histogram writes out.
        if (!histogram) std::fill(o + i, o + firstSignal, 0.0f);
        int32_t end = early(run, i, firstSignal);
        if (end == firstSignal) end = late(run, firstSignal, last + 1);
        c += end - i;
        if (end <= last) m[end] = o[end] = 0.0f;  // the bar without a close has neither
        i = end + 1;  // past the bar without a close
    }
}

int64_t PeriodSum(int32_t p1, int32_t p2, int32_t p3) {
    return static_cast<int64_t>(p1) + p2 + p3;
}

std::string MacdTitle(const char* head, const TSisuPaneArgs& a) {
    return std::string(head) + NumToText(static_cast<float>(a.Period1)) + "," +
           NumToText(static_cast<float>(a.Period2)) + "," +
           NumToText(static_cast<float>(a.Period3)) + ")";
}

// The scale of a pane: rounds max and min, draws the scale strip and title in use 0, and
// gives the span S and middle M.
struct TMacdScale {
    float Span = 0;
    float Middle = 0;
    float Max = 0;
    float Min = 0;
};
TMacdScale MakeMacdScale(const TSisuPaneArgs& a, float max, float min, const char* head) {
    TMacdScale scale;
    std::string top, bottom, middle;
    // The pane's middle line is its zero line: a range on one side of 0 is taken to reach
    // just across it, so that the scale is symmetric and the middle label reads 0.
    if (max >= min && max < 2147483648.0f && min > -2147483648.0f) {
        if (min >= 0 && max > 0)
            min = -max / 1000;
        else if (max <= 0 && min < 0)
            max = -min / 1000;
    }
    MakeScaleLabels(0, max, min, 1.0f, scale.Middle, top, bottom, middle, scale.Span);
    scale.Max = max;
    scale.Min = min;
    if (a.SisuDrawMode == SisuDrawChart &&
        (Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2) && a.PaneNo != 0)
        DrawSisuScale(true, MacdTitle(head, a), false, &MainState.SisuBox.Canvas(),
                      &MainState.SisuMemoriBox.Canvas(), a.PaneY, a.PaneNo, a.Kind, top,
                      middle, bottom);
    return scale;
}

bool Tests(uint8_t use) {
    return use == SisuDrawChart || use == SisuDrawTurnTest || use == SisuDrawLevelTest;
}

// Pixels per value unit of a pane that spans S.
float MacdUnit(float span) { return 2.0f * MainState.ScalePen * SisuStepPixels / span; }

float SellLevel(int32_t kind) { return Settings.SisuMarkPara1[SisuKindInfo(kind).LevelIndex]; }
float BuyLevel(int32_t kind) { return Settings.SisuMarkPara2[SisuKindInfo(kind).LevelIndex]; }

void AddToSum(int32_t i, float v) {
    if (SumSisuSeries == nullptr) throw ERangeError("series table not allocated");
    (*SumSisuSeries)[i] += v;
}

// The MACD and signal lines of kinds 11 and 12 from bar StartDno on.
int32_t DrawMacdLines(TSisuPaneContext& ctx, const TSisuSeries& macd, const TSisuSeries& signal,
                      float k) {
    const TSisuPaneArgs& a = ctx.Args;
    const bool kind11 = a.Kind == kMacdKind;
    TSisuPass pass(a, SisuPassFirstX(MainState.ChartRect.Left + SisuDotWidth()));
    const TColor macdColor = SisuLineColor(a.PaneNo, 2);
    const TColor signalColor = SisuLineColor(a.PaneNo, 1);
    const float sell = SellLevel(kMacdKind);
    const float buy = BuyLevel(kMacdKind);
    const bool signFlag = Settings.SignFlags[0];
    const bool macdToSum = kind11 && ((Settings.DispSumSisuFlag && FindSisuPane(kSignalKind)) ||
                                      signFlag);
    const bool signalToSum =
        (Settings.DispSumSisuFlag && (FindSisuPane(kMacdKind) || FindSisuPane(kSignalKind))) ||
        signFlag;
    uint8_t macdDirection = 0, signalDirection = 0, crossDirection = 0;
    TPoint prevMacd, prevSignal;  // row 0: none yet
    for (int32_t i = std::max(a.StartDno, 1); i <= a.EndDno; ++i) {
        if (ctx.Work.Rec[i].Close == 0) continue;
        const float m = macd.Value[i];
        if (m != 0) {
            const int32_t x = pass.X();
            int32_t y = 0;
            if (kind11) {
                y = pass.Row(m, k);
                if (!pass.Test(i, m, y, sell, buy, macd, macdDirection)) return pass.Result;
                if (pass.Drawing() && prevMacd.Y != 0 && TSisuPass::Shown(i))
                    pass.Segment(macdColor, prevMacd, {x, y});
                if (macdToSum) AddToSum(i, 2 * (*MacdSeries)[i]);
                prevMacd = {x, y};
            }
            const float sg = signal.Value[i];
            const int32_t y2 = pass.Row(sg, k);
            if (!pass.Test(i, sg, y2, sell, buy, signal, signalDirection)) return pass.Result;
            if (pass.Drawing() && TSisuPass::Shown(i) && prevSignal.Y > 0) {
                if (!kind11) pass.Stick(signalColor, x, y2);
                pass.Segment(signalColor, prevSignal, {x, y2});
                if (Settings.SisuTenkanFlag) {
                    if (kind11)
                        DrawCrossMarks(a.Canvas, i, y, x, signal, macd, crossDirection);
                    else
                        DrawSisuTenkanMarks(a.Canvas, i, y2, x, sell, buy, signal,
                                            signalDirection);
                }
            }
            if (signalToSum) AddToSum(i, (*MacdSignalSeries)[i]);
            prevSignal = {x, y2};
        }
        pass.Advance(i);
    }
    return pass.Result;
}

}  // namespace

int32_t MacdFirstBar(int32_t startDno, int32_t p1, int32_t p2, int32_t p3) {
    const int64_t s = startDno - PeriodSum(p1, p2, p3);
    if (s >= 1) return static_cast<int32_t>(s);
    const int64_t longest = std::max({p1, p2, p3});
    return static_cast<int32_t>(std::min<int64_t>(longest + 1, INT32_MAX));
}

int32_t MacdHistFirstBar(int32_t startDno, int32_t p1, int32_t p2, int32_t p3) {
    return static_cast<int32_t>(std::max<int64_t>(startDno - PeriodSum(p1, p2, p3), 1));
}

void CalcSisuMACD(const TSisuCalcRange& range, int32_t p1, int32_t p2, int32_t p3,
                  TSisuSeries& macd, TSisuSeries& signal) {
    MacdPass(range, p1, p2, p3, macd, signal, false);
}

void CalcSisuMacdHist(const TSisuCalcRange& range, int32_t p1, int32_t p2, int32_t p3,
                      TSisuSeries& hist, TSisuSeries& macd) {
    MacdPass(range, p1, p2, p3, macd, hist, true);
}

int32_t DispSisuMACD(const TSisuPaneArgs& args) {
    if (args.StartDno <= 0) return 0;
    if (args.Period1 <= 0 || args.Period2 <= 0 || args.Period3 <= 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, MacdTexts.PeriodMessage);
        return 0;
    }
    return RunSisuEntry(
        args, MacdTexts,
        [&](TSisuPaneContext& ctx) {
            if (args.Series1 == nullptr || args.Series2 == nullptr)
                throw EQuelbaFault(TFaultClass::Other, "no result series");
            TSisuSeries& macd = *args.Series1;
            TSisuSeries& signal = *args.Series2;
            const int32_t s = MacdFirstBar(args.StartDno, args.Period1, args.Period2, args.Period3);
            CalcSisuMACD(TSisuCalcRange{ctx.Work, args.IssueIndex, s, args.EndDno, args.EndDno},
                         args.Period1, args.Period2, args.Period3, macd, signal);
            if (args.SisuDrawMode == SisuDrawSeriesFill) return;
            if (args.Kind != kMacdKind && args.Kind != kSignalKind) return;

            float max = -2147483648.0f, min = 2147483648.0f;
            const int64_t from = static_cast<int64_t>(Settings.RangeStartDno) + 30;
            for (int32_t i = std::max(s, 1); i <= args.EndDno; ++i) {
                const float m = macd.Value[i];
                if (i <= from || ctx.Work.Rec[i].Close == 0) continue;
                if (m > max) max = m;
                if (m != 0 && m < min) min = m;
            }
            const TMacdScale scale = MakeMacdScale(
                args, max, min, args.Kind == kMacdKind ? "MACD(" : "MACDｼｸﾞﾅﾙ(");
            if (args.SisuDrawMode == SisuDrawChart &&
                ((scale.Max == 0 && scale.Min == 0) || scale.Span == 0 || scale.Max > 1000000 ||
                 scale.Middle <= -1000000 ||
                 (scale.Middle != 0 && std::fabs(scale.Middle) < 0.001f)))
                return;
            if (!Tests(args.SisuDrawMode)) return;
            ctx.Result = DrawMacdLines(ctx, macd, signal, MacdUnit(scale.Span));
        },
        TSisuBaseLine::PaneY);
}

int32_t DispSisuMacdHist(const TSisuPaneArgs& args) {
    if (args.StartDno <= 0) return 0;
    if (args.Period1 <= 0 || args.Period2 <= 0 || args.Period3 <= 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, HistTexts.PeriodMessage);
        return 0;
    }
    return RunSisuEntry(
        args, HistTexts,
        [&](TSisuPaneContext& ctx) {
            TSisuSeries& hist = RequiredSisuSeries(args.Series1);
            const auto macd = std::make_unique<TSisuSeries>();
            const int32_t s =
                MacdHistFirstBar(args.StartDno, args.Period1, args.Period2, args.Period3);
            CalcSisuMacdHist(TSisuCalcRange{ctx.Work, args.IssueIndex, s, args.EndDno, args.EndDno},
                             args.Period1, args.Period2, args.Period3, hist, *macd);
            if (!Tests(args.SisuDrawMode)) return;

            float max = 0.0f, min = 2147483648.0f;
            const int64_t from = static_cast<int64_t>(Settings.RangeStartDno) + 30;
            for (int32_t i = s; i <= args.EndDno; ++i) {
                if (i <= from || ctx.Work.Rec[i].Close == 0) continue;
                max = std::max(max, hist.Value[i]);
                min = std::min(min, hist.Value[i]);
            }
            const TMacdScale scale = MakeMacdScale(args, max, min, "MACDﾋｽﾄｸﾞﾗﾑ(");
            if (args.SisuDrawMode == SisuDrawChart &&
                (scale.Max == 0 || scale.Min == 0 || scale.Span == 0))
                return;
            const float k = MacdUnit(scale.Span);

            TSisuPass pass(args, SisuPassFirstX(MainState.SisuRect.Left));
            const TColor color = SisuLineColor(args.PaneNo, 1);
            const float sell = SellLevel(kHistKind);
            const float buy = BuyLevel(kHistKind);
            const bool toSum =
                (Settings.DispSumSisuFlag && FindSisuPane(kSignalKind)) || Settings.SignFlags[0];
            uint8_t direction = 0;
            TPoint prev;
            for (int32_t i = s; i <= args.EndDno; ++i) {
                if (ctx.Work.Rec[i].Close == 0) continue;
                pass.Advance(i);
                const float v = hist.Value[i];
                if (v == 0) continue;
                const int32_t x = pass.X();
                const int32_t y = pass.Row(v, k);
                if (!pass.Test(i, v, y, sell, buy, hist, direction)) break;
                if (pass.Drawing() && prev.Y != 0 && TSisuPass::Shown(i)) {
                    pass.Segment(color, prev, {x, y});
                    pass.Stick(color, x, y);
                    if (Settings.SisuTenkanFlag)
                        DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, hist, direction);
                }
                if (toSum) AddToSum(i, 2 * (*MacdHistSeries)[i]);
                prev = {x, y};
            }
            ctx.Result = pass.Result;
        },
        TSisuBaseLine::PaneY);
}
