#include "indicators/volume_ratio.h"

#include "chart/chart_globals.h"
#include "core/rounding.h"
#include "core/settings_record.h"
#include "core/sisu_periods.h"
#include "data/kenri_adjust.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_work_run.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>

namespace {

// Rights-off step of the volume ratios: tested on bar i itself, whatever the rights-off
// display. True when the bar carries a rights-off date (the window sums start afresh).
bool VrKenri(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t i, int32_t n,
             int32_t base) {
    if (work.Rec[i].KenriDate.Empty()) return false;
    AdjustKabukaForKenri(args.IssueIndex, i, n, work, base, SisuPeriodTable.IdoKind);
    return true;
}

// Volume and up volume of bar k against the bar before it, as the two ratios weigh them.
struct TVrWeights {
    double Up;  // VR: rising counts whole, unchanged half; WVR: rising +, all others -
    double Total;
};
inline TVrWeights VrWeights(const TKabukaRec* c, int32_t k, bool wako) {
    const double v = c[k].Dekidaka;
    const float now = c[k].Close;
    const float before = c[k - 1].Close;
    if (wako) return {now > before ? v : -v, v};
    return {now > before ? v : now == before ? v / 2.0 : 0.0, v};
}

// Window sums over bars i - n + 1..i, slid from bar to bar (volumes are Singles and
// halves of Singles, so the sums are exact) and taken afresh after a rescale.
class TVrWindow {
public:
    TVrWindow(const TKabukaRec* c, int32_t n, bool wako) : c_(c), n_(n), wako_(wako) {}
    void Invalidate() { end_ = -1; }
    void MoveTo(int32_t i) {
        if (end_ < 0 || i - end_ > n_) {
            up_ = total_ = 0.0;
            for (int32_t k = std::max(i - n_ + 1, 1); k <= i; ++k) Add(k, 1.0);
        } else {
            for (int32_t k = end_ + 1; k <= i; ++k) {
                Add(k, 1.0);
                if (k - n_ >= 1) Add(k - n_, -1.0);
            }
        }
        end_ = i;
    }
    double Up() const { return up_; }
    double Total() const { return total_; }

private:
    void Add(int32_t k, double sign) {
        const TVrWeights w = VrWeights(c_, k, wako_);
        up_ += sign * w.Up;
        total_ += sign * w.Total;
    }
    const TKabukaRec* c_;
    int32_t n_;
    bool wako_;
    int32_t end_ = -1;
    double up_ = 0.0;
    double total_ = 0.0;
};

}  // namespace

int32_t VrWarmUpBar(const TKabukaRec* c, uint8_t use, int32_t startDno, int32_t n) {
    int64_t s = use == SisuDrawChart ? int64_t(startDno) - n - 10 : 1;
    s = std::max<int64_t>(s, 0);
    int64_t seen = 0;
    for (int64_t j = s + 1; j <= MaxBarCount; ++j) {
        if (c[j].Dekidaka != 0.0f) ++seen;
        if (seen == int64_t(n) + 1) return static_cast<int32_t>(j);
    }
    return -1;
}

bool CalcSisuVR(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, TSisuSeries& out) {
    out.Clear();
    if (n <= 0 || args.EndDno <= n) return false;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const TKabukaRec* const c = work.Rec;
    const int32_t j = VrWarmUpBar(c, args.SisuDrawMode, args.StartDno, n);
    if (j < 0) return false;
    TVrWindow window(c, n, false);
    for (int32_t i = j + 1; i <= end; ++i) {
        if (VrKenri(args, work, i, n, j + 1)) window.Invalidate();
        if (i < n || c[i].Dekidaka == 0.0f) continue;
        window.MoveTo(i);
        if (window.Up() != 0.0 && window.Total() != 0.0)
            out.Value[i] = static_cast<float>(100.0 * window.Up() / window.Total());
    }
    return true;
}

bool CalcSisuWVR(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, TSisuSeries& out) {
    out.Clear();
    if (n <= 0 || args.EndDno <= n || n + 1 >= MaxBarCount) return false;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const TKabukaRec* const c = work.Rec;
    const int32_t j0 = n + 1;
    TVrWindow window(c, n, true);
    for (int32_t i = n + 2; i <= end; ++i) {
        if (VrKenri(args, work, i, n, j0 + 1)) window.Invalidate();
        if (c[i].Dekidaka == 0.0f) continue;
        window.MoveTo(i);
        const double net = 100.0 * window.Up();
        out.Value[i] =
            static_cast<float>(SafeRound(static_cast<float>(CheckedFloatDiv(net, window.Total()))));
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Panes

namespace {

constexpr int32_t kVrKind = 3;
constexpr int32_t kWvrKind = 4;

// Row of value v on the reference row r at k pixels per unit, as an unsigned 16-bit row.
int32_t VrRow(int32_t r, float v, float k) {
    const double offset = double(k) * v;
    return SafeRoundWord(static_cast<float>(Settings.ReverseChartFlag ? r + offset : r - offset));
}

// One line's pass: uses 2 and 3 on valued bars, segments inside the shown range.
struct TVrPlot {
    const TSisuPaneArgs& Args;
    TSisuPass Pass;
    int32_t Kind;
    TColor Colour;
    TPoint Prev{0, 0};
    bool HasPrev = false;
    uint8_t Direction = 0;

    TVrPlot(const TSisuPaneArgs& a, int32_t kind, int32_t line, int32_t firstX)
        : Args(a), Pass(a, firstX), Kind(kind), Colour(SisuLineColor(a.PaneNo, line)) {}

    // False when the entry ends (use 3 at its bar).
    bool Plot(int32_t i, float v, int32_t y, const TSisuSeries& s, bool draw) {
        const float sell = SisuSellLevel(Kind);
        const float buy = SisuBuyLevel(Kind);
        if (!Pass.Test(i, v, y, sell, buy, s, Direction)) return false;
        if (Pass.Drawing() && draw && HasPrev) {
            Pass.Segment(Colour, Prev, {Pass.X(), y});
            if (Settings.SisuTenkanFlag)
                DrawSisuTenkanMarks(Args.Canvas, i, y, Pass.X(), sell, buy, s, Direction);
        }
        Prev = {Pass.X(), y};
        HasPrev = true;
        return true;
    }
};

template <typename Line>
int32_t RunVolumeRatio(const TSisuPaneArgs& args, const char* periodMessage, const char* prefix,
                       Line line) {
    if (args.Period1 == 0 && args.Period2 == 0 && args.Period3 == 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, periodMessage);
        return 0;
    }
    const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
    TSisuSeries* const series[3] = {args.Series1, args.Series2, args.Series3};
    return RunSisuWork(args, prefix, [&](TSisuWorkRun& run) {
        for (int32_t k = 0; k < 3; ++k) {
            if (periods[k] <= 0) continue;
            if (!line(run, periods[k], k + 1, RequiredSisuSeries(series[k]))) return;
            run.Copy.Refresh();
        }
    });
}

}  // namespace

int32_t DispSisuVR(const TSisuPaneArgs& args) {
    const float u = SisuStepPixels * MainState.ScaleX;
    const int32_t r =
        SafeRound(Settings.ReverseChartFlag ? args.PaneY - 3 * u + u : args.PaneY + 3 * u + u);
    const float k = MainState.ScalePen * SisuStepPixels / 12.5f;
    return RunVolumeRatio(
        args, "ボリュームレシオの計算周期の指定がありません。", "ボリュームレシオの計算エラー：",
        [&](TSisuWorkRun& run, int32_t n, int32_t line, TSisuSeries& s) {
            if (!CalcSisuVR(args, run.Work, n, s)) return true;
            const TKabukaRec* const c = run.Work.Rec;
            const int32_t j = VrWarmUpBar(c, args.SisuDrawMode, args.StartDno, n);
            const int32_t d = SisuDotWidth();
            TVrPlot plot(args, kVrKind, line, SisuPassFirstX(MainState.SisuRect.Left + d));
            int32_t y = 0;
            for (int32_t i = j + 1; i <= args.EndDno; ++i) {
                if (i >= n && c[i].Dekidaka != 0.0f) {
                    const float v = s.Value[i];
                    if (v != 0.0f) y = VrRow(r, v, k);
                    const bool shown =
                        int64_t(Settings.RangeStartDno) + n + 3 < i && i <= Settings.RangeEndDno;
                    if (!plot.Plot(i, v, y, s, shown)) {
                        run.Result |= plot.Pass.Result;
                        ClearSisuSeriesAfter(s, i);
                        return true;  // this line ends at its tested bar
                    }
                }
                plot.Pass.Advance(i);
            }
            run.Result |= plot.Pass.Result;
            return true;
        });
}

int32_t DispSisuWVR(const TSisuPaneArgs& args) {
    const float k = MainState.ScalePen * SisuStepPixels / 25.0f / 2.0f;
    return RunVolumeRatio(
        args, "ﾜｺｰﾎﾞﾘｭｰﾑﾚｼｵの計算周期の指定がありません。", "ワコーボリュームレシオの計算エラー：",
        [&](TSisuWorkRun& run, int32_t n, int32_t line, TSisuSeries& s) {
            if (!CalcSisuWVR(args, run.Work, n, s)) return true;
            const TKabukaRec* const c = run.Work.Rec;
            const int32_t j0 = n + 1;
            const int32_t b = args.StartDno > j0 ? args.StartDno : j0;
            const int32_t d = SisuDotWidth();
            const int32_t left = MainState.SisuRect.Left;
            TVrPlot plot(args, kWvrKind, line,
                         SisuPassFirstX(args.StartDno > j0 ? left + d
                                                           : left + (j0 - args.StartDno + 2) * d));
            int32_t y = 0;
            for (int32_t i = n + 2; i <= args.EndDno; ++i) {
                const bool valued = c[i].Dekidaka != 0.0f;
                if (valued) y = VrRow(args.PaneY, s.Value[i], k);
                const bool shown = b < i && i <= Settings.RangeEndDno && plot.Prev.Y != 0 &&
                                   plot.Pass.X() > d && valued;
                if (!plot.Plot(i, s.Value[i], y, s, shown)) {
                    run.Result |= plot.Pass.Result;
                    ClearSisuSeriesAfter(s, i);
                    return true;  // this line ends at its tested bar
                }
                plot.Pass.Advance(i);
            }
            run.Result |= plot.Pass.Result;
            return true;
        });
}
