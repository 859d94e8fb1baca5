// The twenty-two short-term signals over 12,000 daily bars, compute only (mode 1), with
// their series prepared beforehand; and the short-term signal stage of the redraw with its
// preparation (the shared averages, the directional movement before each signal, signal
// 22's average), its passes drawing on no canvas.
//
// Measured on the shared 8-core build machine (load 10 to 16, CPU times, the earlier form
// and the present one run back to back, best of five): the 22 signals compute only 6.1 ms
// before, 3.6 ms now (7.5 and 4.2 ms when the window tables are filled afresh); the stage
// with its preparation 12.5 ms before, 8.5 ms now (the per-bar form of the passes took 28 ms
// for the 22 signals). Under callgrind a run of the 22 signals executes 42% fewer
// instructions than before. What is left: the per-bar frame and the rules' tests, the
// bookings (about a tenth) and the check that the window tables still fit the bars.
#include "chart/sign_stages.h"
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "signals/sign_engine.h"
#include "signals/sign_trades.h"
#include "state/main_state.h"
#include "state/tanki_sign_work.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void SetUpBars() {
    static bool done = false;
    if (done) return;
    done = true;
    InitMainState();
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        TKabukaRec& bar = KabukaData->Rec[i];
        const float c = std::round(1000.0f + 200.0f * std::sin(i / 40.0f) + 30.0f * std::sin(i / 3.0f));
        bar.Date = "200101";
        bar.Open = c + static_cast<float>(i * 7 % 11) - 5;
        bar.High = c + 10 + static_cast<float>(i % 9);
        bar.Low = c - 10 - static_cast<float>(i % 7);
        bar.Close = c;
        bar.Dekidaka = 10000;
        AshiDotTable->Dot[i] = 1;
    }
    KabukaCount = MaxBarCount;
    MeigaraCount = 1;
    MeigaraList->Rec[1].Name = "BENCH";
    MeigaraInfo->Rec[1].Sijo = 1;
    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    Settings.AshiDot = 1;
    Settings.DispMode = 8;
    Settings.ChartKind = 0;
    Settings.RangeStartDno = 1;
    Settings.DispTankiSignFlag = true;
    Settings.TankiSignOnFlag = true;
    const int32_t p1[22] = {20, 40, 14, 50, 50, 50, 50, 14, 40, 40, 40, 40, 20, 50, 40, 10, 50, 40, 28, 20, 40, 14};
    const int32_t p2[22] = {0, 9, 30, 9, 10, 0, 9, 0, 0, 0, 0, 0, 0, 10, 0, 0, 14, 10, 12, 0, 0, 20};
    for (int32_t k = 1; k <= 22; ++k) {
        Settings.SignFlags[3 + k] = true;
        Settings.SignPara1[3 + k] = p1[k - 1];
        Settings.SignPara2[3 + k] = p2[k - 1];
    }
    MaxSisuPeriod = 100;
    MainState.MeigaraIndex = 1;
    MainState.DispStartDno = 1;
    MainState.DispEndDno = MaxBarCount;
    MainState.CalcStartDno = 2;
    MainState.CalcEndDno = MaxBarCount;
}

// The bars, and the signals' series prepared by a stage run whose passes do nothing.
void PrepareSignSeries() {
    SetUpBars();
    SetTankiSignRunner([](uint8_t, TCanvas*, int32_t) {});
    TSignStageArgs args;
    args.IssueIndex = 1;
    args.DotWidth = 1;
    TankiSignStage(args);
    SetTankiSignRunner(nullptr);
}

// All 22 passes, compute only, the series prepared once by a stage run outside the timing.
void BM_TankiSignsComputeOnly(benchmark::State& state) {
    PrepareSignSeries();
    int32_t trades = 0;
    for (auto _ : state) {
        ClearSimResults();
        for (int32_t k = 1; k <= 22; ++k)
            benchmark::DoNotOptimize(CalcTankiSigns(static_cast<uint8_t>(k + TankiSignKindBase), 1, nullptr, 1));
        trades = SignTradeNo;
    }
    state.counters["trades"] = trades;
}
BENCHMARK(BM_TankiSignsComputeOnly)->Unit(benchmark::kMillisecond);

// The same with bars that differ from the previous run's (bar 0, which no window of these
// periods reaches, changes its high), so the window tables are filled afresh in every run.
void BM_TankiSignsComputeOnlyNewBars(benchmark::State& state) {
    PrepareSignSeries();
    int32_t trades = 0;
    for (auto _ : state) {
        KabukaData->Rec[0].High = KabukaData->Rec[0].High == 0 ? 1.0f : 0.0f;
        ClearSimResults();
        for (int32_t k = 1; k <= 22; ++k)
            benchmark::DoNotOptimize(CalcTankiSigns(static_cast<uint8_t>(k + TankiSignKindBase), 1, nullptr, 1));
        trades = SignTradeNo;
    }
    KabukaData->Rec[0].High = 0;
    state.counters["trades"] = trades;
}
BENCHMARK(BM_TankiSignsComputeOnlyNewBars)->Unit(benchmark::kMillisecond);

// One signal's pass, to see where the time goes.
void BM_TankiSignOne(benchmark::State& state) {
    PrepareSignSeries();
    const uint8_t kind = static_cast<uint8_t>(state.range(0) + TankiSignKindBase);
    for (auto _ : state) {
        ClearSimResults();
        benchmark::DoNotOptimize(CalcTankiSigns(kind, 1, nullptr, 1));
    }
    state.counters["trades"] = SignTradeNo - 1;
}
BENCHMARK(BM_TankiSignOne)->DenseRange(1, 22)->Unit(benchmark::kMicrosecond);

// The stage as the redraw runs it: averages, directional movement, signal 22's average
// and the 22 passes (no canvas).
void BM_TankiSignStage(benchmark::State& state) {
    SetUpBars();
    TSignStageArgs args;
    args.IssueIndex = 1;
    args.DotWidth = 1;
    for (auto _ : state) {
        ClearSimResults();
        TankiSignStage(args);
    }
}
BENCHMARK(BM_TankiSignStage)->Unit(benchmark::kMillisecond);

}  // namespace
