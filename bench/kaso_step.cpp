// One virtual-trade step (the chart images moved one candle, the new bar drawn and the
// account panel) against the whole-chart redraw of the same chart: about 300 candles six
// dots wide on chart images laid out for a 1920x1080 window, five price averages and the
// volume bars. The step aims at under half the redraw.
#include "bench_bars.h"
#include "chart/kaso_panel.h"
#include "chart/kaso_step.h"
#include "chart/redraw_chart.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "state/kaso_trade.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Times one step of the virtual trade against a redraw of the whole chart built from the same
// setup. SetUpChart fills the global settings, bars and trade record once per process; StartRecord
// then puts the shown range back and draws the chart, so it has to run after SetUpChart and before
// either timed loop. Both loops draw the account panel and end the chart's painting inside the
// timed part, which leaves the chart work as the difference between them.
constexpr int32_t kStrip = 64;
constexpr int32_t kChartWidth = 1920 - kStrip - 8 - 200;
constexpr int32_t kChartHeight = 700;
constexpr int32_t kSisuHeight = 300;
// The width is 1920 - 64 - 8 - 200 = 1648 dots; 1648 / 6 gives 274 whole candles, and less 2 makes
// 272. The 6 has to agree with AshiDot in SetUpChart.
constexpr int32_t kShown = kChartWidth / 6 - 2;
constexpr int32_t kFirstEnd = 6000;

void SetUpChart() {
    // The library may call a benchmark function several times while it settles the iteration
    // count, and both benchmarks share this state, so later calls return at once. Whatever a run
    // moves has to be put back by StartRecord.
    static bool done = false;
    if (done) return;
    done = true;
    bench_bars::StartGuiApp("bench_kaso_step");
    InitMainState();
    bench_bars::FillWaveBars(5);
    for (int32_t i = 1; i <= MaxBarCount; ++i) KabukaData->Rec[i].Date = bench_bars::MonthlyBarDate(i);
    MeigaraCount = 1;
    MeigaraList->Rec[1].Code = 1301;
    MeigaraList->Rec[1].Name = "BENCH";
    Settings.DispMode = 8;
    Settings.DataKind = 3;
    Settings.SisuPaneMode = 2;
    Settings.MaxSisu = 3;
    Settings.FontSize = 9;
    Settings.AshiDot = 6;
    Settings.UpFillAshiFlag = true;
    MainState.mnDispDekidaka = true;
    MainState.mnKasoTrade = true;
    bench_bars::SetSixAverageColors();
    SisuPeriodTable.IdoKind = 1;
    const int32_t periods[5] = {5, 13, 25, 50, 75};
    int32_t* fields[5] = {&SisuPeriodTable.KabukaIdoPeriod1, &SisuPeriodTable.KabukaIdoPeriod2,
                          &SisuPeriodTable.KabukaIdoPeriod3, &SisuPeriodTable.KabukaIdoPeriod4,
                          &SisuPeriodTable.KabukaIdoPeriod5};
    for (int k = 0; k < 5; ++k) *fields[k] = periods[k];
    MainState.mnKabukaido = true;
    MainState.MeigaraIndex = 1;
    MainState.KabukaLoadedOk = true;
    MainState.ChartBox.SetSize(kChartWidth, kChartHeight);
    MainState.ChartMemoriBox.SetSize(kStrip, kChartHeight);
    MainState.YYMMDateBox.SetSize(kChartWidth, 20);
    MainState.SisuBox.SetSize(kChartWidth, kSisuHeight);
    MainState.SisuMemoriBox.SetSize(kStrip, kSisuHeight);
    MainState.DataBox1.SetSize(200, kChartHeight + kSisuHeight);
    MainState.DataAreaRect = TRect{0, 0, 200, kChartHeight + kSisuHeight};
    KasoTradeState = TKasoTradeState{};
    KasoTradeState.NowCode = 1301;
    KasoTradeState.NowDno = 1;
    KasoTradeState.Tesuryo = 500;
    TKasoTradeRec& r = KasoTradeState.Trades[1];
    r.Code = 1301;
    r.BuyKind = 1;
    r.BuyDate = "000101";
    r.BuyPrice = 1000;
    r.Shares = 1000;
}

// The record's range back to its first end, and the chart drawn over it.
void StartRecord() {
    TKasoTradeRec& r = KasoTradeState.Trades[1];
    // Both ends count as shown, so the + 1 makes the range exactly kShown long: 6000 - 272 + 1 =
    // 5729 up to 6000.
    r.StartDno = kFirstEnd - kShown + 1;
    r.EndDno = kFirstEnd;
    Settings.RangeStartDno = r.StartDno;
    Settings.RangeEndDno = r.EndDno;
    RedrawChart(true, MainState.MeigaraIndex);
}

void BM_KasoFullRedraw(benchmark::State& state) {
    SetUpChart();
    StartRecord();
    for (auto _ : state) {
        Settings.RangeStartDno = KasoTradeState.Trades[1].StartDno;
        RedrawChart(true, MainState.MeigaraIndex);
        MainState.ChartBox.Canvas().EndPaint();
        DrawKasoTradePanel(&MainState.DataBox1.Canvas());
    }
}
BENCHMARK(BM_KasoFullRedraw)->Unit(benchmark::kMillisecond);

void BM_KasoStep(benchmark::State& state) {
    SetUpChart();
    StartRecord();
    int64_t steps = 0, redraws = 0;
    for (auto _ : state) {
        if (KasoTradeState.Trades[1].EndDno >= MaxBarCount - 2) {
            // Starting over redraws the whole chart, the very cost the step is compared with, so
            // the clock stands still meanwhile.
            state.PauseTiming();
            StartRecord();
            state.ResumeTiming();
        }
        // Each pass adds to exactly one counter. When the scroll returns false, StepKasoData is
        // left out, so a time with many "redraws" is not the time of a step.
        if (ScrollChartOneBar()) {
            StepKasoData();
            ++steps;
        } else {
            ++redraws;
        }
        DrawKasoTradePanel(&MainState.DataBox1.Canvas());
        MainState.ChartBox.Canvas().EndPaint();
    }
    state.counters["redraws"] = static_cast<double>(redraws);
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_KasoStep)->Unit(benchmark::kMillisecond);

}  // namespace
