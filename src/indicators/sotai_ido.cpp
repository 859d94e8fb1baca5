/*
 * Shows where a moving average of the close lies between its own lowest and highest values.
 * DispSisuKabuSotaiIdo checks the settings and turns faults into a message; CalcSisuKabuSotaiIdo
 * does the work on a copy of the bars: first the average, then the index scaled from it, then one
 * walk over the bars that tests, draws and adds to the indicator sum. The extremes need the
 * finished average, so the index cannot be built bar by bar alongside it.
 */
#include "indicators/sotai_ido.h"

#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "indicators/kabuka_ido.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_work_run.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <memory>

namespace {

double MeanClose(const TKabukaRec* c, int32_t first, int32_t p) {
    double sum = 0.0;
    for (int32_t j = first; j < first + p; ++j) sum += c[j].Close;
    return sum / p;
}

}  // namespace

void CalcSotaiIdoAverage(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t p, int32_t kind,
                         TSisuSeries& average) {
    average.Clear();
    if (p <= 0) return;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    TKabukaRec* const c = work.Rec;
    // The whole copy is rescaled once, bar by bar, before any average.
    if (p < end) ApplySisuKenriCloses(args.IssueIndex, p + 1, end, work, p, p + 1);
    float* const a = average.Value;
    if ((kind == KabukaIdoSimple || kind == KabukaIdoRecent) && p + 1 <= end) {
        // The window sum slides from bar to bar by the difference of the close coming in
        // and the one going out (closes are Singles: differences and sums are exact).
        const double count = p;
        double sum = 0.0;
        // The window of bar p + 1, the first with an average: for p = 5 it is bars 2..6, and bar 7
        // then takes in close 7 and drops close 2.
        for (int32_t j = 2; j <= p + 1; ++j) sum += c[j].Close;
        if (kind == KabukaIdoSimple) {
            a[p + 1] = static_cast<float>(sum / count);
            for (int32_t b = p + 2; b <= end; ++b) {
                sum += double(c[b].Close) - c[b - p].Close;
                a[b] = static_cast<float>(sum / count);
            }
        } else {
            // The latest close counts twice: closes 10, 20, 30 with p = 3 give (60 + 30) / 4 =
            // 22.5, against a simple 20.
            a[p + 1] = static_cast<float>((sum + c[p + 1].Close) / (count + 1.0));
            for (int32_t b = p + 2; b <= end; ++b) {
                sum += double(c[b].Close) - c[b - p].Close;
                a[b] = static_cast<float>((sum + c[b].Close) / (count + 1.0));
            }
        }
        return;
    }
    if (kind == KabukaIdoWeighted) {
        for (int32_t b = p + 1; b <= end; ++b) a[b] = WindowIdoValue(kind, c, c, b, p);
        return;
    }
    if (kind != KabukaIdoExponential) return;
    // p = 9 gives 0.2: a fifth of the new close and four fifths of the last average.
    const double alpha = 2.0 / (double(p) + 1.0);
    // 0 stands for not yet seeded, so an average of exactly 0 is seeded again at the next bar.
    double e = 0.0;
    for (int32_t b = p + 1; b <= end; ++b) {
        if (b > 1 && !MainState.mnHeikatuKenri && !c[b - 1].KenriDate.Empty()) {
            // Restart over the rescaled closes from p bars before the shown range.
            const int32_t t =
                static_cast<int32_t>(std::max<int64_t>(int64_t(args.StartDno) - p, 1));
            // With StartDno 100 and p = 10 the seed is the mean of bars 90..99, and the averages
            // from bar 100 up to b are written over.
            e = MeanClose(c, t, p);
            for (int32_t j = t + p; j <= b; ++j) {
                e = alpha * c[j].Close + (1.0 - alpha) * e;
                a[j] = static_cast<float>(e);
            }
        } else if (e == 0.0) {
            e = MeanClose(c, b - p + 1, p);  // the seed; this bar keeps no average
        } else {
            e = alpha * c[b].Close + (1.0 - alpha) * e;
            a[b] = static_cast<float>(e);
        }
    }
}

bool CalcSotaiIdoIndex(const TSisuPaneArgs& args, int32_t p, const TSisuSeries& average,
                       TSisuSeries& out) {
    out.Clear();
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const int32_t s = std::max(args.StartDno, 1);
    // With StartDno 1 and p = 5, l is 6 and the extremes start at bar 7.
    const int64_t l = std::max<int64_t>(int64_t(s) + p, int64_t(p) + 1);
    // Extremes of the positive averages: four running pairs, so that the comparisons
    // need not wait on one another (no NaN or zero takes part, so the order is free).
    float maxes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Stands for no value yet: without a positive average min stays above max and the spread is
    // negative.
    float mins[4] = {2147483648.0f, 2147483648.0f, 2147483648.0f, 2147483648.0f};
    const float* const a = average.Value;
    int64_t b = l + 1;
    for (; b + 3 <= end; b += 4) {
        for (int32_t k = 0; k < 4; ++k) {
            const float v = a[b + k];
            maxes[k] = std::max(maxes[k], v > 0.0f ? v : 0.0f);
            mins[k] = std::min(mins[k], v > 0.0f ? v : 2147483648.0f);
        }
    }
    for (; b <= end; ++b) {
        const float v = a[b];
        maxes[0] = std::max(maxes[0], v > 0.0f ? v : 0.0f);
        mins[0] = std::min(mins[0], v > 0.0f ? v : 2147483648.0f);
    }
    const float max = std::max(std::max(maxes[0], maxes[1]), std::max(maxes[2], maxes[3]));
    const float min = std::min(std::min(mins[0], mins[1]), std::min(mins[2], mins[3]));
    const double spread = double(max) - min;
    // Also false when the averages taken in are all equal, which would divide by 0 below.
    if (!(spread > 0.0)) return false;
    // Lowest 100 and highest 120 put an average of 105 at 5 / 20 x 100 - 50 = -25. Bars s..l are
    // scaled too though they had no part in the extremes, so they can lie outside -50..+50.
    for (int32_t b = s; b <= end; ++b)
        out.Value[b] = static_cast<float>((double(average.Value[b]) - min) / spread * 100.0 - 50.0);
    return true;
}

// ---------------------------------------------------------------------------------------
// Worker and pane

namespace {
constexpr int32_t kSotaiIdoKind = 14;
}

int32_t CalcSisuKabuSotaiIdo(int32_t issueIndex, int32_t p, int32_t kind, int32_t paneY,
                             int32_t paneNo, int32_t window, int32_t startDno, int32_t endDno,
                             const TKabukaDataBlock* bars, TCanvas* canvas, uint8_t use,
                             TColor colour, TSisuSeries& series) {
    if (p == 0) return 0;
    if (bars == nullptr) throw ERangeError("no bars");
    TSisuPaneArgs args;
    args.StartDno = startDno;
    args.EndDno = endDno;
    args.Window = window;
    args.Bars = bars;
    args.Canvas = canvas;
    args.SisuDrawMode = use;
    args.PaneY = paneY;
    args.PaneNo = paneNo;
    args.IssueIndex = issueIndex;
    const int32_t d = SisuDotWidth();
    TSisuPass pass(args, SisuPassFirstX(MainState.SisuRect.Left + d));
    pass.BatchSegments();
    // 25 index units take one SisuStepPixels scaled by ScalePen, so +50 lies two such steps from
    // PaneY.
    const float k = MainState.ScalePen * SisuStepPixels / 12.5f / 2.0f;
    series.Clear();
    auto average = std::unique_ptr<TSisuSeries>(new TSisuSeries);
    // The rights-off rescaling writes into the closes, so it runs on a copy and the caller's bars
    // stay as they are.
    TSisuWorkCopy copy(*bars);
    CalcSotaiIdoAverage(args, copy.Bars(), p, kind, *average);
    if (!CalcSotaiIdoIndex(args, p, *average, series)) return 0;
    const float sell = SisuSellLevel(kSotaiIdoKind);
    const float buy = SisuBuyLevel(kSotaiIdoKind);
    // Row 0 means no point before, so the first bar starts the line without a segment.
    TPoint prev{0, 0};
    uint8_t direction = 0;
    for (int32_t b = std::max(startDno, 1); b <= endDno; ++b) {
        const float v = series.Value[b];
        const int32_t x = pass.X();
        const double offset = double(v) * k;
        // Rows grow downwards, so a positive value is subtracted to lie above PaneY;
        // ReverseChartFlag turns the pane over.
        const int32_t y = SafeRound(
            static_cast<float>(Settings.ReverseChartFlag ? paneY + offset : paneY - offset));
        if (!pass.Test(b, v, y, sell, buy, series, direction)) {
            // Bar b keeps its value but is not added to the sum.
            ClearSisuSeriesAfter(series, b);
            break;
        }
        if (pass.Drawing() && TSisuPass::Shown(b) && prev.Y != 0) {
            pass.Segment(colour, prev, {x, y});
            if (Settings.SisuTenkanFlag) {
                pass.Flush();
                DrawSisuTenkanMarks(canvas, b, y, x, sell, buy, series, direction);
            }
        }
        // Doubled, -50..+50 becomes -100..+100, the range in which DispSisuSTC adds its 2 x (value
        // - 50).
        AddSisuSum(kSotaiIdoKind, use, b, 2.0f * v);
        prev = {x, y};
        pass.Advance(b);
    }
    return pass.Result;
}

int32_t DispSisuKabuSotaiIdo(const TSisuPaneArgs& args) {
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    const uint8_t ck = Settings.ChartKind;
    if (!MainState.mnKabukaido || ck == 2 || (ck >= 6 && ck <= 10) || ck == 12) {
        if (chart) DrawSisuMessage(args.Canvas, args.PaneY, "移動平均の表示が必要。");
        return 0;
    }
    if (SisuPeriodTable.KabukaIdoPeriod1 == 0) {
        if (chart)
            DrawSisuMessage(args.Canvas, args.PaneY,
                            "相対移動平均指数の表示には移動平均の計算周期(短期)が必要です。");
        return 0;
    }
    // Stays 0 after a fault, since the assignment below never completes; hits found before the
    // fault are not returned.
    int32_t result = 0;
    std::string message;
    try {
        if (SisuPeriodTable.SotaiIdoPeriod > 0) {
            if (args.Series1 == nullptr) throw EQuelbaFault(TFaultClass::Other, "no result series");
            result = CalcSisuKabuSotaiIdo(
                args.IssueIndex, SisuPeriodTable.SotaiIdoPeriod, SisuPeriodTable.IdoKind,
                args.PaneY, args.PaneNo, args.Window, args.StartDno, args.EndDno, args.Bars,
                args.Canvas, args.SisuDrawMode, SisuLineColor(args.PaneNo, 1), *args.Series1);
        }
    } catch (...) {
        message = std::string("株価相対移動平均の計算エラー：") + CurrentFaultText();
    }
    if (chart) {
        try {
            DrawSisuMessage(args.Canvas, args.PaneY, message);
        } catch (...) {
        }
    }
    return result;
}
