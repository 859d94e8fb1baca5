// Momentum, deviation family, Ichimoku, DMI, volume ratios, P/V ratio, psychological line
// and relative average: each calculation over a full 12,000-bar series with the default
// periods and no drawing, then six panes and the Ichimoku overlay drawn over a 1,000-bar
// shown range (1920-pixel-wide SisuBox, 1920 x 1080 chart image).
#include "bench_bars.h"
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/dmi.h"
#include "indicators/ichimoku.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/kairi.h"
#include "indicators/momentum.h"
#include "indicators/psycho.h"
#include "indicators/pv_ratio.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sotai_ido.h"
#include "indicators/volume_ratio.h"
#include "state/main_state.h"
#include "state/sisu_series.h"
#include "platform/canvas.h"
#include "platform/vector_state.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// Vertical grid of the indicator box in pixels: the box is 18 units (540) high, and each of the
// six panes takes three.
constexpr int32_t kUnit = 30;

// Null until SetUp has run, so each benchmark calls SetUp before using it.
TSisuWorkCopy* Work = nullptr;

// Runs once per process, whichever benchmark comes first. The benchmarks share the bars and the
// global series, so one that needs a series filled must fill it itself or have it filled here.
void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_bars::StartGuiApp("bench_trend_indicators");
    InitMainState();
    bench_bars::FillWaveBars(3);
    // Uneven ranges and volumes, so that the directional and volume measures move.
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        // High lies 10 to 12 above the close and Low 10 to 13 below, with cycles of 3 and 4 bars,
        // so the range pattern repeats only every 12 bars. Bar 5 gets close + 12 and close - 11.
        // Volume runs from 10,000 to 13,000 in a cycle of 7.
        TKabukaRec& bar = KabukaData->Rec[i];
        bar.High = bar.Close + 10 + i % 3;
        bar.Low = bar.Close - 10 - i % 4;
        bar.Dekidaka = 10000.0f + 500.0f * (i % 7);
    }
    bench_bars::ShowLastBars();
    Settings.SisuPaneMode = 1;
    Settings.SisuLineWidth = "111111";
    MainState.mnKabukaido = true;
    MainState.SisuRect = TRect{0, 0, kWidth, 18 * kUnit};
    MainState.SisuBox.SetSize(kWidth, 18 * kUnit);
    MainState.SisuMemoriBox.SetSize(60, 18 * kUnit);
    SisuStepPixels = kUnit;
    bench_bars::PricePane(kWidth, kHeight);

    // The calculation benchmarks pass their periods as literals that repeat these numbers, so a
    // change here has to be made there as well.
    TSisuPeriodTable& t = SisuPeriodTable;
    t.IdoKind = 1;
    t.MomentumPeriods[0] = 4, t.MomentumPeriods[1] = 13, t.MomentumPeriods[2] = 26;
    // BM_MaMomentum pairs these with the price average periods of the next line: 10 with 25, 20
    // with 13, 50 with 9.
    t.Momentum2Periods[0] = 10, t.Momentum2Periods[1] = 20, t.Momentum2Periods[2] = 50;
    t.KabukaIdoPeriod1 = 25, t.KabukaIdoPeriod2 = 13, t.KabukaIdoPeriod3 = 9;
    t.KabukaIdoPeriod4 = t.KabukaIdoPeriod5 = t.KabukaIdoPeriod6 = 0;
    t.KairiPeriods[0] = 13, t.KairiPeriods[1] = t.KairiPeriods[2] = 0;
    t.KairiIdoHeikatu[0] = 3;
    t.IdoRatePeriods[0] = 7, t.IdoRatePeriods[1] = 13, t.IdoRatePeriods[2] = 25;
    for (int32_t& m : t.IdoRateHeikatu) m = 8;
    int32_t* ip = t.IchimokuPeriods;
    ip[0] = 9, ip[1] = 26, ip[2] = 52, ip[3] = 26, ip[4] = 26;
    t.DmiPeriod = 14;
    t.VrPeriods[0] = 9, t.VrPeriods[1] = 26, t.VrPeriods[2] = 0;
    t.PvPeriods[0] = 21, t.PvPeriods[1] = t.PvPeriods[2] = 0;
    t.CycoloPeriod = 12;
    t.SotaiIdoPeriod = 6;
    // Fills the price averages over all bars without a canvas. BM_RateOfChange reads
    // KabukaIdoSeries1 to 3 and does not compute them, so this has to follow the bars and the
    // periods.
    DispKabukaIdo(KabukaIdoGlobalArgs(1, MaxBarCount, SisuDrawSeriesFill, nullptr));
    // Built after the bars have their final ranges and volumes. Being static, it outlives every
    // benchmark that uses the pointer.
    static TSisuWorkCopy work(*KabukaData);
    Work = &work;
    // Last, so that timed code does not start with the upper vector halves in use by the setup,
    // which can slow SSE code on some x86 processors.
    ClearUpperVectorState();
}

// Whole-series arguments with no canvas. Kind 1 is the P/V ratio's number, yet all the
// calculations share these arguments, as each call is given its own periods and output series.
TSisuPaneArgs FullArgs() {
    TSisuPaneArgs a = SisuKindArgs(1, 1, MaxBarCount, SisuDrawSeriesFill, nullptr);
    return a;
}

// Yardstick for the shared machine: one double division per bar over the closes.
void BM_PlainDivision(benchmark::State& state) {
    SetUp();
    // Borrows a momentum series as output; BM_Momentum writes its own values over it.
    TSisuSeries& out = *MomentumSeries1;
    const TKabukaRec* const c = Work->Bars().Rec;
    for (auto _ : state) {
        for (int32_t i = 1; i <= MaxBarCount; ++i)
            out.Value[i] = static_cast<float>(double(c[i].Close) / c[i].High);
        // Makes the compiler treat the stored quotients as read, so the loop is not dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainDivision)->Unit(benchmark::kMicrosecond);

void BM_Momentum(benchmark::State& state) {
    SetUp();
    const TSisuPaneArgs a = FullArgs();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CalcMomentumSeries(a, Work->Bars(), 4, 13, 26, *MomentumSeries1, *MomentumSeries2));
}
BENCHMARK(BM_Momentum)->Unit(benchmark::kMicrosecond);

void BM_MaMomentum(benchmark::State& state) {
    SetUp();
    const TSisuPaneArgs a = FullArgs();
    for (auto _ : state) {
        CalcSisuMomentum2(a, Work->Bars(), 10, 25, *MaMomentumSeries1);
        CalcSisuMomentum2(a, Work->Bars(), 20, 13, *MaMomentumSeries2);
        CalcSisuMomentum2(a, Work->Bars(), 50, 9, *MaMomentumSeries3);
    }
}
BENCHMARK(BM_MaMomentum)->Unit(benchmark::kMicrosecond);

void BM_Deviation(benchmark::State& state) {
    SetUp();
    const TSisuPaneArgs a = FullArgs();
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcSisuKairi(a, Work->Bars(), 13, 3, *KairiSeries1));
}
BENCHMARK(BM_Deviation)->Unit(benchmark::kMicrosecond);

void BM_RateOfChange(benchmark::State& state) {
    SetUp();
    const TSisuPaneArgs a = FullArgs();
    for (auto _ : state) {
        // Each call takes the average and the output of the same number; the periods 7, 13 and 25
        // are those in the table, with 8 as the shared second parameter.
        CalcSisuIdoRate(a, *KabukaIdoSeries1, 7, 8, *IdoRateSeries1);
        CalcSisuIdoRate(a, *KabukaIdoSeries2, 13, 8, *IdoRateSeries2);
        CalcSisuIdoRate(a, *KabukaIdoSeries3, 25, 8, *IdoRateSeries3);
    }
}
BENCHMARK(BM_RateOfChange)->Unit(benchmark::kMicrosecond);

void BM_Ichimoku(benchmark::State& state) {
    SetUp();
    // Allocated once before the loop, so the timing holds no allocation.
    auto lines = std::make_unique<TIchimokuLines>();
    // The range starts at bar 151, leaving 150 earlier bars for the look-back. Span B is passed
    // before span A; the two have the same type, so the compiler would not notice a swap.
    for (auto _ : state)
        CalcIchimoku(TIchimokuPeriods{}, 1, Work->Bars(), 151, MaxBarCount, *lines,
                     *IchimokuSpanBSeries, *IchimokuSpanASeries);
}
BENCHMARK(BM_Ichimoku)->Unit(benchmark::kMicrosecond);

void BM_Dmi(benchmark::State& state) {
    SetUp();
    const TSisuPaneArgs a = FullArgs();
    // Positional: +DI, -DI, DX, ADX, ADXR. The global pointers are taken here, so this must stay
    // after SetUp.
    const TDmiSeries out{DmiPlusDiSeries, DmiMinusDiSeries, DmiDxSeries, DmiAdxSeries,
                         DmiAdxrSeries};
    for (auto _ : state) CalcSisuDMI(a, Work->Bars(), 14, out);
}
BENCHMARK(BM_Dmi)->Unit(benchmark::kMicrosecond);

// The volume ratio and the Wako volume ratio are two kinds with one pair of default
// periods: Arg 0 runs both kinds, 1 the volume ratio alone, 2 the Wako ratio alone.
void BM_VolumeRatios(benchmark::State& state) {
    SetUp();
    const TSisuPaneArgs a = FullArgs();
    // Decided before the loop, so a pass spends only two flag tests on the choice.
    const bool vr = state.range(0) != 2, wako = state.range(0) != 1;
    for (auto _ : state) {
        if (vr) {
            CalcSisuVR(a, Work->Bars(), 9, *VrSeries1);
            CalcSisuVR(a, Work->Bars(), 26, *VrSeries2);
        }
        if (wako) {
            CalcSisuWVR(a, Work->Bars(), 9, *WvrSeries1);
            CalcSisuWVR(a, Work->Bars(), 26, *WvrSeries2);
        }
    }
}
BENCHMARK(BM_VolumeRatios)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PvRatio(benchmark::State& state) {
    SetUp();
    const TSisuPaneArgs a = FullArgs();
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcSisuPvRatio(a, Work->Bars(), 21, *PvRatioSeries1));
}
BENCHMARK(BM_PvRatio)->Unit(benchmark::kMicrosecond);

void BM_Psychological(benchmark::State& state) {
    SetUp();
    // Reads the global bars directly and takes a plain bar range, unlike the calculations that go
    // through Work and the pane arguments.
    for (auto _ : state) CalcPsychoLine(*KabukaData, 1, MaxBarCount, 12, *PsychoSeries);
}
BENCHMARK(BM_Psychological)->Unit(benchmark::kMicrosecond);

void BM_RelativeAverage(benchmark::State& state) {
    SetUp();
    const TSisuPaneArgs a = FullArgs();
    auto average = std::make_unique<TSisuSeries>();
    for (auto _ : state) {
        // The average has to come first, since the index is computed from it; both calls must be
        // given the same period, 6.
        CalcSotaiIdoAverage(a, Work->Bars(), 6, 1, *average);
        CalcSotaiIdoIndex(a, 6, *average, *KabuSotaiIdoSeries);
    }
}
BENCHMARK(BM_RelativeAverage)->Unit(benchmark::kMicrosecond);

// Six panes (momentum, deviation, VR, DMI, P/V, psychological) over the shown range and
// the Ichimoku overlay, as the chart redraw calls them.
void BM_DrawSixPanesAndIchimoku(benchmark::State& state) {
    SetUp();
    // In pane order: 6 momentum, 2 deviation, 3 volume ratio, 17 DMI, 1 P/V ratio, 5 psychological
    // line.
    const int32_t kinds[6] = {6, 2, 3, 17, 1, 5};
    // Both ends count, so 999 back gives 1,000 bars: 11,001 to 12,000.
    const int32_t start = MaxBarCount - 999;
    for (auto _ : state) {
        // The vertical position is (3p - 1) units: 60 pixels for pane 1, 150 for pane 2 and 510
        // for pane 6, each 90 apart and the last 30 above the bottom of the box.
        for (int32_t p = 1; p <= 6; ++p)
            CallSisuEntry(kinds[p - 1],
                          SisuKindArgs(kinds[p - 1], start, MaxBarCount, SisuDrawChart,
                                       &MainState.SisuBox.Canvas(), (3 * p - 1) * kUnit, p));
        // The overlay goes onto the price chart's canvas, not the indicator box the six panes
        // share.
        DispIchimoku(
            IchimokuGlobalArgs(start, MaxBarCount, SisuDrawChart, &MainState.ChartBox.Canvas()));
    }
}
BENCHMARK(BM_DrawSixPanesAndIchimoku)->Unit(benchmark::kMillisecond);

}  // namespace
