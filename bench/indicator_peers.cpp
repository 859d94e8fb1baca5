// Five indicators over a full 12,000-bar series, computed without drawing, each beside the
// same work in Tulip Indicators (a published C library) in the same run: Bollinger bands
// 20, volatility 10 (the library's deviation and a division by the close), the parabolic
// stop-and-reverse, MACD 12/26/9 and the ultimate oscillator 7/14/28.
//
// Each iteration times the project's form and then the peer's on the thread's CPU clock;
// the counters give the medians in ns a bar and their ratio (project / peer, above 1 the
// project is slower). Where the peer was not fetched into the build tree the label says
// so and only the project's figure is given.
#include "bench_bars.h"
#include "data/chart_globals.h"
#include "data/price_model.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/macd.h"
#include "indicators/price_bands.h"
#include "indicators/uosc.h"
#include "indicators/williams_r_vola.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"
#include "core/sisu_periods.h"

#include <benchmark/benchmark.h>

#ifdef QUELBA_BENCH_TULIP
#include <indicators.h>
#endif

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kBars = MaxBarCount;

void SetUpBars() {
    static bool done = false;
    if (done) return;
    done = true;
    InitMainState();
    AllocateSisuSeries();
    bench_bars::FillWaveBars(3);
    bench_bars::ShowLastBars();
    Settings.ChartParabolic[1] = 0.02f;
    Settings.ChartParabolic[2] = 0.02f;
    Settings.ChartParabolic[3] = 0.2f;
    SisuPeriodTable.IdoKind = 1;
    SisuPeriodTable.KabukaIdoPeriod1 = 25;
}

TKabukaDataBlock& Work() { return bench_bars::LoadedWorkCopy(SetUpBars); }

TSisuCalcRange FullRange() { return TSisuCalcRange{Work(), 1, 1, kBars, kBars}; }

TSisuSeries& Scratch(int n) { return bench_bars::ScratchSeries(n); }

// Room for the outputs of either side, in doubles as the peer writes them.
double* Out(int n) {
    static std::vector<double> out[3] = {std::vector<double>(kBars + 1),
                                         std::vector<double>(kBars + 1),
                                         std::vector<double>(kBars + 1)};
    return out[n].data();
}

// The bars' prices as the peer takes them: arrays of doubles from the first bar on.
struct TPeerInputs {
    std::vector<double> High, Low, Close;
};
const TPeerInputs& PeerInputs() {
    static const TPeerInputs inputs = [] {
        TPeerInputs in;
        const TKabukaRec* const r = Work().Rec;
        for (int32_t i = 1; i <= kBars; ++i) {
            in.High.push_back(r[i].High);
            in.Low.push_back(r[i].Low);
            in.Close.push_back(r[i].Close);
        }
        return in;
    }();
    return inputs;
}

double ThreadCpuNs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Times project() and peer() alternately, once each an iteration (peer may be null where
// the library is missing), and reports their medians a bar and the ratio.
template <class TProject, class TPeer>
void Compare(benchmark::State& state, TProject project, TPeer peer) {
    Work();
    PeerInputs();
    std::vector<double> mine, theirs;
    for (auto _ : state) {
        const double t0 = ThreadCpuNs();
        project();
        const double t1 = ThreadCpuNs();
        mine.push_back(t1 - t0);
#ifdef QUELBA_BENCH_TULIP
        peer();
        theirs.push_back(ThreadCpuNs() - t1);
#endif
        benchmark::ClobberMemory();
    }
    (void)peer;
    const double projectNs = Median(mine) / kBars;
    state.counters["project_ns_bar"] = projectNs;
    if (theirs.empty()) {
        state.SetLabel("peer missing (tulind not fetched)");
        return;
    }
    const double peerNs = Median(theirs) / kBars;
    state.counters["peer_ns_bar"] = peerNs;
    state.counters["ratio"] = projectNs / peerNs;
}

#ifdef QUELBA_BENCH_TULIP
// One call of a Tulip indicator over the bars from the first on.
void Tulip(int (*indicator)(int, const TI_REAL* const*, const TI_REAL*, TI_REAL* const*),
           std::initializer_list<const double*> inputs, std::initializer_list<double> options) {
    const TI_REAL* in[3] = {};
    std::copy(inputs.begin(), inputs.end(), in);
    TI_REAL* out[3] = {Out(0), Out(1), Out(2)};
    benchmark::DoNotOptimize(indicator(kBars, in, options.begin(), out));
}
#define QUELBA_PEER(...) [] { __VA_ARGS__; }
#else
#define QUELBA_PEER(...) [] {}
#endif

// The bands at two deviations as the chart takes them, from the statistics of each bar.
void BM_Bollinger20(benchmark::State& state) {
    Compare(
        state,
        [] {
            const TKabukaRec* const r = Work().Rec;
            double* const lower = Out(0);
            double* const middle = Out(1);
            double* const upper = Out(2);
            TBollingerWindow window(r, 1, kBars, 20);
            for (int32_t i = 1; i <= kBars; ++i) {
                const TBollingerStat s = window.At(i);
                middle[i] = s.Mean;
                upper[i] = s.Mean + 2 * s.Sigma;
                lower[i] = s.Mean - 2 * s.Sigma;
            }
        },
        QUELBA_PEER(Tulip(ti_bbands, {PeerInputs().Close.data()}, {20, 2})));
}
BENCHMARK(BM_Bollinger20)->Unit(benchmark::kMicrosecond);

void BM_Volatility10(benchmark::State& state) {
    Compare(
        state, [] { CalcSisuVola(FullRange(), 10, Scratch(0)); },
        QUELBA_PEER({
            Tulip(ti_stddev, {PeerInputs().Close.data()}, {10});
            const double* const close = PeerInputs().Close.data() + 9;
            double* const out = Out(0);
            for (int32_t i = 0; i + 9 < kBars; ++i) out[i] = out[i] / close[i] * 100.0;
        }));
}
BENCHMARK(BM_Volatility10)->Unit(benchmark::kMicrosecond);

// The parabolic line's call without drawing, as the signals and the macro run take it: the
// stop-and-reverse positions and the average of period 25 the call computes with them. The
// peer runs its stop-and-reverse and its simple average of the same period.
void BM_ParabolicLine(benchmark::State& state) {
    Work();
    MainState.mnParabolic = true;
    Compare(
        state,
        [] {
            const TKabukaIdoArgs args = KabukaIdoGlobalArgs(1, kBars, SisuDrawSeriesFill, nullptr);
            DispKabukaIdo(args);
        },
        QUELBA_PEER({
            Tulip(ti_psar, {PeerInputs().High.data(), PeerInputs().Low.data()}, {0.02, 0.2});
            Tulip(ti_sma, {PeerInputs().Close.data()}, {25});
        }));
    MainState.mnParabolic = false;
}
BENCHMARK(BM_ParabolicLine)->Unit(benchmark::kMicrosecond);

// The stop-and-reverse steps alone, each bar's stop kept, against the peer's alone.
void BM_ParabolicSteps(benchmark::State& state) {
    Compare(
        state,
        [] {
            const TKabukaRec* const r = Work().Rec;
            double* const out = Out(0);
            TParabolic sar(TParabolicFactors{}, true);
            for (int32_t i = 1; i <= kBars; ++i) out[i] = sar.Step(r[i].High, r[i].Low);
        },
        QUELBA_PEER(
            Tulip(ti_psar, {PeerInputs().High.data(), PeerInputs().Low.data()}, {0.02, 0.2})));
}
BENCHMARK(BM_ParabolicSteps)->Unit(benchmark::kMicrosecond);

void BM_Macd12_26_9(benchmark::State& state) {
    Compare(
        state, [] { CalcSisuMACD(FullRange(), 12, 26, 9, Scratch(0), Scratch(1)); },
        QUELBA_PEER(Tulip(ti_macd, {PeerInputs().Close.data()}, {12, 26, 9})));
}
BENCHMARK(BM_Macd12_26_9)->Unit(benchmark::kMicrosecond);

void BM_UltimateOscillator7(benchmark::State& state) {
    Compare(
        state, [] { CalcSisuUOSC(FullRange(), 7, Scratch(0)); },
        QUELBA_PEER(Tulip(ti_ultosc,
                          {PeerInputs().High.data(), PeerInputs().Low.data(),
                           PeerInputs().Close.data()},
                          {7, 14, 28})));
}
BENCHMARK(BM_UltimateOscillator7)->Unit(benchmark::kMicrosecond);

}  // namespace
