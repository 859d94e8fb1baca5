// The composite display of three bar periods at 1920 x 1080 against one single-issue show
// of the same issue (8,000 daily bars of a two-file pack series; the daily bars stay in
// memory), and the eleven developer-mode systems over 1,000 shown bars of 12,000 (aim: the
// composite within 3.5 single shows, the systems under 10 ms together).
#include "bench_bars.h"
#include "chart/show_meigara_chart.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "signals/developer_systems.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"

#include "pack_series_folder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kPageWidth = 1920 - 8;
constexpr int32_t kPageHeight = 1080 - 120;

void SetUpShow() {
    static const bench_series::TSeriesFolder folder;
    static bool done = false;
    if (done) return;
    done = true;
    bench_bars::StartGuiApp("bench_three_chart");
    InitMainState();
    bench_series::SetUpSeries(folder);
    // Two files: 8,000 days give about 1,140 weeks, within the weekly block.
    Settings.QpacDayFile = "Q01-Q02";
    MeigaraCount = 1;
    MeigaraList->Rec[1].Name = "BENCH";
    Settings.SisuPaneMode = 2;
    Settings.MaxSisu = 3;
    Settings.ShuashiMaxSisu = 3;
    Settings.AshiDot = 3;
    Settings.FontSize = 9;
    MainState.ChartPageActive = true;
    MainState.MeigaraIndex = 1;
    TChartControls& ctl = MainState.Controls;
    ctl.PageClientWidth = kPageWidth;
    ctl.PageClientHeight = kPageHeight;
    MainState.ChartBox.SetSize(kPageWidth - 72, 640);
    MainState.ChartMemoriBox.SetSize(64, 640);
    MainState.YYMMDateBox.SetSize(kPageWidth - 72, 20);
    MainState.SisuBox.SetSize(kPageWidth - 72, 300);
    MainState.SisuMemoriBox.SetSize(64, 300);
}

void Show(benchmark::State& state, uint8_t mode) {
    SetUpShow();
    for (auto _ : state) {
        Settings.DispMode = mode;
        Settings.AshiKind = 0;
        NowMeigaraNo = 0;  // loaded afresh, as on a change of issue
        ShowMeigaraChart();
        MainState.ChartBox.Canvas().EndPaint();
        benchmark::DoNotOptimize(KabukaCount);
    }
    if (mode == 6 && MainState.ThreeChartGeom[3].SlotBarCount != 8000) state.SkipWithError("the daily chart was not drawn");
}

void BM_SingleShow(benchmark::State& state) { Show(state, 8); }
BENCHMARK(BM_SingleShow)->Unit(benchmark::kMillisecond);

void BM_ThreePeriodShow(benchmark::State& state) { Show(state, 6); }
BENCHMARK(BM_ThreePeriodShow)->Unit(benchmark::kMillisecond);

void BM_DeveloperSystems(benchmark::State& state) {
    bench_bars::StartGuiApp("bench_three_chart");
    InitMainState();
    bench_bars::FillWaveBars(5);
    bench_bars::ShowLastBars();
    Settings.DispMode = 8;
    MainState.ChartBox.SetSize(1840, 700);
    MainState.GraphBox.SetSize(300, 200);
    MainState.ChartRect = TRect{0, 0, 1840, 700};
    TMainState& m = MainState;
    m.mnSwingIndex = m.mnBollingerSign = m.mnReactionTrend = m.mnDirectionalMovement = true;
    m.mnVolaSign = m.mnTFBreakOut = m.mnTrendSMA = m.mnPattern = true;
    Settings.DispCrossIdoHeikinWithStopFlag = Settings.KingKeltnerFlag = Settings.ThermostatFlag = true;
    const int32_t first = MaxBarCount - bench_bars::kShownBars + 1;
    for (auto _ : state) {
        state.PauseTiming();
        ResetTradeOutGrid();
        ResetSimTally();
        state.ResumeTiming();
        DrawDeveloperSystems(first, MaxBarCount, &MainState.ChartBox.Canvas(), *KabukaData, 1);
        MainState.ChartBox.Canvas().EndPaint();
    }
    if (TradeOutGrid.Row == 0) state.SkipWithError("no trade was booked");
}
BENCHMARK(BM_DeveloperSystems)->Unit(benchmark::kMillisecond);

}  // namespace
