// RSI, MACD with its signal, MACD histogram, stochastics and RCI: each calculation over a
// full 12,000-bar series without drawing, and the RSI, MACD, stochastics and RCI panes
// drawn together over a 1,000-bar shown range into a 1920-pixel-wide indicator image.
#include "bench_bars.h"
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/macd.h"
#include "indicators/rci.h"
#include "indicators/rsi.h"
#include "indicators/sisu_kinds.h"
#include "indicators/stochastics.h"
#include "state/main_state.h"
#include "state/sisu_series.h"
#include "platform/canvas.h"

#include <benchmark/benchmark.h>

namespace {

// Times indicator calculations on a generated bar series, then a complete redraw of four panes.
// SetUp prepares the global settings, bars and images on its first call, and each benchmark calls
// it before its loop. The calculation benchmarks pass FullRange and explicit periods and write
// into shared global series, whose last bar goes to DoNotOptimize so that the work counts as used.
// The drawing benchmark goes through CallSisuEntry and the indicator canvas instead.
constexpr int32_t kWidth = 1920;
constexpr int32_t kUnit = 40;

// The static flag limits the preparation to one run per process, whichever benchmark comes first,
// so a setting changed later by one benchmark would stay changed for the next.
void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_bars::StartGuiApp("bench_oscillators");
    InitMainState();
    bench_bars::FillWaveBars();
    bench_bars::ShowLastBars();
    Settings.SisuPaneMode = 1;
    Settings.SisuLineWidth = "111111";
    MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
    MainState.ChildFormCount = 1;
    // Twelve units of 40 pixels make 480, the height also given to both boxes below; the lowest
    // pane position used for drawing, 440, has to stay inside it.
    MainState.SisuRect = TRect{0, 0, kWidth, 12 * kUnit};
    MainState.ChartRect = TRect{0, 0, kWidth, 1080};
    MainState.SisuBox.SetSize(kWidth, 12 * kUnit);
    MainState.SisuMemoriBox.SetSize(60, 12 * kUnit);
    SisuStepPixels = kUnit;
    TSisuPeriodTable& t = SisuPeriodTable;
    // The calculation benchmarks pass their periods as arguments, so a change here must be
    // repeated there to keep both comparable. The first stochastics entry is -13 in this table,
    // while BM_Stochastics passes 13.
    const int32_t rsi[3] = {14, 0, 0}, macd[3] = {12, 24, 9}, stc[3] = {-13, 6, 6},
                  rci[3] = {21, 0, 0};
    for (int k = 0; k < 3; ++k) {
        t.RsiPeriods[k] = rsi[k];
        t.MacdPeriods[k] = macd[k];
        t.MacdHistPeriods[k] = macd[k];
        t.StcPeriods[k] = stc[k];
        t.RciPeriods[k] = rci[k];
    }
}

// Bars count from 1, so the range ends at MaxBarCount itself, not one before it.
TSisuCalcRange FullRange() {
    return TSisuCalcRange{*KabukaData, 1, 1, MaxBarCount, MaxBarCount};
}

void BM_Rsi14(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        CalcSisuRSI(FullRange(), 14, *RsiSeries1);
        benchmark::DoNotOptimize(RsiSeries1->Value[MaxBarCount]);
    }
}
BENCHMARK(BM_Rsi14)->Unit(benchmark::kMicrosecond);

void BM_MacdWithSignal(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        CalcSisuMACD(FullRange(), 12, 24, 9, *MacdSeries, *MacdSignalSeries);
        benchmark::DoNotOptimize(MacdSignalSeries->Value[MaxBarCount]);
    }
}
BENCHMARK(BM_MacdWithSignal)->Unit(benchmark::kMicrosecond);

void BM_MacdHistogram(benchmark::State& state) {
    SetUp();
    TSisuSeries& scratch = *UserSisuData;
    for (auto _ : state) {
        CalcSisuMacdHist(FullRange(), 12, 24, 9, *MacdHistSeries, scratch);
        benchmark::DoNotOptimize(MacdHistSeries->Value[MaxBarCount]);
    }
}
BENCHMARK(BM_MacdHistogram)->Unit(benchmark::kMicrosecond);

void BM_Stochastics(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        CalcSisuSTC(FullRange(), 13, 6, 6, *StcSeries1, *StcSeries2, *StcSeries3);
        benchmark::DoNotOptimize(StcSeries3->Value[MaxBarCount]);
    }
}
BENCHMARK(BM_Stochastics)->Unit(benchmark::kMicrosecond);

void BM_Rci21(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        CalcSisuRCI(FullRange(), 21, *RciSeries1);
        benchmark::DoNotOptimize(RciSeries1->Value[MaxBarCount]);
    }
}
BENCHMARK(BM_Rci21)->Unit(benchmark::kMicrosecond);

// The chart's calls for four panes: each entry computes from the shown range's first bar
// and draws.
void BM_DrawFourPanes(benchmark::State& state) {
    SetUp();
    const int32_t kinds[4] = {7, 11, 8, 10};
    for (auto _ : state) {
        for (int32_t p = 1; p <= 4; ++p) {
            // Panes count from 1 and lie three units apart: p = 1 gives 80, then 200, 320 and 440.
            const int32_t paneY = (3 * p - 1) * kUnit;
            CallSisuEntry(kinds[p - 1],
                          SisuKindArgs(kinds[p - 1], MaxBarCount - 999, MaxBarCount,
                                       SisuDrawChart, &MainState.SisuBox.Canvas(), paneY, p));
        }
        benchmark::DoNotOptimize(MainState.SisuBox.Image().constBits());
    }
}
BENCHMARK(BM_DrawFourPanes)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {
// The ranks slide with the window: the time grows with n, not n squared.
void BM_RciScaling(benchmark::State& state) {
    SetUp();
    const int32_t n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        CalcSisuRCI(FullRange(), n, *RciSeries1);
        benchmark::DoNotOptimize(RciSeries1->Value[MaxBarCount]);
    }
}
// From 3 to 84 the period grows 28 times, so a cost linear in n grows at most about 28 times,
// where a quadratic one would approach 784 times.
BENCHMARK(BM_RciScaling)->Arg(3)->Arg(21)->Arg(84)->Unit(benchmark::kMicrosecond);
}  // namespace
