#include "indicators/kairi.h"

#include "data/chart_globals.h"
#include "indicators/sisu_scale.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_scale_labels.h"
#include "indicators/sisu_work_run.h"
#include "indicators/indicator_lanes.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Whether the rights-off step at bar i rescales the copy's earlier bars.
bool KenriBefore(const TKabukaDataBlock& work, int32_t i) {
    return i > 1 && !MainState.mnHeikatuKenri && !work.Rec[i - 1].KenriDate.Empty();
}

int32_t CheckedEnd(int32_t endDno) {
    return static_cast<int32_t>(CheckedIndex(endDno, 0, SisuSeriesLast));
}

}  // namespace

bool CalcSisuKairi(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, int32_t m,
                   TSisuSeries& out) {
    if (n <= 0 || n >= args.EndDno) return false;
    const int32_t end = CheckedEnd(args.EndDno);
    TKabukaRec* const c = work.Rec;
    int32_t seen = 0;
    for (int32_t i = std::max<int64_t>(int64_t(args.StartDno) - n - 10, 0) + 1;
         i <= MaxBarCount && seen < n; ++i)
        if (c[i].Close != 0.0f) ++seen;
    if (seen < n) {
        out.Clear();
        return false;
    }

    const int32_t start = std::max(args.StartDno, 1);
    float* const o = out.Value;
    // Every bar start..end gets a value (0 without a close); the others read 0.
    ClearOutside(o, start, end);
    if (start > end) return true;
    // Stretches between the bars whose rights-off step rescales the bars before them: the
    // closes of a stretch (and of the window before it) as they stand after its step, their
    // window sums, and each bar's close as it stood then. Then the ratios, whose divisions
    // run several lanes at a time, and the smoothing of the ratios.
    std::vector<float>& windowScratch = SisuScratchFloats(0);
    std::vector<float>& closeScratch = SisuScratchFloats(1);
    std::vector<float>& ratioScratch = SisuScratchFloats(2);
    std::vector<double>& sumScratch = SisuScratchDoubles(0);
    for (auto* v : {&windowScratch, &closeScratch, &ratioScratch}) v->resize(size_t(end) + 1);
    sumScratch.resize(size_t(end) + 1);
    float* const window = windowScratch.data();
    float* const closes = closeScratch.data();
    float* const ratio = ratioScratch.data();
    double* const sums = sumScratch.data();
    const bool kenriOn = !MainState.mnHeikatuKenri;
    for (int32_t a = start; a <= end;) {
        if (c[a].Close != 0.0f && KenriBefore(work, a))
            ApplySisuKenri(args.IssueIndex, a, n, work, args.StartDno);
        // Bars before 1 count as nothing.
        const int32_t lo = static_cast<int32_t>(std::max<int64_t>(int64_t(a) - n + 1, 1));
        for (int32_t k = lo; k <= a; ++k) window[k] = c[k].Close;
        int32_t b = a;
        while (b < end) {
            const TKabukaRec& next = c[b + 1];
            // The mark first: it is rare.
            if (c[b].KenriDate.Len != 0 && kenriOn && next.Close != 0.0f) break;
            window[++b] = next.Close;
        }
        SplitWindowSums(window, lo, a, b, n, sums);
        std::copy(window + a, window + b + 1, closes + a);
        a = b + 1;
    }
    // Bars without a close, or before a full window, keep a ratio of 0; so do the bars
    // before start that the smoothing reads.
    const int32_t smoothFrom = static_cast<int32_t>(std::max<int64_t>(int64_t(start) - m + 1, 1));
    std::fill(ratio + std::min(smoothFrom, start), ratio + start, 0.0f);
    for (int32_t i = start; i <= end; ++i) {
        const float close = closes[i];
        const float a = static_cast<float>(sums[i] / n);
        const float r = static_cast<float>(100.0 * close / a);
        ratio[i] = ValueOrZero((i >= n) & (close != 0.0f) & (a != 0.0f), r);
    }
    // The mean of the last m ratios from bar m + 1 on; before it the bar's own ratio.
    const int32_t smoothedFrom = m > 0 ? std::max(start, m + 1) : end + 1;
    for (int32_t i = start; i <= end && i < smoothedFrom; ++i)
        o[i] = ValueOrZero(closes[i] != 0.0f, static_cast<float>(double(ratio[i]) - 100.0));
    if (smoothedFrom <= end) {
        // The ratios are Singles near 100: their window sums are exact.
        double* const ratioSums = sums;  // the close sums are no longer needed
        SplitWindowSums(ratio, smoothFrom, end, m, ratioSums);
        const double md = m;
        for (int32_t i = smoothedFrom; i <= end; ++i)
            o[i] = ValueOrZero(closes[i] != 0.0f, static_cast<float>(ratioSums[i] / md - 100.0));
    }
    return true;
}

int32_t KairiFirstBar(int32_t startDno, int32_t n) {
    return static_cast<int32_t>(std::max<int64_t>(int64_t(startDno) - n - 10, 1));
}

bool CalcSisuKabu2IdoKairi(const TSisuPaneArgs& args, const TSisuSeries& x, const TSisuSeries& y,
                           int32_t n, TSisuSeries& out) {
    if (n <= 0 || args.EndDno <= n) return false;
    out.Clear();
    const int32_t end = CheckedEnd(args.EndDno);
    for (int32_t i = KairiFirstBar(args.StartDno, n) + 1; i <= end; ++i) {
        const float a = x.Value[i];
        const float b = y.Value[i];
        if (a == 0.0f || b == 0.0f) continue;
        out.Value[i] = static_cast<float>(100.0 * (double(a) - b) / b);
    }
    return true;
}

float CalcSisuIdoRate(const TSisuPaneArgs& args, const TSisuSeries& m, int32_t n, int32_t smoothing,
                      TSisuSeries& out) {
    if (n <= 0 || args.EndDno <= n) return -1.0f;
    const int32_t end = CheckedEnd(args.EndDno);
    const int32_t from = KairiFirstBar(args.StartDno, n) + 1;  // 2 or later
    float* const o = out.Value;
    // Every bar from..end gets a value; the others read 0.
    ClearOutside(o, from, end);
    if (from > end) return 0.0f;
    // The changes first (no carried value: several lanes at a time), then the window sums
    // of the smoothing, then its divisions and the largest value.
    std::vector<float>& changes = SisuScratchFloats(0);
    changes.resize(static_cast<size_t>(SisuSeriesLast) + 1);
    float* const ch = changes.data();
    const float* const mv = m.Value;
    for (int32_t i = from; i <= end; ++i) {
        const float before = mv[i - 1];
        const float v = static_cast<float>(100.0 * (double(mv[i]) - before) / before);
        ch[i] = ValueOrZero(before > 0.0f, v);
    }
    if (smoothing <= 0) {
        std::copy(ch + from, ch + end + 1, o + from);
    } else {
        // The bars before `from` have no change, so the windows start there.
        std::vector<double>& sums = SisuScratchDoubles(0);
        sums.resize(static_cast<size_t>(SisuSeriesLast) + 1);
        double* const su = sums.data();
        SplitWindowSums(ch, from, end, smoothing, su);
        const int32_t smoothedFrom = std::max(from, smoothing + 1);
        for (int32_t i = from; i < smoothedFrom && i <= end; ++i) o[i] = ch[i];
        const double d = smoothing;
        if ((smoothing & (smoothing - 1)) == 0) {
            // A power of two: its reciprocal is exact, and the product the same quotient.
            const double r = 1.0 / d;
            for (int32_t i = smoothedFrom; i <= end; ++i) o[i] = static_cast<float>(su[i] * r);
        } else {
            for (int32_t i = smoothedFrom; i <= end; ++i) o[i] = static_cast<float>(su[i] / d);
        }
    }
    return LargestMagnitude(o, from, end, 0.0f);
}

// ---------------------------------------------------------------------------------------
// Panes

float IdoRateOutValue = 0.0f;

namespace {

constexpr int32_t kKairiKind = 2;
constexpr int32_t kKabu2IdoKairiKind = 9;
constexpr int32_t kIdoRateKind = 22;

// The left edge of the deviation panes: SisuRect less the graph area while no chart child
// window is open.
int32_t KairiOrigin() { return SisuPassFirstX(MainState.SisuRect.Left); }


int32_t RowFrom(int32_t base, double offset) {
    return SafeRound(static_cast<float>(Settings.ReverseChartFlag ? base + offset : base - offset));
}

bool PriceAveragesShown(std::initializer_list<int> refused) {
    if (!MainState.mnKabukaido) return false;
    for (int kind : refused)
        if (Settings.ChartKind == kind) return false;
    return true;
}

// Uses 2 and 3 of the two-average index and the rate of change, at bar EndDno - Window
// only: the turn test with the levels x 10, or the level test. True when the entry ends.
bool TestLastBar(const TSisuPaneArgs& args, int32_t kind, int32_t i, float v, const TSisuSeries& s,
                 int32_t& result) {
    if (int64_t(i) != int64_t(args.EndDno) - args.Window) return false;
    if (args.SisuDrawMode == SisuDrawTurnTest) {
        uint8_t direction = 0;
        result = DrawSisuTenkanMarks(args.Canvas, i, 0, 0, SisuSellLevel(kind, 10.0f),
                                     SisuBuyLevel(kind, 10.0f), s, direction);
        return true;
    }
    if (args.SisuDrawMode == SisuDrawLevelTest) {
        result = SisuLevelTest(args, v);
        return true;
    }
    return false;
}

// One deviation line: computes it, fixes the shared unit u on the first line that gets
// that far, and draws, tests and adds to the composite.
int32_t KairiWorker(const TSisuPaneArgs& args, TSisuWorkRun& run, int32_t line, int32_t n,
                    int32_t m, TSisuSeries& out, float& u) {
    if (!CalcSisuKairi(args, run.Work, n, m, out)) return 0;
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    const TKabukaRec* const c = run.Work.Rec;
    const int32_t start = std::max(args.StartDno, 1);
    const int32_t end = args.EndDno;
    if (u == 0.0f) {
        float max = -2147483648.0f;
        float min = 2147483648.0f;
        for (int32_t i = std::max<int64_t>(start, int64_t(Settings.RangeStartDno) + 51); i <= end;
             ++i) {
            if (c[i].Close == 0.0f) continue;
            max = std::max(max, out.Value[i]);
            min = std::min(min, out.Value[i]);
        }
        float middle = 0.0f, span = 0.0f;
        std::string top, bottom, mid;
        MakeScaleLabels(0, max, min, 1.0f, middle, top, bottom, mid, span);
        if (chart && span > 0.1f) u = MainState.ScalePen * SisuStepPixels / 2.0f / span;
        if (line == 1 && chart && args.PaneNo != 0 && SisuScaleShown()) {
            DrawSisuScale(true,
                          "ｶｲﾘ(" + NumToText(args.Period1) + "," + NumToText(args.Period2) + "," +
                              NumToText(args.Period3) + ")",
                          false, args.Canvas, &MainState.SisuMemoriBox.Canvas(), args.PaneY,
                          args.PaneNo, kKairiKind, top, mid, bottom);
            if (max == 0.0f || min == 0.0f || span == 0.0f) return 0;
        }
    }
    const int32_t d = SisuDotWidth();
    int32_t x = KairiOrigin() + d;
    const float sell = SisuSellLevel(kKairiKind);
    const float buy = SisuBuyLevel(kKairiKind);
    const TColor colour = SisuLineColor(args.PaneNo, line);
    TPoint prev{0, 1000};
    uint8_t direction = 0;
    int32_t result = 0;
    TSisuPass queue(args, 0);  // the segments' queue
    queue.BatchSegments();
    for (int32_t i = start; i <= end; ++i) {
        if (c[i].Close == 0.0f) continue;
        const float v = out.Value[i];
        const double offset = 4.0 * v * u;
        const int32_t y = std::fabs(4.0 * v) < 10000.0 ? RowFrom(args.PaneY, offset) : 0;
        const int64_t tested = int64_t(end) - args.Window;
        if (args.SisuDrawMode == SisuDrawTurnTest && i >= tested)
            result = DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, out, direction);
        if (args.SisuDrawMode == SisuDrawLevelTest && i == tested) {
            ClearSisuSeriesAfter(out, i);
            return SisuLevelTest(args, v);
        }
        if (chart && args.Canvas != nullptr && int64_t(Settings.RangeStartDno) + 1 < i &&
            i <= Settings.RangeEndDno) {
            if (prev.Y < 1000 && v > -100.0f && std::abs(y - prev.Y) < 100)
                queue.Segment(colour, prev, {x, y});
            if (Settings.SisuTenkanFlag) {
                queue.Flush();
                DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, out, direction);
            }
        }
        AddSisuSum(kKairiKind, args.SisuDrawMode, i, 2.0f * v);
        prev = {x, y};
        if (i >= Settings.RangeStartDno) x = SisuStepX(x, i);
    }
    return result;
}

// The drawing pass shared by the two-average index and the rate of change: every bar from
// `from` to EndDno, rows round(base -+ v x u); x advances for bars from RangeStartDno on
// (advanceAtStart) or only after it.
void DrawAverageLine(const TSisuPaneArgs& args, int32_t kind, int32_t line, int32_t from, int32_t x,
                     float u, const TSisuSeries& s, bool needPositiveRows, bool advanceAtStart) {
    if (args.SisuDrawMode != SisuDrawChart || args.Canvas == nullptr) return;
    const float sell = SisuSellLevel(kind);
    const float buy = SisuBuyLevel(kind);
    const TColor colour = SisuLineColor(args.PaneNo, line);
    TPoint prev{0, 0};
    uint8_t direction = 0;
    TSisuPass queue(args, 0);  // the segments' queue
    queue.BatchSegments();
    for (int32_t i = from; i <= args.EndDno; ++i) {
        const int32_t y = RowFrom(args.PaneY, double(s.Value[i]) * u);
        const bool rows = needPositiveRows ? (y > 0 && prev.Y > 0) : (y != 0 && prev.Y != 0);
        if (rows && prev.X != 0 && int64_t(Settings.RangeStartDno) + 1 < i &&
            i <= Settings.RangeEndDno) {
            queue.Segment(colour, prev, {x, y});
            if (Settings.SisuTenkanFlag) {
                queue.Flush();
                DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, s, direction);
            }
        }
        prev = {x, y};
        x = advanceAtStart ? (i >= Settings.RangeStartDno ? SisuStepX(x, i) : x) : SisuNextX(x, i);
    }
}

}  // namespace

int32_t DispSisuKairi(const TSisuPaneArgs& args) {
    if (args.Period1 == 0 && args.Period2 == 0 && args.Period3 == 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, "カイリの計算には計算周期の設定が必要です。");
        return 0;
    }
    const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
    TSisuSeries* const series[3] = {args.Series1, args.Series2, args.Series3};
    return RunSisuWork(args, "カイリの計算エラー：", [&](TSisuWorkRun& run) {
        float u = 0.0f;
        bool rescaled = false;  // a line's calculation may have rescaled the copy
        for (int32_t line = 3; line >= 1; --line) {
            const int32_t n = periods[line - 1];
            if (n > 0 && series[line - 1] == nullptr)
                throw EQuelbaFault(TFaultClass::Other, "no result series");
            if (series[line - 1] == nullptr) continue;
            // Each line starts from the caller's bars; a line without a period reads none.
            if (rescaled) run.Copy.Refresh();
            rescaled = n > 0;
            const int32_t r =
                KairiWorker(args, run, line, n, SisuPeriodTable.KairiIdoHeikatu[line - 1],
                            *series[line - 1], u);
            if (line == 1) run.Result = r;
        }
    });
}

int32_t DispSisuKabu2IdoKairi(const TSisuPaneArgs& args) {
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    if (!PriceAveragesShown({2, 6, 7, 8, 9, 10, 12})) {
        if (chart) DrawSisuMessage(args.Canvas, args.PaneY, "株価移動平均線の表示が必要。");
        return 0;
    }
    const int32_t p[3] = {SisuPeriodTable.KabukaIdoPeriod1, SisuPeriodTable.KabukaIdoPeriod2,
                          SisuPeriodTable.KabukaIdoPeriod3};
    if ((p[0] != 0) + (p[1] != 0) + (p[2] != 0) < 2) {
        if (chart)
            DrawSisuMessage(args.Canvas, args.PaneY,
                            "2株価移動平均間指数の計算には二つ以上の計算周期が必要です。");
        return 0;
    }
    // The first pair that applies: (1, 2), else (1, 3), else (2, 3).
    int32_t xi = 1, yi = 2, n = p[0], line = 1;
    if (p[0] == 0 || p[1] == 0) {
        if (p[0] != 0) {
            xi = 0, yi = 2, n = p[2], line = 2;
        } else {
            xi = 1, yi = 2, n = p[2], line = 3;
        }
    } else {
        xi = 0, yi = 1;
    }
    const float u = MainState.ScalePen * SisuStepPixels / 2.5f;
    return RunSisuWork(args, "２株価移動平均間指数の計算エラー：", [&](TSisuWorkRun& run) {
        const TSisuSeries* x = args.IdoSeries[xi];
        const TSisuSeries* y = args.IdoSeries[yi];
        if (x == nullptr || y == nullptr || args.Series1 == nullptr)
            throw EQuelbaFault(TFaultClass::Other, "no series");
        TSisuSeries& out = *args.Series1;
        if (!CalcSisuKabu2IdoKairi(args, *x, *y, n, out)) return;
        const int32_t s = KairiFirstBar(args.StartDno, n);
        for (int32_t i = s + 1; i <= args.EndDno; ++i) {
            if (x->Value[i] == 0.0f || y->Value[i] == 0.0f) continue;
            if (TestLastBar(args, kKabu2IdoKairiKind, i, out.Value[i], out, run.Result)) {
                ClearSisuSeriesAfter(out, i);
                return;
            }
            AddSisuSum(kKabu2IdoKairiKind, args.SisuDrawMode, i, 2.0f * out.Value[i]);
        }
        const int32_t d = SisuDotWidth();
        const int32_t firstX =
            args.StartDno > s ? KairiOrigin() + d : KairiOrigin() + (s - args.StartDno + 2) * d;
        DrawAverageLine(args, kKabu2IdoKairiKind, line, s + 1, firstX, u, out, true, true);
    });
}

int32_t DispSisuIdoRate(const TSisuPaneArgs& args) {
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    if (args.Period1 == 0 && args.Period2 == 0 && args.Period3 == 0) {
        if (chart) DrawSisuMessage(args.Canvas, args.PaneY, "パラメータの指定がありません。");
        return 0;
    }
    if (!PriceAveragesShown({2, 6, 7, 8, 9, 10, 12, 14, 15})) {
        if (chart) DrawSisuMessage(args.Canvas, args.PaneY, "株価移動平均線の表示が必要。");
        return 0;
    }
    const float f = SisuStepPixels;
    float u = MainState.ScalePen * f * 2.0f;
    if (Settings.AshiKind != 0) {
        u = MainState.ScalePen * f;
    } else if (Settings.DataKind >= 3 && Settings.DataKind <= 5 && MeigaraInfo != nullptr &&
               args.IssueIndex >= 1 && args.IssueIndex <= MaxMeigaraCount &&
               MeigaraInfo->Rec[args.IssueIndex].Sijo == 5) {
        u = MainState.ScalePen * f * 4.0f;
    }
    const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
    TSisuSeries* const series[3] = {args.Series1, args.Series2, args.Series3};
    return RunSisuWork(args, "", [&](TSisuWorkRun& run) {
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t n = periods[k];
            if (n <= 0) continue;
            if (series[k] == nullptr || args.IdoSeries[k] == nullptr)
                throw EQuelbaFault(TFaultClass::Other, "no series");
            TSisuSeries& out = *series[k];
            const float mx = CalcSisuIdoRate(args, *args.IdoSeries[k], n,
                                             SisuPeriodTable.IdoRateHeikatu[k], out);
            if (mx < 0.0f) continue;
            const int32_t s = KairiFirstBar(args.StartDno, n);
            bool tested = false;
            for (int32_t i = s + 1; i <= args.EndDno && !tested; ++i) {
                tested = TestLastBar(args, kIdoRateKind, i, out.Value[i], out, run.Result);
                if (tested) ClearSisuSeriesAfter(out, i);
            }
            if (tested) continue;  // this line ends at its tested bar; the next one follows
            // The unit follows the largest change of the line.
            static const struct {
                float Above, Divisor;
            } bands[] = {{8, 40}, {6, 30},   {5, 20},      {4, 15},
                         {3, 10}, {1.5f, 2}, {1.3f, 1.5f}, {1, 0.5f}};
            for (const auto& band : bands) {
                if (mx > band.Above) {
                    u = MainState.ScalePen * f * mx / band.Divisor;
                    break;
                }
            }
            const float outValue = f != 0.0f ? u / f : 0.0f;
            if (args.OutValue != nullptr) *args.OutValue = outValue;
            DrawAverageLine(args, kIdoRateKind, k + 1, s + 1, KairiOrigin() + 2 * SisuDotWidth(), u,
                            out, false, false);
        }
    });
}
