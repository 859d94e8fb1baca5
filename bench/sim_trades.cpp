// The simulated trade list at full size: the HL band over 12,000 daily bars computing its
// band and booking its trades (no price scale, so nothing is drawn), then the results and
// the profit curve into a 400 x 300 graph area; and 2,000 trades booked and closed one by
// one through RecordSimTrade with their results.
#include "bench_bars.h"
#include "state/settings_record.h"
#include "data/price_model.h"
#include "signals/hl_band.h"
#include "signals/sim_profit_curve.h"
#include "signals/sim_trades.h"
#include "state/hl_band_series.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    InitMainState();
    bench_bars::FillWaveBars(3);
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        char date[8];
        std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + i / 336 % 99, 1 + i / 28 % 12, 1 + i % 28);
        KabukaData->Rec[i].Date = date;
    }
    bench_bars::ShowLastBars();
    Settings.RangeStartDno = 1;
    Settings.DispMode = 8;
    Settings.HLBandFlag = true;
    Settings.SisuTenkanFlag = true;
    Settings.SimTesuryo = 0.5f;
    Settings.SimBackTestCalcPriod = 10;
    MacroEditorExists = true;
    MainState.mnDispSimSonekizu = true;
    MainState.GraphBox.SetSize(400, 300);
}

void HlBandWithResults(benchmark::State& state) {
    SetUp();
    int32_t trades = 0;
    for (auto _ : state) {
        ResetTradeOutGrid();
        ResetSimTally();
        DrawSignalMarks(1, MaxBarCount, HLBandHigh, HLBandLow, 20, 0, &MainState.ChartBox.Canvas(), *KabukaData);
        trades = TradeOutGrid.Row;
        benchmark::DoNotOptimize(HLBandHigh.Value[MaxBarCount]);
    }
    state.counters["trades"] = trades;
}
BENCHMARK(HlBandWithResults)->Unit(benchmark::kMillisecond);

void BookAndClose2000(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        ResetTradeOutGrid();
        Settings.DispMode = 0;  // no marks drawn
        for (int32_t k = 0; k < 2000; ++k) {
            const int32_t bar = 1 + k * 5;
            RecordSimTrade(bar, 20, KabukaData->Rec[bar].Open, SimBuy, "B");
            RecordSimTrade(bar + 2, 20, KabukaData->Rec[bar + 2].Close, SimCloseBuys, "T");
        }
        CalcSimTradeResults();
        Settings.DispMode = 8;
        benchmark::DoNotOptimize(TradeOutGrid.Row);
    }
}
BENCHMARK(BookAndClose2000)->Unit(benchmark::kMillisecond);

}  // namespace
