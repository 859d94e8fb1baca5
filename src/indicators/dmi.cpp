#include "indicators/dmi.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "indicators/bar_price_vectors.h"
#include "indicators/indicator_lanes.h"
#include "indicators/segment_layers.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_work_run.h"
#include "state/main_state.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The movements and true ranges of bars from..to (the prices side by side, bar from - 1
// on). Always inlined into the two forms below, which differ only in how many lanes the
// compiler runs at once: every lane does the same operations, so the results are the same.
__attribute__((always_inline)) inline void DmiMovements(const float* high, const float* low,
                                                        const float* close, int32_t from,
                                                        int32_t to, float* plusDm,
                                                        float* minusDm, double* trueRange) {
    for (int32_t i = from; i <= to; ++i) {
        const float up = high[i] - high[i - 1];
        const float dn = low[i] - low[i - 1];
        // Both rising: +DM; both falling: -DM; high up and low down: the larger movement
        // counts and equal ones cancel. Selected without branches, as the directions are
        // random.
        const bool upRises = up > 0, dnRises = dn > 0, dnFalls = dn < 0;
        const bool plus = upRises & (dnRises | (dnFalls & (up > -dn)));
        const bool minus = ((up < 0) & dnFalls) | (upRises & dnFalls & (up < -dn));
        plusDm[i] = ValueOrZero(plus, up);
        minusDm[i] = ValueOrZero(minus, -dn);
        const double h = high[i], l = low[i], before = close[i - 1];
        const double a = h - l, b = h - before, d = std::fabs(l - before);
        // std::max({a, b, d}): the first of equal values, a NaN only from a.
        const double ab = a < b ? b : a;
        trueRange[i] = ab < d ? d : ab;
    }
}

}  // namespace

__attribute__((target("avx2"))) void DmiMovementsWide(const float* high, const float* low,
                                                      const float* close, int32_t from,
                                                      int32_t to, float* plusDm,
                                                      float* minusDm, double* trueRange) {
    DmiMovements(high, low, close, from, to, plusDm, minusDm, trueRange);
}

void DmiMovementsNarrow(const float* high, const float* low, const float* close,
                        int32_t from, int32_t to, float* plusDm, float* minusDm,
                        double* trueRange) {
    DmiMovements(high, low, close, from, to, plusDm, minusDm, trueRange);
}

#pragma GCC diagnostic ignored "-Wpsabi"  // wide vectors never cross a call

namespace {

// Vectors of L doubles, of L Singles and lane masks of each (the operators work lane by
// lane exactly as on single values), for L = 2 and 4.
template <int L>
struct TDmiLanes {
    typedef double TDoubles __attribute__((vector_size(8 * L)));
    typedef int64_t TMask __attribute__((vector_size(8 * L)));
    typedef float TSingles __attribute__((vector_size(4 * L)));
    typedef int32_t TSingleBits __attribute__((vector_size(4 * L)));
};

// Every lane x.
template <class V, class T>
__attribute__((always_inline)) inline V Splat(T x) {
    V v;
    for (size_t k = 0; k < sizeof v / sizeof x; ++k) v[k] = x;
    return v;
}

// L Singles from p widened to doubles.
template <int L>
__attribute__((always_inline)) inline typename TDmiLanes<L>::TDoubles SinglesAsDoubles(
    const float* p) {
    typename TDmiLanes<L>::TSingles v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, typename TDmiLanes<L>::TDoubles);
}

// +DI, -DI, DX and |DX| of bars from..to, L bars a step (the rest one by one): a bar with
// no range, or no movement for DX, gets 0. Inlined into the two forms below, which differ
// only in L: every lane does the same operations as the single bar.
template <int L>
__attribute__((always_inline)) inline void DmiRatios(const TDmiSums& in, int32_t from, int32_t to,
                                                     const TDmiRatioSeries& out) {
    typedef typename TDmiLanes<L>::TDoubles D;
    typedef typename TDmiLanes<L>::TMask M;
    typedef typename TDmiLanes<L>::TSingles F;
    typedef typename TDmiLanes<L>::TSingleBits FBits;
    const D zero = Splat<D>(0.0), hundred = Splat<D>(100.0);
    const M noSign = Splat<M>(INT64_MAX);
    const FBits noSingleSign = Splat<FBits>(INT32_MAX);
    int32_t i = from;
    for (; int64_t(i) + L - 1 <= to; i += L) {
        const D p = LoadLanes<D>(in.Plus + i), mi = LoadLanes<D>(in.Minus + i),
                t = LoadLanes<D>(in.Range + i);
        const M ranged = t != zero;
        StoreLanes(out.PlusDi + i, __builtin_convertvector(ranged ? p / t * hundred : zero, F));
        StoreLanes(out.MinusDi + i, __builtin_convertvector(ranged ? mi / t * hundred : zero, F));
        const D apart = reinterpret_cast<D>(reinterpret_cast<M>(p - mi) & noSign);
        const F d = __builtin_convertvector(
            ranged & (p + mi != zero) ? apart / (p + mi) * hundred : zero, F);
        StoreLanes(out.Dx + i, d);
        StoreLanes(out.AbsDx + i, reinterpret_cast<F>(reinterpret_cast<FBits>(d) & noSingleSign));
    }
    for (; i <= to; ++i) {
        const double p = in.Plus[i], mi = in.Minus[i], t = in.Range[i];
        out.PlusDi[i] = t != 0.0 ? static_cast<float>(p / t * 100.0) : 0.0f;
        out.MinusDi[i] = t != 0.0 ? static_cast<float>(mi / t * 100.0) : 0.0f;
        out.Dx[i] = t != 0.0 && p + mi != 0.0
                        ? static_cast<float>(std::fabs(p - mi) / (p + mi) * 100.0)
                        : 0.0f;
        out.AbsDx[i] = std::fabs(out.Dx[i]);
    }
}

// ADX (the window sums of |DX| divided by n) and ADXR (the mean of ADX and ADX n bars before)
// of bars from..to, L bars a step.
template <int L>
__attribute__((always_inline)) inline void DmiAverages(const double* dxSums, int64_t n,
                                                       int32_t from, int32_t to, float* adx,
                                                       float* adxr) {
    typedef typename TDmiLanes<L>::TDoubles D;
    typedef typename TDmiLanes<L>::TSingles F;
    const double nd = static_cast<double>(n);
    int32_t i = from;
    for (; int64_t(i) + L - 1 <= to; i += L)
        StoreLanes(adx + i, __builtin_convertvector(LoadLanes<D>(dxSums + i) / Splat<D>(nd), F));
    for (; i <= to; ++i) adx[i] = static_cast<float>(dxSums[i] / nd);
    int64_t k = from;
    for (; k + L - 1 <= to; k += L) {
        const D pair = SinglesAsDoubles<L>(adx + k) + SinglesAsDoubles<L>(adx + k - n);
        StoreLanes(adxr + k, __builtin_convertvector(pair / Splat<D>(2.0), F));
    }
    for (; k <= to; ++k) adxr[k] = static_cast<float>((double(adx[k]) + adx[k - n]) / 2.0);
}

}  // namespace

__attribute__((target("avx2"))) void DmiRatiosWide(const TDmiSums& in, int32_t from, int32_t to,
                                                   const TDmiRatioSeries& out) {
    DmiRatios<4>(in, from, to, out);
}
void DmiRatiosNarrow(const TDmiSums& in, int32_t from, int32_t to, const TDmiRatioSeries& out) {
    DmiRatios<2>(in, from, to, out);
}
__attribute__((target("avx2"))) void DmiAveragesWide(const double* dxSums, int64_t n,
                                                     int32_t from, int32_t to, float* adx,
                                                     float* adxr) {
    DmiAverages<4>(dxSums, n, from, to, adx, adxr);
}
void DmiAveragesNarrow(const double* dxSums, int64_t n, int32_t from, int32_t to, float* adx,
                       float* adxr) {
    DmiAverages<2>(dxSums, n, from, to, adx, adxr);
}

void CalcSisuDMI(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t period,
                 const TDmiSeries& out) {
    TSisuSeries* const all[5] = {out.PlusDi, out.MinusDi, out.Dx, out.Adx, out.Adxr};
    for (int32_t k = 0; k < 5; ++k) {
        if (all[k] != nullptr) continue;
        for (int32_t j = 0; j < k; ++j) all[j]->Clear();
        throw EQuelbaFault(TFaultClass::Other, "no result series");
    }
    const int32_t s = args.StartDno;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const int64_t n = std::llabs(static_cast<int64_t>(period));
    // An empty ADX window: nothing can be computed (each window sum is gone as soon as it
    // comes in), and the series stay clear.
    const bool computed = s >= 1 && s <= end && n != 0;
    const int64_t firstDi = computed ? int64_t(s) + n + 2 : int64_t(end) + 1;
    const int64_t firstAdx = computed ? std::max<int64_t>(s, n + 1) : int64_t(end) + 1;
    float* const plusDi = out.PlusDi->Value;
    float* const minusDi = out.MinusDi->Value;
    float* const dx = out.Dx->Value;
    float* const adx = out.Adx->Value;
    float* const adxr = out.Adxr->Value;
    // Each series gets a value at every bar of its range; the others read 0.
    ClearOutside(plusDi, firstDi, end);
    ClearOutside(minusDi, firstDi, end);
    ClearOutside(dx, firstDi, end);
    ClearOutside(adx, firstAdx, end);
    ClearOutside(adxr, firstAdx, end);
    if (s < 1 || s > end) return;
    TKabukaRec* const c = work.Rec;
    // The prices side by side first, so that the movements run several lanes at a time;
    // taken again after a rescale for the rights-offs, where there is one.
    std::vector<float>& priceScratch = SisuScratchFloats(3);
    priceScratch.resize(3 * (size_t(end) + 1));
    float* const high = priceScratch.data();
    float* const low = high + end + 1;
    float* const close = low + end + 1;
    const int32_t from = std::max(s, 2);
    auto gather = [&] {
        bool marks = false;
        int32_t i = from - 1;
#ifdef __SSE2__
        // Four bars at a time: a record holds its open, high, low and close side by side,
        // and four records' four values are turned into four values of each.
        uint32_t anyMark = 0;
        for (; i <= end - 3; i += 4) {
            __m128 o, h, l, cl;
            LoadBarPrices4(c + i, o, h, l, cl);
            _mm_storeu_ps(high + i, h);
            _mm_storeu_ps(low + i, l);
            _mm_storeu_ps(close + i, cl);
            anyMark |= uint32_t(c[i].KenriDate.Len) | c[i + 1].KenriDate.Len |
                       c[i + 2].KenriDate.Len | c[i + 3].KenriDate.Len;
        }
        marks = anyMark != 0;
#endif
        for (; i <= end; ++i) {
            high[i] = c[i].High;
            low[i] = c[i].Low;
            close[i] = c[i].Close;
            if (c[i].KenriDate.Len != 0) marks = true;  // rare: a branch
        }
        return marks;
    };
    if (gather()) {
        ApplySisuKenriCloses(args.IssueIndex, s, end, work, s, s);
        gather();
    }
    if (n == 0) return;

    std::vector<float>& plusScratch = SisuScratchFloats(0);
    std::vector<float>& minusScratch = SisuScratchFloats(1);
    std::vector<float>& dxScratch = SisuScratchFloats(2);
    std::vector<double>& rangeScratch = SisuScratchDoubles(0);
    std::vector<double>& plusSums = SisuScratchDoubles(1);
    std::vector<double>& minusSums = SisuScratchDoubles(2);
    std::vector<double>& rangeSums = SisuScratchDoubles(3);
    for (auto* v : {&plusScratch, &minusScratch, &dxScratch}) v->resize(size_t(end) + 1);
    for (auto* v : {&rangeScratch, &plusSums, &minusSums, &rangeSums}) v->resize(size_t(end) + 1);
    float* const plusDm = plusScratch.data();
    float* const minusDm = minusScratch.data();
    float* const absDx = dxScratch.data();
    double* const trueRange = rangeScratch.data();
    double* const sp = plusSums.data();
    double* const sm = minusSums.data();
    double* const st = rangeSums.data();
    // Bar 1 has no bar before it: no movement and no range.
    if (s == 1) plusDm[1] = minusDm[1] = 0.0f, trueRange[1] = 0.0;
    if (from <= end) {
        if (CpuHasAvx2())
            DmiMovementsWide(high, low, close, from, end, plusDm, minusDm, trueRange);
        else
            DmiMovementsNarrow(high, low, close, from, end, plusDm, minusDm, trueRange);
    }
    // Window sums from s on (a window reaching before s counts nothing there): the
    // movements are Singles and the true ranges differences of Singles, so the sums are
    // exact and equal the sums taken afresh. A window longer than the bars is all of them.
    const int32_t m = static_cast<int32_t>(std::min<int64_t>(n, int64_t(end) - s + 1));
    SplitWindowSums(plusDm, s, end, m, sp);
    SplitWindowSums(minusDm, s, end, m, sm);
    SplitWindowSums(trueRange, s, end, m, st);
    // The divisions, with |DX| for the ADX beside them.
    const int32_t dxFrom = static_cast<int32_t>(std::min<int64_t>(firstDi, int64_t(end) + 1));
    const TDmiSums sums{sp, sm, st};
    const TDmiRatioSeries ratios{plusDi, minusDi, dx, absDx};
    if (CpuHasAvx2())
        DmiRatiosWide(sums, dxFrom, end, ratios);
    else
        DmiRatiosNarrow(sums, dxFrom, end, ratios);
    std::fill(absDx + s, absDx + dxFrom, 0.0f);
    double* const dxSums = sp;  // the +DM sums are no longer needed
    SplitWindowSums(absDx, s, end, m, dxSums);
    if (firstAdx <= end) {
        const int32_t from = static_cast<int32_t>(firstAdx);
        if (CpuHasAvx2())
            DmiAveragesWide(dxSums, n, from, end, adx, adxr);
        else
            DmiAveragesNarrow(dxSums, n, from, end, adx, adxr);
    }
}

// ---------------------------------------------------------------------------------------
// Pane

namespace {

// The three lines of each mode, as indexes into the five series, and their legend labels.
struct TDmiMode {
    int32_t Kind;  // pane kind: 17 or 18 (its turn levels)
    int32_t Lines[3];
    const char* Labels[3];
};
const TDmiMode kDmiModes[2] = {
    {17, {0, 1, 3}, {" +DI ", " -DI ", " ADX "}},
    {18, {2, 3, 4}, {" DX ", " ADX ", " ADXR"}},
};

void DrawDmiLegend(const TSisuPaneArgs& args, const TDmiMode& mode, int32_t base) {
    TCanvas& c = *args.Canvas;
    const int32_t y = base - SafeRound(3.5f * SisuStepPixels);
    c.Brush.Color = GetSettingColor(3);
    c.Pen.Style = psSolid;
    c.Pen.Width = 2;
    c.Pen.Color = clWhite;
    c.MoveTo(3, y);
    c.LineTo(130, y);
    const int32_t xs[3] = {5, 51, 96};
    for (int32_t l = 0; l < 3; ++l) {
        c.Pen.Color = SisuLineColor(args.PaneNo, l + 1);
        c.MoveTo(xs[l], y);
        c.LineTo(xs[l] + 13, y);
        c.Font.Color = SisuLineColor(args.PaneNo, l + 1);
        c.TextOut(xs[l] + 16, y - 6, mode.Labels[l]);
    }
    c.Pen.Width = 1;
}

}  // namespace

int32_t DispSisuDMI(const TSisuPaneArgs& args) {
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    if (chart && args.Period1 == 0) {
        DrawSisuMessage(args.Canvas, args.PaneY, "DMIの表示には計算周期の設定が必要です。");
        return 0;
    }
    const TDmiMode& mode = kDmiModes[args.Kind == 2 ? 1 : 0];
    const float f = SisuStepPixels;
    const int32_t base = args.PaneY + SafeRound(f * MainState.ScalePen + f);
    const float u = MainState.ScalePen * f / 20.0f;
    bool clean = false;
    RunSisuWork(args, "ＤＭＩの計算エラー：", [&](TSisuWorkRun& run) {
        TSisuSeries* const all[5] = {args.Series1, args.Series2, args.Series3, args.Series4,
                                     args.Series5};
        CalcSisuDMI(args, run.Work, args.Period1,
                    TDmiSeries{all[0], all[1], all[2], all[3], all[4]});
        if (chart && args.Canvas != nullptr) {
            const int64_t n = std::llabs(static_cast<int64_t>(args.Period1));
            const int32_t d = SisuDotWidth();
            int32_t x = SisuFirstX(d);
            const float sell = SisuSellLevel(mode.Kind);
            const float buy = SisuBuyLevel(mode.Kind);
            const TSisuSeries& marked = *all[mode.Lines[2]];
            TCanvas& c = *args.Canvas;
            c.Pen.Style = psSolid;  // the turn marks draw with this width
            c.Pen.Width = SisuLineWidth(args.PaneNo);
            // Each line queues its segments (the passes serve only as queues here).
            TSisuPass lineQueues[3] = {{args, 0}, {args, 0}, {args, 0}};
            for (TSisuPass& q : lineQueues) q.BatchSegments();
            TSegmentLayers layers(3, SisuLineWidth(args.PaneNo) + 1,
                                  [&](int32_t slot) { lineQueues[slot].Flush(); });
            int32_t prevY[3] = {0, 0, 0};
            int32_t prevX = 0;
            uint8_t direction = 0;
            const int32_t s = args.StartDno;
            for (int32_t i = std::max(s, 1); i <= args.EndDno; ++i) {
                if (i <= Settings.RangeEndDno && i > s + n + 1) {
                    for (int32_t l = 0; l < 3; ++l) {
                        const float v = all[mode.Lines[l]]->Value[i];
                        const double offset = double(v) * u;
                        const int32_t y = SafeRound(static_cast<float>(
                            Settings.ReverseChartFlag ? base + offset : base - offset));
                        bool draw = i > n + Settings.RangeStartDno && prevY[l] != 0;
                        if (mode.Lines[l] == 2) draw = draw && n > 0 && v != 100.0f;
                        if (draw) {
                            layers.Reserve(l, {prevX, prevY[l]}, {x, y});
                            lineQueues[l].Segment(SisuLineColor(args.PaneNo, l + 1),
                                                  {prevX, prevY[l]}, {x, y});
                        }
                        prevY[l] = y;
                    }
                    if (Settings.SisuTenkanFlag) {
                        layers.DrawAll();
                        DrawSisuTenkanMarks(args.Canvas, i, prevY[2], x, sell, buy, marked,
                                            direction);
                    }
                    prevX = x;
                }
                x = SisuNextX(x, i);
            }
        }
        clean = true;
    });
    if (chart && clean && args.Canvas != nullptr &&
        !(mode.Kind == 17 && Settings.DispMode >= 5 && Settings.DispMode <= 7)) {
        try {
            DrawDmiLegend(args, mode, base);
        } catch (...) {
        }
    }
    return 0;
}
