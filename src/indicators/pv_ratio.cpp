#include "indicators/pv_ratio.h"

#include "data/chart_globals.h"
#include "indicators/sisu_scale.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "indicators/pane_values.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_scale_labels.h"
#include "indicators/sisu_work_run.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

inline bool Counted(const TKabukaRec& r) { return r.Dekidaka != 0.0f && r.Close != 0.0f; }

inline double Deviation(double close, double spv, double sv) {
    const double avg = sv != 0.0 ? spv / sv : 0.0;
    return avg != 0.0 ? (close - avg) / avg * 1000.0 : 0.0;
}

// One smoothing step from the previous non-zero value prev (a Single, kept as a double):
// the Single p + (value - p) x 0.2, rounded on the bits where that is exact. Bar to bar,
// this is the chain that sets the pace.
inline float SmoothStep(double& prev, double value) {
    const double r = prev + (value - prev) * 0.2;
    double rounded;
    if (__builtin_expect(QuickSingleRound(r, rounded), 1)) {
        prev = rounded;  // a normal Single: never 0
        return static_cast<float>(rounded);  // exact
    }
    rounded = static_cast<float>(r);
    if (rounded != 0.0) prev = rounded;
    return static_cast<float>(rounded);
}

// The window sums and the smoothing over the plain bars from i on: bars with a volume and
// a close and no rights-off to apply (no mark before them, when kenriOn), entered with the
// window of the n bars before i (all counted), so that each bar drops exactly the bar n
// before it. The steps are those of the bar-by-bar form in the same order: bar k's product
// (its volume times 1 times its close) comes in, then bar k - n's goes out (adding -x is
// subtracting x). Each bar's sums and deviation are prepared a few bars ahead of its
// smoothing, so that the smoothing's chain does not wait for the divisions. Returns the
// last bar done (i - 1: none).
int32_t PvPlainRun(const TKabukaRec* c, int32_t i, int32_t end, int32_t n, bool kenriOn,
                   double& spv, double& sv, double& prev, float* out, double* product,
                   double* volume, double* deviation) {
    for (int32_t k = i - n; k < i; ++k) {
        volume[k] = c[k].Dekidaka;
        product[k] = volume[k] * c[k].Close;
    }
    const uint8_t markMask = kenriOn ? 0xff : 0;
    // Tested on the bits, in one branch: a zero volume or close (either sign), or a mark.
    auto plain = [&](int32_t k) {
        uint32_t vol, close;
        std::memcpy(&vol, &c[k].Dekidaka, sizeof vol);
        std::memcpy(&close, &c[k].Close, sizeof close);
        return ((vol << 1) != 0) & ((close << 1) != 0) & ((c[k - 1].KenriDate.Len & markMask) == 0);
    };
    double up = spv, total = sv;
    auto prepare = [&](int32_t k) {
        const double vol = c[k].Dekidaka;
        const double close = c[k].Close;
        const double x = vol * close;
        product[k] = x;
        volume[k] = vol;
        up += x;
        total += vol;
        up -= product[k - n];
        total -= volume[k - n];
        // Deviation(), its choices made after both divisions.
        const double quotient = up / total;
        const double avg = total != 0.0 ? quotient : 0.0;
        const double dev = (close - avg) / avg * 1000.0;
        deviation[k] = avg != 0.0 ? dev : 0.0;
    };
    constexpr int32_t kAhead = 6;
    int32_t k = i;
    for (; k <= end && k < i + kAhead && plain(k); ++k) prepare(k);
    int32_t t = i;
    if (k == i + kAhead) {
        for (; k <= end && plain(k); ++k, ++t) {
            prepare(k);
            out[t] = SmoothStep(prev, deviation[t]);
        }
    }
    for (; t < k; ++t) out[t] = SmoothStep(prev, deviation[t]);
    spv = up;
    sv = total;
    return k - 1;
}

}  // namespace

TPvRatioRange CalcSisuPvRatio(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n,
                              TSisuSeries& out) {
    TPvRatioRange range;
    out.Clear();
    if (n <= 0 || args.EndDno <= n) return range;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    TKabukaRec* const c = work.Rec;

    // Warm-up: the average is cumulative from its first bar.
    int32_t j = static_cast<int32_t>(std::max<int64_t>(int64_t(args.StartDno) - n - 10, 0));
    double spv = 0.0, sv = 0.0;
    float p = 0.0f;
    int64_t count = 1;
    do {
        ++j;
        if (Counted(c[j])) {
            spv += double(c[j].Dekidaka) * c[j].Close;
            sv += c[j].Dekidaka;
            const double value = Deviation(c[j].Close, spv, sv);
            out.Value[j] = value == 0.0 ? p : static_cast<float>(p + (value - p) * 0.2);
            if (out.Value[j] != 0.0f) p = out.Value[j];
            ++count;
        }
    } while (count != int64_t(n) + 1 && j != MaxBarCount);
    if (j == MaxBarCount) return range;
    range.WarmUpEnd = j;

    // The window of bar i runs back from i to its n-th counted bar, the uncounted bars
    // between included. The sums slide: bar i comes in and, when it is counted, the oldest
    // counted bar goes out with the uncounted ones after it. After a rescale (or while no
    // window is complete) they are taken afresh.
    int32_t start = -1;
    auto addBar = [&](int32_t k, double sign) {
        spv += sign * double(c[k].Dekidaka) * c[k].Close;
        sv += sign * c[k].Dekidaka;
    };
    auto windowAfresh = [&](int32_t i) {
        spv = sv = 0.0;
        int64_t counted = 0;
        int32_t k = i;
        for (; k >= 1 && counted < n; --k) {
            addBar(k, 1.0);
            if (Counted(c[k])) ++counted;
        }
        return counted == n ? k + 1 : -1;
    };
    // The smoothing keeps the previous value as a double (see SmoothStep).
    float* const v = out.Value;
    double prev = p;
    const bool kenriOn = !MainState.mnHeikatuKenri;
    std::vector<double>& productScratch = SisuScratchDoubles(0);
    std::vector<double>& volumeScratch = SisuScratchDoubles(1);
    std::vector<double>& deviationScratch = SisuScratchDoubles(2);
    for (auto* w : {&productScratch, &volumeScratch, &deviationScratch}) w->resize(size_t(end) + 1);
    float last = c[j].Dekidaka;
    for (int32_t i = j + 1; i <= end; ++i) {
        if (start >= 0 && int64_t(start) == int64_t(i) - n) {
            const int32_t done =
                PvPlainRun(c, i, end, n, kenriOn, spv, sv, prev, v, productScratch.data(),
                           volumeScratch.data(), deviationScratch.data());
            if (done >= i) {
                start = done - n + 1;
                last = c[done].Dekidaka;
                i = done + 1;
                if (i > end) break;
            }
        }
        const bool rescale = i > 1 && kenriOn && !c[i - 1].KenriDate.Empty();
        if (rescale) {
            range.CopyChanged = true;
            ApplySisuKenri(args.IssueIndex, i, n, work, j + 1);
        }
        if (c[i].Dekidaka == 0.0f) {
            range.CopyChanged = true;
            c[i].Dekidaka = last;
        }
        if (rescale || start < 0) {
            start = windowAfresh(i);
        } else {
            addBar(i, 1.0);
            if (Counted(c[i])) {
                // Drop the oldest counted bar and the uncounted bars up to the next one.
                addBar(start, -1.0);
                ++start;
                while (!Counted(c[start])) addBar(start++, -1.0);
            }
        }
        last = c[i].Dekidaka;
        if (start < 0) continue;
        if (range.FirstValue < 0) range.FirstValue = i;
        v[i] = SmoothStep(prev, Deviation(c[i].Close, spv, sv));
    }
    return range;
}

bool CalcSisuPvRatioB(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n,
                      TSisuSeries& out, float& max, float& min) {
    out.Clear();
    max = 0.0f;
    min = 2147483648.0f;
    if (n <= 0 || args.EndDno <= n) return false;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    const int32_t start = std::max(args.StartDno, 1);
    TKabukaRec* const c = work.Rec;
    ApplySisuKenriCloses(args.IssueIndex, start, end, work, start, start);
    for (int64_t i = int64_t(args.StartDno) + n; i <= end; ++i) {
        if (i < 1 || !Counted(c[i])) continue;
        double spv = 0.0, sv = 0.0;
        for (int64_t k = std::max<int64_t>(i - n + 1, 0); k <= i; ++k) {
            spv += double(c[k].Dekidaka) * c[k].Close;
            sv += c[k].Dekidaka;
        }
        const double avg = CheckedFloatDiv(spv, sv);
        if (i > int64_t(args.StartDno) + n) {
            const double dev = CheckedFloatDiv(c[i].Close - avg, avg) * 1000.0;
            out.Value[i] = static_cast<float>(out.Value[i - 1] + (dev - out.Value[i - 1]) * 0.2);
        }
        const float v = out.Value[i];
        if (v > max)
            max = v;
        else if (v != 0.0f && v < min)
            min = v;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Pane

namespace {

constexpr int32_t kPvKind = 1;

// Rows, tests, segments and the composite over bars from..EndDno; bars before firstValue
// have no value and only move x.
void PlotPvLine(const TSisuPaneArgs& args, TSisuWorkRun& run, int32_t line, int32_t from,
                int32_t firstValue, int32_t firstX, float q, TSisuSeries& out, bool& ended) {
    const int32_t d = SisuDotWidth();
    TSisuPass pass(args, firstX);
    pass.BatchSegments();
    const float sell = SisuSellLevel(kPvKind, 10.0f);
    const float buy = SisuBuyLevel(kPvKind, 10.0f);
    const TColor colour = SisuLineColor(args.PaneNo, line);
    TPoint prev{0, 0};
    uint8_t direction = 0;
    for (int32_t i = from; i <= args.EndDno; ++i) {
        if (i >= firstValue) {
            const float v = out.Value[i];
            const int32_t x = pass.X();
            const int32_t y = PaneValueToY(args.PaneY, v, q);
            if (!pass.Test(i, v, y, sell, buy, out, direction)) {
                ended = true;
                ClearSisuSeriesAfter(out, i);
                break;
            }
            if (pass.Drawing() && TSisuPass::Shown(i) && x > d && prev.X != 0) {
                pass.Segment(colour, prev, {x, y});
                if (Settings.SisuTenkanFlag) {
                    pass.Flush();
                    DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, out, direction);
                }
            }
            AddSisuSum(kPvKind, args.SisuDrawMode, i, 2.0f * v);
            prev = {x, y};
        }
        pass.Advance(i);
    }
    run.Result |= pass.Result;
}

}  // namespace

int32_t DispSisuPvRatio(const TSisuPaneArgs& args) {
    if (Settings.RangeEndDno == 0) return 0;
    if (args.Period1 == 0 && args.Period2 == 0 && args.Period3 == 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY,
                            "ＰＶの計算に必要な計算周期の指定がありません。");
        return 0;
    }
    const bool developer = IsDeveloperRun();
    float q = developer ? 0.0f : MainState.ScalePen * SisuStepPixels / 100.0f;
    struct TRun {
        int32_t Period;
        int32_t Line;
        TSisuSeries* Series;
    } const runs[3] = {{args.Period2, 2, args.Series2},
                       {args.Period3, 3, args.Series3},
                       {args.Period1, 1, args.Series1}};
    return RunSisuWork(args, "ＰＶの計算エラー：", [&](TSisuWorkRun& run) {
        const int32_t d = SisuDotWidth();
        const int32_t left = MainState.SisuRect.Left;
        bool changed = false;  // the copy no longer holds the caller's bars
        for (const TRun& r : runs) {
            if (r.Period <= 0) continue;
            if (r.Series == nullptr) throw EQuelbaFault(TFaultClass::Other, "no result series");
            if (changed) run.Copy.Refresh();
            changed = true;  // until the calculation says otherwise
            bool ended = false;
            try {
                if (!developer) {
                    const TPvRatioRange range =
                        CalcSisuPvRatio(args, run.Work, r.Period, *r.Series);
                    changed = range.CopyChanged;
                    if (range.WarmUpEnd < 0) continue;
                    PlotPvLine(args, run, r.Line, range.WarmUpEnd + 1,
                               range.FirstValue < 0 ? MaxBarCount + 1 : range.FirstValue,
                               SisuPassFirstX(left + d), q, *r.Series, ended);
                } else {
                    float max = 0.0f, min = 0.0f;
                    if (!CalcSisuPvRatioB(args, run.Work, r.Period, *r.Series, max, min)) continue;
                    if (q == 0.0f) {
                        float middle = 0.0f, span = 0.0f;
                        std::string top, bottom, mid;
                        MakeScaleLabels(0, max, min, 1.0f, middle, top, bottom, mid, span);
                        if (args.SisuDrawMode == SisuDrawChart && span != 0.0f) {
                            q = MainState.ScalePen * SisuStepPixels / span;
                            if (args.PaneNo != 0)
                                DrawSisuScale(true,
                                              "PV指数(" + NumToText(args.Period1) + "," +
                                                  NumToText(args.Period2) + "," +
                                                  NumToText(args.Period3) + ")",
                                              false, args.Canvas, &MainState.SisuMemoriBox.Canvas(),
                                              args.PaneY, args.PaneNo, kPvKind, top, mid, bottom);
                        }
                    }
                    if (q == 0.0f) continue;
                    const int32_t from = std::max(args.StartDno + r.Period, 1);
                    PlotPvLine(args, run, r.Line, from, from,
                               SisuPassFirstX(left + (r.Period + 1) * d), q, *r.Series, ended);
                }
            } catch (const EQuelbaFault&) {
                // A fault ends this line; it keeps what was computed.
            }
            if (ended) return;
        }
    });
}
