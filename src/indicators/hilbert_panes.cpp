#include "indicators/hilbert_panes.h"

#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "indicators/sisu_scale.h"
#include "state/settings_record.h"
#include "indicators/sisu_pass.h"
#include "platform/faults.h"
#include "indicators/sisu_scale_labels.h"
#include "state/main_state.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t hrDetrended = 9;  // the row the cycle measurement leaves alone

// Mean of the newest `count` entries of a row.
long double Average(const float* row, int32_t count) {
    long double sum = 0;
    for (int32_t k = 0; k < count; ++k) sum += row[k];
    return sum / count;
}

}  // namespace

THilbertOscResult CalcHilbertOscillator(const TKabukaDataBlock& bars, int32_t startDno,
                                        int32_t endDno, THilbertWork& work, TSisuSeries& out,
                                        TSisuSeries& half) {
    out.Clear();
    half.Clear();
    std::memset(&work, 0, sizeof work);
    THilbertOscResult res;
    res.First = std::max(startDno, 1);
    const int32_t last = std::min(endDno, MaxBarCount);
    for (int32_t i = res.First; i <= last; ++i) {
        if (bars.Rec[i].Close == 0.0f) continue;
        ShiftHilbertHistory(work, HilbertPeriodRows);
        // Only the smoothed price and period are read here.
        CalcHilbertCycle(bars, i, res.First, false, work, THilbertUpTo::Period);
        const float* smooth = work.Row[hrSmooth];
        float period = work.Row[hrSmoothPeriod][0];
        if (!(period >= 0.0f && period <= 2.0f * HilbertDepth)) period = 0.0f;  // never measured so
        float* detrended = work.Row[hrDetrended];
        detrended[0] = static_cast<float>(0.5L * (static_cast<long double>(smooth[0]) - smooth[2]) *
                                          (0.1759L * period + 0.4607L));
        // Periods stay within 0..50, so the averages stay within the 101 entries.
        const int32_t n = std::min(static_cast<int32_t>(period / 2), HilbertDepth);
        half.Value[i] = n > 0 ? static_cast<float>(1.57L * Average(detrended, n)) : 0.0f;
        const int32_t m = std::min(static_cast<int32_t>(period / 4), HilbertDepth);
        out.Value[i] = m > 0 ? static_cast<float>(1.25L * Average(detrended, m)) : 0.0f;
        if (i > Settings.RangeStartDno) {
            const float v = out.Value[i];
            if (v > res.Max) res.Max = v;
            if (v != 0.0f && v < res.Min) res.Min = v;
        }
    }
    return res;
}

namespace {

// The sine wave's bars between its two passes, by measured bar j = 0, 1, ...
struct TSineWaveBars {
    // The smoothed prices newest first as the rows hold them: bar j at MaxBarCount - j, and
    // beyond the first bar the cleared entries.
    float SmoothPrice[MaxBarCount + HilbertDepth];
    float SmoothPeriod[MaxBarCount];
    int32_t Bar[MaxBarCount];
    bool Measured[MaxBarCount];  // the period part ran through
    float ImagPart[MaxBarCount];
    float RealPart[MaxBarCount];
    float Phase[MaxBarCount];
};

}  // namespace

int32_t CalcSineWavePhase(const TKabukaDataBlock& bars, int32_t startDno, int32_t endDno,
                          THilbertWork& work, TSisuSeries& out) {
    out.Clear();
    std::memset(&work, 0, sizeof work);
    const int32_t first = std::max(startDno, 1);
    const int32_t last = std::min(endDno, MaxBarCount);
    // Allocated once, reused by every run.
    static const std::unique_ptr<TSineWaveBars> scratch(new TSineWaveBars());
    TSineWaveBars& w = *scratch;
    std::fill(w.SmoothPrice + MaxBarCount + 1, w.SmoothPrice + MaxBarCount + HilbertDepth, 0.0f);
    // First the period of every bar: its chain of dependent operations runs from bar to bar.
    // The phase of a bar depends on nothing of the bars before but their smoothed prices,
    // so the phases follow in a second pass, where one bar's need not wait for the next
    // bar's period; their values and the rows left at the end are those of one pass.
    int32_t count = 0;
    for (int32_t i = first; i <= last; ++i) {
        if (bars.Rec[i].Close == 0.0f || static_cast<int64_t>(i) - startDno <= 5) continue;
        ShiftHilbertHistory(work, HilbertPeriodRows);
        w.Measured[count] = CalcHilbertCycle(bars, i, first, false, work, THilbertUpTo::Period);
        w.SmoothPrice[MaxBarCount - count] = work.Row[hrSmoothPrice][0];
        w.SmoothPeriod[count] = work.Row[hrSmoothPeriod][0];
        w.Bar[count] = i;
        ++count;
    }
    // Runs of bars whose phase comes from the table go a few at a time.
    const auto fromTable = [&w](int32_t j) {
        return w.Measured[j] && HilbertPhaseFromTable(w.SmoothPeriod[j]);
    };
    int32_t dcPeriod = work.DCPeriod;
    for (int32_t j = 0; j < count;) {
        int32_t run = 0;
        while (run < HilbertPhaseLanes && j + run < count && fromTable(j + run)) ++run;
        if (run == HilbertPhaseLanes) {
            const float* smoothPrice[HilbertPhaseLanes];
            int32_t dcPeriods[HilbertPhaseLanes];
            for (int32_t b = 0; b < HilbertPhaseLanes; ++b) {
                smoothPrice[b] = w.SmoothPrice + MaxBarCount - (j + b);
                w.Phase[j + b] = 0.0f;
            }
            MeasureHilbertPhases(smoothPrice, w.SmoothPeriod + j, dcPeriods, w.ImagPart + j,
                                 w.RealPart + j, w.Phase + j);
            dcPeriod = dcPeriods[HilbertPhaseLanes - 1];
            for (int32_t b = 0; b < HilbertPhaseLanes; ++b)
                out.Value[w.Bar[j + b]] = w.Phase[j + b];
            j += HilbertPhaseLanes;
            continue;
        }
        float imag = 0.0f, real = 0.0f, phase = 0.0f;
        if (w.Measured[j]) {
            try {
                MeasureHilbertPhase(w.SmoothPrice + MaxBarCount - j, w.SmoothPeriod[j], dcPeriod,
                                    imag, real, phase);
            } catch (...) {
                // The bar keeps what was measured before the fault.
            }
        }
        w.ImagPart[j] = imag;
        w.RealPart[j] = real;
        w.Phase[j] = phase;
        out.Value[w.Bar[j]] = phase;
        ++j;
    }
    work.DCPeriod = dcPeriod;
    for (int32_t k = 0; k < std::min(count, HilbertDepth); ++k) {
        work.Row[hrImagPart][k] = w.ImagPart[count - 1 - k];
        work.Row[hrRealPart][k] = w.RealPart[count - 1 - k];
        work.Row[hrPhase][k] = w.Phase[count - 1 - k];
    }
    return first;
}

namespace {

constexpr int32_t kHilbertKind = 31;

struct THilbertScratch {
    THilbertWork Work;
    TSisuSeries Out;
    TSisuSeries Half;
};
// The frame of both entries, which have no periods: a working copy of the bars, and any
// fault shown in use 0 as the entry's prefix and the fault text at PaneY.
template <typename Body>
void RunHilbertEntry(const TSisuPaneArgs& args, const char* errorPrefix, Body&& body) {
    try {
        try {
            if (args.Bars == nullptr) throw ERangeError("no bars");
            TSisuWorkCopy copy(*args.Bars);
            body(copy);
        } catch (...) {
            if (args.SisuDrawMode == SisuDrawChart)
                DrawSisuMessage(args.Canvas, args.PaneY,
                                std::string(errorPrefix) + CurrentFaultText());
        }
    } catch (...) {
        // Writing the message failed as well: nothing more to show.
    }
}

THilbertScratch& Scratch() {
    static const std::unique_ptr<THilbertScratch> scratch(new THilbertScratch());
    return *scratch;
}

}  // namespace

int32_t DispSisuHilbert(const TSisuPaneArgs& args) {
    if (args.StartDno <= 0) return 0;
    RunHilbertEntry(args, "ヒルベルト・オシレーターの計算エラー：", [&](TSisuWorkCopy& copy) {
        THilbertScratch& scratch = Scratch();
        TSisuSeries& out = args.Series1 != nullptr ? *args.Series1 : scratch.Out;
        THilbertOscResult res = CalcHilbertOscillator(copy.Bars(), args.StartDno, args.EndDno,
                                                      scratch.Work, out, scratch.Half);
        const bool chart = args.SisuDrawMode == SisuDrawChart;
        float middle = 0.0f;
        float span = 0.0f;
        std::string top, bottom, mid;
        MakeScaleLabels(0, res.Max, res.Min, 1.0f, middle, top, bottom, mid, span);
        if (chart && args.PaneNo != 0 && (Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2))
            DrawSisuScale(true, std::string("ﾋﾙﾍﾞﾙﾄ･ｵｼﾚｰﾀｰ"), false, &MainState.SisuBox.Canvas(),
                          &MainState.SisuMemoriBox.Canvas(), args.PaneY, args.PaneNo, kHilbertKind,
                          top, mid, bottom);
        if (!chart || args.Canvas == nullptr || res.Max == 0.0f || res.Min == 0.0f ||
            !(span > 1.0f))
            return;
        const float k = 2.0f * MainState.ScalePen * SisuStepPixels / span;
        TSisuPass pass(args, SisuPassFirstX(CheckedAdd(MainState.SisuRect.Left, SisuDotWidth())));
        const TColor color1 = SisuLineColor(args.PaneNo, 1);
        const TColor color2 = SisuLineColor(args.PaneNo, 2);
        const TKabukaRec* r = copy.Bars().Rec;
        TPoint prev1{0, 0};
        TPoint prev2{0, 0};
        const int32_t last = std::min(args.EndDno, MaxBarCount);
        for (int32_t i = res.First; i <= last; ++i) {
            if (r[i].Close == 0.0f) continue;
            // The half-cycle line runs the other way up.
            const int32_t y1 = pass.Row(out.Value[i], k);
            const int32_t y2 = pass.Row(scratch.Half.Value[i], -k);
            const bool warm = i - res.First > 12;
            if (prev1.Y != 0 && warm) pass.Segment(color1, prev1, TPoint{pass.X(), y1});
            if (prev2.Y != 0 && warm) pass.Segment(color2, prev2, TPoint{pass.X(), y2});
            prev1 = TPoint{pass.X(), y1};
            prev2 = TPoint{pass.X(), y2};
            pass.Advance(i);
        }
    });
    return 0;
}

int32_t DispSisuSineWave(const TSisuPaneArgs& args) {
    if (args.StartDno <= 0) return 0;
    RunHilbertEntry(args, "正弦波インジケーターの計算エラー：", [&](TSisuWorkCopy& copy) {
        THilbertScratch& scratch = Scratch();
        TSisuSeries& out = args.Series1 != nullptr ? *args.Series1 : scratch.Out;
        const int32_t first =
            CalcSineWavePhase(copy.Bars(), args.StartDno, args.EndDno, scratch.Work, out);
        if (args.SisuDrawMode != SisuDrawChart || args.Canvas == nullptr) return;
        const float k = 2.0f * MainState.ScalePen * SisuStepPixels;
        TSisuPass pass(args, SisuPassFirstX(CheckedAdd(MainState.SisuRect.Left,
                                                       CheckedMul(6, SisuDotWidth()))));
        const TColor color1 = SisuLineColor(args.PaneNo, 1);
        const TColor color2 = SisuLineColor(args.PaneNo, 2);
        const TKabukaRec* r = copy.Bars().Rec;
        TPoint prev1{0, 0};
        TPoint prev2{0, 0};
        const int32_t last = std::min(args.EndDno, MaxBarCount);
        for (int32_t i = first; i <= last; ++i) {
            if (r[i].Close == 0.0f || static_cast<int64_t>(i) - args.StartDno <= 5) continue;
            pass.Advance(i);
            const double phase = out.Value[i];
            const int32_t y1 = pass.Row(static_cast<float>(SinDeg(phase)), k);
            const int32_t y2 = pass.Row(static_cast<float>(CosDeg(phase + 45.0)), -k);
            if (prev1.Y != 0) pass.Segment(color1, prev1, TPoint{pass.X(), y1});
            if (prev2.Y != 0) pass.Segment(color2, prev2, TPoint{pass.X(), y2});
            prev1 = TPoint{pass.X(), y1};
            prev2 = TPoint{pass.X(), y2};
        }
    });
    return 0;
}
