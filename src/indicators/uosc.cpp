#include "indicators/uosc.h"

#include "chart/chart_globals.h"
#include "core/rounding.h"
#include "core/settings_record.h"
#include "core/small_math.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_scale_labels.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int32_t Weights[3] = {4, 2, 1};

// Buying pressure and true range of bar k against the close before it. Both are
// differences of Singles, exact in double precision. The true high and low are
// MaxFloat3(high, close, 0) and MinPositive3(low, close, 1e10) written out here so that
// the bar loop has no calls.
inline void PressureAndRange(const TKabukaRec* r, int32_t k, double& bp, double& tr) {
    const float prevClose = r[k - 1].Close;
    const float high = r[k].High >= prevClose ? r[k].High : prevClose;
    const float th = 0.0f >= high ? 0.0f : high;
    const float low = r[k].Low > 0 && r[k].Low <= prevClose ? r[k].Low : prevClose;
    const float tl = low > 0 && low >= 10000000000.0f ? 10000000000.0f : low;
    bp = static_cast<double>(r[k].Close) - tl;
    tr = static_cast<double>(th) - tl;
}

// BP and TR of every bar, kept so that each bar's are worked out once (and again after a
// rights-off has rescaled the bars before it).
struct TPressureRange {
    double Bp[MaxBarCount + 1];
    double Tr[MaxBarCount + 1];
    void Fill(const TKabukaRec* r, int32_t from, int32_t to) {
        for (int32_t k = std::max(from, 1); k <= to; ++k) PressureAndRange(r, k, Bp[k], Tr[k]);
    }
};

float Whole(long double v) {
    return static_cast<float>(RoundHalfEven(v));
}

}  // namespace

int32_t CalcSisuUOSC(const TSisuCalcRange& range, int32_t n, TSisuSeries& series) {
    series.Clear();
    const int64_t p3 = 4 * static_cast<int64_t>(n);
    if (n <= 0 || p3 + 1 > MaxBarCount) return 0;
    const int32_t p[3] = {n, 2 * n, static_cast<int32_t>(p3)};
    const TKabukaRec* r = range.Work.Rec;

    // Enough closes from a little before the range on?
    int64_t counted = 0;
    int32_t k = static_cast<int32_t>(
                    std::max<int64_t>(static_cast<int64_t>(range.StartDno) - p[2] - 10, 0)) +
                1;
    for (; k < MaxBarCount && counted < p3 + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p3 + 1) return 0;
    // ... and from bar 1 on within the loaded bars.
    counted = 0;
    for (k = 1; k <= KabukaCount && k <= MaxBarCount && counted < p3 + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p3 + 1) return 0;

    const int32_t f = p[2] + 1;
    const int32_t last = std::min(range.LastBar, MaxBarCount);
    static const std::unique_ptr<TPressureRange> cache(new TPressureRange());
    TPressureRange& pr = *cache;
    pr.Fill(r, 2, std::max(last, f));
    long double b[3] = {};
    long double t[3] = {};
    for (int32_t m = 0; m < 3; ++m)
        for (k = f - p[m] + 1; k <= f; ++k) {
            b[m] += pr.Bp[k];
            t[m] += pr.Tr[k];
        }
    long double sum = 0;
    for (int32_t m = 0; m < 3; ++m) {
        // A flat window has no range: the division fails as the float unit's would.
        if (t[m] == 0) throw EQuelbaFault(TFaultClass::Other, "zero true range");
        sum += Weights[m] * b[m] / t[m];
    }
    series[f] = Whole(sum / 7 * 100);

    for (int32_t i = f + 1; i <= last; ++i) {
        if (r[i].Open == 0.0f) continue;
        if (SisuKenriMarkBefore(range.Work, i) &&
            ApplySisuKenri(range.IssueIndex, i, p[2], range.Work, f + 1))
            pr.Fill(r, 2, last);
        for (int32_t m = 0; m < 3; ++m) {
            b[m] += pr.Bp[i];
            t[m] += pr.Tr[i];
            b[m] -= pr.Bp[i - p[m]];
            t[m] -= pr.Tr[i - p[m]];
        }
        const long double a1 = t[0] != 0 ? 4 * b[0] / t[0] : 0;
        const long double a2 = t[1] > 0 ? 2 * b[1] / t[1] : 0;
        const long double a3 = t[2] > 0 ? b[2] / t[2] : 0;
        series.Value[i] = Whole((a1 + a2 + a3) / 7 * 100);
    }
    return f;
}

namespace {

constexpr int32_t kUoscKind = 16;

// Highest and lowest non-zero value of the shown bars past the first 30, rounded into a
// scale; the span (0 when there is none).
float ShownSpan(const TSisuPaneArgs& args, const TSisuSeries& s) {
    float max = -2147483648.0f;
    float min = 2147483648.0f;
    const int32_t last = std::min(args.EndDno, MaxBarCount);
    for (int32_t i = std::max(args.StartDno, 0); i <= last; ++i) {
        if (static_cast<int64_t>(i) <= static_cast<int64_t>(Settings.RangeStartDno) + 30) continue;
        const float v = s.Value[i];
        if (v > max) max = v;
        if (v != 0.0f && v < min) min = v;
    }
    float middle = 0.0f;
    float span = 0.0f;
    std::string top, bottom, mid;
    // A range that no shown value reached has no scale (the starting values would be
    // rounded into one).
    if (max == -2147483648.0f) return 0.0f;
    MakeScaleLabels(0, max, min, 1.0f, middle, top, bottom, mid, span);
    return span;
}

}  // namespace

int32_t DispSisuUOSC(const TSisuPaneArgs& args) {
    static const TSisuEntryTexts texts = {"OSCの計算周期の指定がありません。",
                                          "ＯＳＣの計算エラー："};
    return RunSisuEntry(SisuFirstPeriodOnly(args), texts, [&](TSisuPaneContext& ctx) {
        TSisuSeries& s = RequiredSisuSeries(args.Series1);
        const int32_t n = args.Period1;
        const TSisuCalcRange range = SisuCalcRange(ctx, SisuTestedBarHasOpen(ctx));
        const int32_t f = CalcSisuUOSC(range, n, s);
        if (f == 0) return;

        const float span = ShownSpan(args, s);
        float k = 0.0f;
        if (args.SisuDrawMode == SisuDrawChart && span != 0.0f)
            k = 2.0f * MainState.ScalePen * SisuStepPixels / span;

        const int32_t level = SisuKindInfo(kUoscKind).LevelIndex;
        const float sell = Settings.SisuMarkPara1[level];
        const float buy = Settings.SisuMarkPara2[level];
        const TColor color = SisuLineColor(args.PaneNo, 1);
        TSisuPass pass(args, SisuPassFirstX(CheckedAdd(MainState.SisuRect.Left, SisuDotWidth())));
        // Without a span (too few shown bars, or no values) there is no scale: no line.
        TCanvas* const canvas = ctx.Drawing() && span != 0.0f ? args.Canvas : nullptr;
        if (canvas != nullptr) {
            canvas->Pen.Width = SisuLineWidth(args.PaneNo);
            canvas->Pen.Style = psSolid;
        }
        uint8_t direction = 0;
        TPoint prev{0, 0};
        for (int32_t i = f + 1; i <= range.LastBar; ++i) {
            if (ctx.Work.Rec[i].Open == 0.0f) continue;
            const float v = s.Value[i];
            const int32_t y = SisuValueToY(ctx.BaseY, v, k);
            const bool goOn = pass.Test(i, v, y, sell, buy, s, direction);
            if (canvas != nullptr && static_cast<int64_t>(Settings.RangeStartDno) + 6 < i &&
                i <= Settings.RangeEndDno && prev.X > 0) {
                // The oscillator keeps its colour when printed.
                canvas->Pen.Color = color;
                canvas->MoveTo(prev.X, prev.Y);
                canvas->LineTo(pass.X(), y);
                if (Settings.SisuTenkanFlag)
                    DrawSisuTenkanMarks(canvas, i, y, pass.X(), sell, buy, s, direction);
            }
            // The calculation and the drawing run each add their share.
            AddSisuSum(kUoscKind, args.SisuDrawMode, i, 2.0f * (s.Value[i] - 50.0f));
            AddSisuSum(kUoscKind, args.SisuDrawMode, i, 2.0f * (s.Value[i] - 50.0f));
            prev = TPoint{pass.X(), y};
            pass.Advance(i);
            if (!goOn) break;
        }
        ctx.Result = pass.Result;
    });
}
