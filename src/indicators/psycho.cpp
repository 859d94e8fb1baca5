/*
 * Turns the bars into a series of sliding counts and plots that series as a line in an indicator
 * pane. Both entry points fix a base line, then run inside RunPsycho, which turns a fault into a
 * message. Their body normalises the period, fills Series1 through CountWindow, and hands the
 * series to PlotPsycho with one rule for the row and another for the composite sum. The
 * calculation must come before the plot, because PlotPsycho reads the series bar by bar and clears
 * its tail when a test ends the line early.
 */
#include "indicators/psycho.h"

#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_work_run.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>

namespace {

// Counts, over the last n bars, the bars that pass `up`, sliding from bar to bar: the
// window is counted once at the first bar after n, then each bar adds its own result and
// takes off the one n bars before.
template <typename Up, typename Store>
void CountWindow(int32_t from, int32_t end, int32_t n, Up up, Store store) {
    // Starting no earlier than n + 1 keeps the oldest bar of the window at 2 or later, so a
    // predicate that reads j - 1 stays at bar 1 or above. For n = 12 the first window is 2..13,
    // and bar 14 then takes off bar 2.
    const int32_t first = std::max(from, n + 1);
    if (first > end) return;
    int32_t count = 0;
    for (int32_t j = first - n + 1; j <= first; ++j) count += up(j);
    store(first, count);
    for (int32_t i = first + 1; i <= end; ++i) {
        count += up(i) - up(i - n);
        store(i, count);
    }
}

}  // namespace

// The upper limit of 50 also protects CalcPsychoLine, whose table holds 51 entries for counts
// 0..n, and the lower one keeps n usable as a divisor.
int32_t PsychoPeriodUsed(int32_t period) { return period <= 0 || period > 50 ? 12 : period; }

// The subtraction runs in 64 bits so that an extreme startDno cannot wrap. StartDno 100 with n =
// 12 gives 78, and StartDno 15 is held at 0.
int32_t PsychoFirstBar(int32_t startDno, int32_t n) {
    return static_cast<int32_t>(std::max<int64_t>(int64_t(startDno) - n - 10, 0));
}

void CalcPsychoLine(const TKabukaDataBlock& bars, int32_t startDno, int32_t endDno, int32_t n,
                    TSisuSeries& out) {
    out.Clear();
    n = PsychoPeriodUsed(n);
    const int32_t end = static_cast<int32_t>(CheckedIndex(endDno, 0, SisuSeriesLast));
    const TKabukaRec* const c = bars.Rec;
    // The percentages c / n x 100 of the n + 1 possible counts, worked out once.
    float percent[51];
    // The division is done in double and narrowed once at the end: 3 rising closes of 12 give 25.
    for (int32_t k = 0; k <= n; ++k) percent[k] = static_cast<float>(double(k) / n * 100.0);
    CountWindow(
        PsychoFirstBar(startDno, n) + 1, end, n,
        [c](int32_t j) { return c[j].Close > c[j - 1].Close ? 1 : 0; },
        [&](int32_t i, int32_t count) { out.Value[i] = percent[count]; });
}

// Unlike CalcPsychoLine, this takes n as it stands, so the caller must pass it through
// PsychoPeriodUsed first.
int32_t CalcPsycho2Line(const TKabukaDataBlock& bars, int32_t startDno, int32_t endDno, int32_t n,
                        int32_t setting, TSisuSeries& out) {
    out.Clear();
    const int32_t end = static_cast<int32_t>(CheckedIndex(endDno, 0, SisuSeriesLast));
    const TKabukaRec* const c = bars.Rec;
    int32_t b = PsychoFirstBar(startDno, n);
    int64_t seen = 0;
    // The limit is tested before the bar is read. StartDno 100, n = 12 and a setting of 12 start
    // at bar 79 and need 13 bars with a close, so without gaps b ends at 91 and values begin at
    // 92. The search may pass endDno; CountWindow then stores nothing.
    do {
        ++b;
        if (b >= MaxBarCount) return -1;
        if (c[b].Close != 0.0f) ++seen;
    } while (seen < int64_t(setting) + 1);
    CountWindow(
        b + 1, end, n, [c](int32_t j) { return c[j].Open < c[j].Close ? 1 : 0; },
        [&](int32_t i, int32_t count) { out.Value[i] = static_cast<float>(count); });
    return b;
}

// ---------------------------------------------------------------------------------------
// Panes

namespace {

constexpr int32_t kPsychoKind = 5;

// The pane's base line: 0 lies two units below PaneY (four units above it when the chart
// is upside down).
int32_t PsychoBase(int32_t paneY) {
    // With a unit of 10 pixels and paneY 200, y is 195 and the base is 220, or 160 when reversed.
    const float u = SisuStepPixels * MainState.ScalePen;
    const int32_t y = paneY - SafeRound(SisuStepPixels / 2.0f * MainState.ScalePen);
    return SafeRound(Settings.ReverseChartFlag ? y - 3.0f * u - u / 2.0f : y + 3.0f * u - u / 2.0f);
}

// Direction state of the turn marks from the two closes after bar b.
uint8_t PsychoDirection(const TKabukaRec* c, int32_t b) {
    // The clamps keep both reads within MaxBarCount; near the end they can meet on the same bar,
    // which gives the undecided state 3.
    const float a = c[std::min(b + 1, MaxBarCount)].Close;
    const float z = c[std::min(b + 2, MaxBarCount)].Close;
    return a < z ? 0 : a > z ? 1 : 3;
}

// The shared pass: values from `from` to EndDno at row base -+ value(i) x k.
template <typename Row, typename Sum>
int32_t PlotPsycho(const TSisuPaneArgs& args, int32_t base, int32_t from, int32_t firstX,
                   uint8_t direction, TSisuSeries& s, Row row, Sum sum) {
    TSisuPass pass(args, firstX);
    pass.BatchSegments();
    const float sell = SisuSellLevel(kPsychoKind);
    const float buy = SisuBuyLevel(kPsychoKind);
    const TColor colour = SisuLineColor(args.PaneNo, 1);
    // An X of 0 means there is no previous point yet, so the first bar sets a point without
    // drawing a segment.
    TPoint prev{0, base};
    for (int32_t i = from; i <= args.EndDno; ++i) {
        const int32_t off = SafeRound(row(i));
        const int32_t y = Settings.ReverseChartFlag ? base + off : base - off;
        const int32_t x = pass.X();
        // A failed test ends the line here: later values are cleared, and this bar adds nothing to
        // the composite sum.
        if (!pass.Test(i, s.Value[i], y, sell, buy, s, direction)) {
            ClearSisuSeriesAfter(s, i);
            break;
        }
        if (pass.Drawing() && TSisuPass::Shown(i) && prev.X != 0) {
            pass.Segment(colour, prev, {x, y});
            if (Settings.SisuTenkanFlag) {
                // Segments are batched while the marks go straight to the canvas, so the batch is
                // flushed first to keep the drawing order.
                pass.Flush();
                DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, s, direction);
            }
        }
        AddSisuSum(kPsychoKind, args.SisuDrawMode, i, sum(i));
        prev = {x, y};
        pass.Advance(i);
    }
    return pass.Result;
}

// Runs a psychological pane on the bars themselves: a fault becomes the prefix and the
// fault text, written at the moved base line in use 0.
template <typename Body>
int32_t RunPsycho(const TSisuPaneArgs& args, const char* prefix, int32_t base, Body body) {
    // Stays 0 when the body throws, since the assignment happens only on a normal return.
    int32_t result = 0;
    std::string message;
    try {
        if (args.Bars == nullptr || args.Series1 == nullptr) throw ERangeError("no bars");
        result = body();
    } catch (...) {
        message = std::string(prefix) + CurrentFaultText();
    }
    if (args.SisuDrawMode == SisuDrawChart) {
        // A fault while writing the message is swallowed, so the caller still gets the result.
        try {
            DrawSisuMessage(args.Canvas, base, message);
        } catch (...) {
        }
    }
    return result;
}

}  // namespace

int32_t DispSisuPsycho(const TSisuPaneArgs& args) {
    // Zero has to be caught here, because PsychoPeriodUsed would otherwise turn it into 12 and a
    // line would be drawn.
    if (SisuPeriodTable.CycoloPeriod == 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, "ｻｲｺﾛｼﾞｶﾙ指数のﾊﾟﾗﾒｰﾀがｾﾞﾛ");
        return 0;
    }
    const int32_t base = PsychoBase(args.PaneY);
    return RunPsycho(args, "サイコロジカル指数の計算エラー：", base, [&]() {
        // One unit of height stands for 25 percent, so in the upright chart 50 percent rises two
        // units from the base and lands on PaneY, give or take rounding.
        const float k = MainState.ScalePen * SisuStepPixels / 12.5f / 2.0f;
        const int32_t n = PsychoPeriodUsed(args.Period1);
        TSisuSeries& s = *args.Series1;
        CalcPsychoLine(*args.Bars, args.StartDno, args.EndDno, n, s);
        const int32_t first = PsychoFirstBar(args.StartDno, n);
        const int32_t d = SisuDotWidth();
        const int32_t left = MainState.SisuRect.Left;
        // The second form applies only when StartDno is 0 or less, as first otherwise lies below
        // it; StartDno 0 gives left + 2d.
        int32_t x = args.StartDno > first ? left + d : left + (first - args.StartDno + 2) * d;
        x -= SafeRound(static_cast<float>(SisuBoxShiftX) * MainState.ScaleX);
        return PlotPsycho(
            args, base, first + 1, x, PsychoDirection(args.Bars->Rec, first), s,
            [&](int32_t i) { return s.Value[i] * k; }, [&](int32_t i) { return s.Value[i]; });
    });
}

int32_t DispSisuPsycho2(const TSisuPaneArgs& args) {
    const int32_t base = PsychoBase(args.PaneY);
    return RunPsycho(args, "サイコロジカルの計算エラー：", base, [&]() {
        const float k = MainState.ScalePen * SisuStepPixels / 12.5f / 2.0f;
        const int32_t n = PsychoPeriodUsed(args.Period1);
        TSisuSeries& s = *args.Series1;
        const int32_t b = CalcPsycho2Line(*args.Bars, args.StartDno, args.EndDno, n,
                                          SisuPeriodTable.CycoloPeriod, s);
        if (b < 0) return 0;
        const int32_t d = SisuDotWidth();
        const int32_t left = MainState.SisuRect.Left;
        // When the warm-up ends at or after StartDno the line starts further in: StartDno 100 and
        // b = 105 put bar 106 seven bar widths from the left edge, before SisuPassFirstX adjusts
        // it.
        const int32_t x =
            SisuPassFirstX(b < args.StartDno ? left + d : left + (b - args.StartDno + 2) * d);
        // The series keeps the raw count, and that is what the sell and buy levels are tested
        // against; only the row is scaled to percent. A count of 9 with n = 12 is drawn at 75
        // percent and adds (9 - 6) x 16.66 = 49.98 to the sum.
        return PlotPsycho(
            args, base, b + 1, x, PsychoDirection(args.Bars->Rec, b), s,
            [&](int32_t i) { return static_cast<float>(s.Value[i] / n * 100.0 * k); },
            [&](int32_t i) { return static_cast<float>((s.Value[i] - 6.0) * 16.66); });
    });
}
