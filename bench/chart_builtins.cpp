// Macros over a full issue with the chart library: a per-bar loop of price bar built-ins
// (aim: under 15 ms for 12,000 bars) and the exchange before a run that hands over the
// five price arrays of 12,000 elements (aim: under 5 ms). Each reports its time per run
// against its aim in the label. The series built-ins are set against loops of price bar
// built-ins: a cross and a turn on every bar within 3 times a loop of two NowE, an average
// of 25 closes within 2 times a loop of SumKabuE(25).
#include "bench_bars.h"
#include "macro_run_loop.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "state/sisu_series.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

void PrepareIssue() {
    AllocatePriceBlocks();
    AllocateSisuSeries();
    bench_bars::FillWaveBars(2);
    MainState.MeigaraIndex = 1;
    MainState.DispStartDno = 1;
    MainState.DispEndDno = MaxBarCount;
}

// The series the series built-ins read: two moving averages that cross now and then and an
// oscillator that turns often.
void FillSeries() {
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        KabukaIdoSeries1->Value[i] = bench_bars::WaveClose(i);
        KabukaIdoSeries2->Value[i] = bench_bars::WaveClose(i > 5 ? i - 5 : 1);
        RsiSeries1->Value[i] = 50.0f + 10.0f * std::sin(i / 3.0f);
    }
}

void RunChartMacro(benchmark::State& state, const std::string& source, double aimMs) {
    PrepareIssue();
    RunMacroLoop<TBiMLp>(state, source, MaxBarCount, [](TBiMLp& biml) {
        RegisterKabuFunctions(biml);
        RegisterInitFinalFunctions(biml);
    });
    state.SetLabel("aim " + std::to_string(static_cast<int>(aimMs)) + " ms per run");
}

void BM_PriceBarLoop(benchmark::State& state) {
    RunChartMacro(state,
                  "var s = 0; begin for Dno := 1 to " + std::to_string(MaxBarCount) +
                      " do s := s + NowE + SumKabuE(25) + TakaneH1(20) end",
                  15);
}

// The same loop with a plain variable in place of the built-ins: what the interpreter and
// the exchange around the run cost by themselves.
void BM_PriceBarLoopBare(benchmark::State& state) {
    RunChartMacro(state,
                  "var s = 0; begin for Dno := 1 to " + std::to_string(MaxBarCount) +
                      " do s := s + Dno + Dno + Dno end",
                  15);
}

// A loop over every bar that adds the terms up.
std::string EveryBar(const std::string& terms) {
    return "var s = 0; begin for Dno := 1 to " + std::to_string(MaxBarCount) + " do s := s + " + terms + " end";
}

// Two series built-ins on every bar against two NowE.
void BM_CrossAndTurnLoop(benchmark::State& state) {
    PrepareIssue();
    FillSeries();
    RunChartMacro(state, EveryBar("CrossSisu('KabuIdo1', 'KabuIdo2') + CheckYoten('RSI1')"), 3 * 15);
}
void BM_TwoNowELoop(benchmark::State& state) { RunChartMacro(state, EveryBar("NowE + NowE"), 15); }

// An average of 25 closes on every bar against SumKabuE(25).
void BM_CalcAVLoop(benchmark::State& state) { RunChartMacro(state, EveryBar("CalcAV('Close', Dno - 24, Dno)"), 2 * 15); }
void BM_SumKabuELoop(benchmark::State& state) { RunChartMacro(state, EveryBar("SumKabuE(25)"), 15); }

// The exchange before a run alone, timed inside the hook of an empty macro's run.
double InitSeconds = 0;
void TimedInit(TBaseBiML* sender, TArgs*, TValue*) {
    const auto start = std::chrono::steady_clock::now();
    MacroExchangeInit(*sender);
    InitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExchangeInit(benchmark::State& state) {
    PrepareIssue();
    TBiMLp biml;
    biml.ProcMessages = false;
    biml.AllowPause = false;
    RegisterKabuFunctions(biml);
    biml.AddFunction("*Init", TimedInit);
    for (auto _ : state) {
        biml.Run("begin end");
        biml.FreeRun();
        state.SetIterationTime(InitSeconds);
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
    state.SetLabel("aim 5 ms per run");
}

BENCHMARK(BM_PriceBarLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceBarLoopBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossAndTurnLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoNowELoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcAVLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumKabuELoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeInit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
