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
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rights-off step of the volume ratios: tested on bar i itself, whatever the rights-off
// display. True when the bar carries a rights-off date (the window sums start afresh).
bool VrKenri(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t i, int32_t n,
             int32_t base) {
    if (work.Rec[i].KenriDate.Empty()) return false;
    AdjustKabukaForKenri(args.IssueIndex, i, n, work, base, SisuPeriodTable.IdoKind);
    return true;
}

// Up volume of bar k against the bar before it, as the two ratios weigh it: VR counts a
// rise whole and an unchanged close half, WVR a rise + and all others -. The choice is
// made on the bits (closes go up and down at random, so a branch would often be wrong).
template <bool Wako>
inline double UpWeight(const TKabukaRec* c, int32_t k) {
    const double v = c[k].Dekidaka;
    const uint64_t rise = 0 - uint64_t(c[k].Close > c[k - 1].Close);
    uint64_t whole;
    std::memcpy(&whole, &v, sizeof whole);
    uint64_t bits;
    if (Wako) {
        bits = whole ^ (~rise & (uint64_t(1) << 63));  // -v flips the sign bit only
    } else {
        const double h = v / 2.0;
        uint64_t half;
        std::memcpy(&half, &h, sizeof half);
        const uint64_t level = 0 - uint64_t(c[k].Close == c[k - 1].Close);
        bits = (whole & rise) | (half & level);  // neither: +0
    }
    double w;
    std::memcpy(&w, &bits, sizeof w);
    return w;
}

// SafeRound of a Single to a Single, without branches: the conversion rounds to nearest,
// ties to even, as SafeRound does; 0 at or beyond +-2,147,483,647 and for NaN.
inline float RoundedSingle(float x) {
#if defined(__SSE2__)
    const int32_t r = _mm_cvtsd_si32(_mm_set_sd(x));
    return x > -2147483647.0f && x < 2147483647.0f ? static_cast<float>(r) : 0.0f;
#else
    return static_cast<float>(SafeRound(x));
#endif
}

// The window sums of bars i - n + 1..i (from bar 1 on) over the stretch from..to, which no
// rescale cuts, handed to store(i, up, total) at each bar i >= n with volume. They are
// taken afresh at the stretch's first such bar and after more than n bars without volume,
// and otherwise slide bar by bar: bar k in, then bar k - n out (volumes are Singles and
// halves of Singles, so the sums are exact). w keeps each bar's up volume for its way out.
template <bool Wako, typename Store>
void VrStretch(const TKabukaRec* c, double* w, int32_t n, int32_t from, int32_t to,
               Store store) {
    int32_t i = std::max(from, n);
    while (i <= to && c[i].Dekidaka == 0.0f) ++i;
    if (i > to) return;
    double up = 0.0, total = 0.0;
    auto afresh = [&](int32_t last) {
        up = total = 0.0;
        for (int32_t k = std::max(last - n + 1, 1); k <= last; ++k) {
            up += w[k];
            total += c[k].Dekidaka;
        }
    };
    for (int32_t k = std::max(i - n + 1, 1); k <= i; ++k) w[k] = UpWeight<Wako>(c, k);
    afresh(i);
    store(i, up, total);
    int32_t valued = i;
    for (++i; i <= to; ++i) {
        const double in = UpWeight<Wako>(c, i);
        w[i] = in;
        up += in;
        total += c[i].Dekidaka;
        if (i - n >= 1) {
            up -= w[i - n];
            total -= c[i - n].Dekidaka;
        }
        if (c[i].Dekidaka == 0.0f) continue;
        if (i - valued > n) afresh(i);
        valued = i;
        store(i, up, total);
    }
}

// The window over bars from..end: a bar carrying a rights-off date rescales the copy
// first (VrKenri) and the sums start afresh there. Returns whether anything was rescaled.
template <bool Wako, typename Store>
bool RunVrWindow(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, int32_t from,
                 int32_t end, int32_t base, Store store) {
    const TKabukaRec* const c = work.Rec;
    std::vector<double>& weights = SisuScratchDoubles(0);
    weights.resize(MaxBarCount + 1);
    bool rescaled = false;
    for (int32_t a = from; a <= end;) {
        rescaled |= VrKenri(args, work, a, n, base);
        int32_t b = a;
        while (b < end && c[b + 1].KenriDate.Empty()) ++b;
        VrStretch<Wako>(c, weights.data(), n, a, b, store);
        a = b + 1;
    }
    return rescaled;
}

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

bool CalcSisuVR(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, TSisuSeries& out,
                bool* rescaled) {
    if (rescaled != nullptr) *rescaled = false;
    out.Clear();
    if (n <= 0 || args.EndDno <= n) return false;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const int32_t j = VrWarmUpBar(work.Rec, args.SisuDrawMode, args.StartDno, n);
    if (j < 0) return false;
    float* const v = out.Value;
    auto store = [v](int32_t i, double up, double total) {
        const float ratio = static_cast<float>(100.0 * up / total);
        v[i] = up != 0.0 && total != 0.0 ? ratio : 0.0f;
    };
    const bool r = RunVrWindow<false>(args, work, n, j + 1, end, j + 1, store);
    if (rescaled != nullptr) *rescaled = r;
    return true;
}

bool CalcSisuWVR(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, TSisuSeries& out,
                 bool* rescaled) {
    if (rescaled != nullptr) *rescaled = false;
    out.Clear();
    if (n <= 0 || args.EndDno <= n || n + 1 >= MaxBarCount) return false;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const int32_t j0 = n + 1;
    float* const v = out.Value;
    auto store = [v](int32_t i, double up, double total) {
        if (total == 0.0) throw EDivByZero();
        v[i] = RoundedSingle(static_cast<float>(100.0 * up / total));
    };
    const bool r = RunVrWindow<true>(args, work, n, n + 2, end, j0 + 1, store);
    if (rescaled != nullptr) *rescaled = r;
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
        : Args(a), Pass(a, firstX), Kind(kind), Colour(SisuLineColor(a.PaneNo, line)) {
        Pass.BatchSegments();
    }

    // False when the entry ends (use 3 at its bar).
    bool Plot(int32_t i, float v, int32_t y, const TSisuSeries& s, bool draw) {
        const float sell = SisuSellLevel(Kind);
        const float buy = SisuBuyLevel(Kind);
        if (!Pass.Test(i, v, y, sell, buy, s, Direction)) return false;
        if (Pass.Drawing() && draw && HasPrev) {
            Pass.Segment(Colour, Prev, {Pass.X(), y});
            if (Settings.SisuTenkanFlag) {
                Pass.Flush();
                DrawSisuTenkanMarks(Args.Canvas, i, y, Pass.X(), sell, buy, s, Direction);
            }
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
            // Each line starts from the caller's bars: line() tells whether it rescaled.
            if (line(run, periods[k], k + 1, RequiredSisuSeries(series[k]))) run.Copy.Refresh();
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
            bool rescaled = false;
            if (!CalcSisuVR(args, run.Work, n, s, &rescaled)) return rescaled;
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
                        return rescaled;  // this line ends at its tested bar
                    }
                }
                plot.Pass.Advance(i);
            }
            run.Result |= plot.Pass.Result;
            return rescaled;
        });
}

int32_t DispSisuWVR(const TSisuPaneArgs& args) {
    const float k = MainState.ScalePen * SisuStepPixels / 25.0f / 2.0f;
    return RunVolumeRatio(
        args, "ﾜｺｰﾎﾞﾘｭｰﾑﾚｼｵの計算周期の指定がありません。", "ワコーボリュームレシオの計算エラー：",
        [&](TSisuWorkRun& run, int32_t n, int32_t line, TSisuSeries& s) {
            bool rescaled = false;
            if (!CalcSisuWVR(args, run.Work, n, s, &rescaled)) return rescaled;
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
                    return rescaled;  // this line ends at its tested bar
                }
                plot.Pass.Advance(i);
            }
            run.Result |= plot.Pass.Result;
            return rescaled;
        });
}
