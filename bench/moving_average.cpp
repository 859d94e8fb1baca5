// Price moving averages: one line of each main kind and one volume average over a full
// 12,000-bar series without drawing, next to a plain loop of each kind over the same
// records as the floors they are held to; and six lines drawn over a 1,000-bar visible
// range into a 1920x1080 chart image.
//
// On a shared machine the figures follow the processor a run lands on: runs pinned to one
// (taskset -c N) agree with each other, runs on different ones can differ by half, and a
// fence on the vector state before each benchmark changes neither. Compare an average
// with its plain loop within one run, and two builds on the same processor back to back.
#include "bench_bars.h"
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/dekidaka_ido.h"
#include "indicators/kabuka_ido.h"
#include "indicators/kabuka_ido_draw.h"
#include "state/sisu_series.h"
#include "state/main_state.h"
#include "platform/canvas.h"

#include <benchmark/benchmark.h>

#include <initializer_list>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int32_t kPeriod = 7;

void SetUpChart() {
    static bool done = false;
    if (done) return;
    done = true;
    InitMainState();
    bench_bars::FillWaveBars();
    bench_bars::ShowLastBars();
    Settings.IdoLineWidth = "111111";
    bench_bars::SetSixAverageColors();
    MainState.mnKabukaido = true;
    bench_bars::PricePane(kWidth, kHeight);
}

TKabukaIdoArgs Args(int32_t kind, int32_t startDno, uint8_t use,
                    std::initializer_list<int32_t> periods) {
    TKabukaIdoArgs args =
        KabukaIdoGlobalArgs(startDno, MaxBarCount, use, &MainState.ChartBox.Canvas());
    args.Kind = kind;
    int k = 0;
    for (int32_t& p : args.Periods) p = 0;
    for (int32_t p : periods) args.Periods[k++] = p;
    return args;
}

void BM_OneAverageOverFullSeries(benchmark::State& state) {
    SetUpChart();
    const TKabukaIdoArgs args =
        Args(static_cast<int32_t>(state.range(0)), 1, SisuDrawSeriesFill, {kPeriod});
    for (auto _ : state) {
        DispKabukaIdo(args);
        benchmark::DoNotOptimize(KabukaIdoSeries1->Value[MaxBarCount]);
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_OneAverageOverFullSeries)
    ->Arg(KabukaIdoSimple)
    ->Arg(KabukaIdoWeighted)
    ->Arg(KabukaIdoExponential)
    ->Unit(benchmark::kMicrosecond);

void BM_VolumeAverageOverFullSeries(benchmark::State& state) {
    SetUpChart();
    const TDekidakaIdoArgs args = DekidakaIdoGlobalArgs(1, MaxBarCount, SisuDrawSeriesFill, nullptr);
    for (auto _ : state) {
        CalcDekidakaIdo(args, kPeriod, clBlack, *DekidakaIdoSeries1);
        benchmark::DoNotOptimize(DekidakaIdoSeries1->Value[MaxBarCount]);
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_VolumeAverageOverFullSeries)->Unit(benchmark::kMicrosecond);

// The floor: a sliding sum of the closes of the same records into the same series, with
// no checks at all.
void BM_PlainSimpleLoop(benchmark::State& state) {
    SetUpChart();
    const TKabukaRec* const recs = KabukaData->Rec;
    float* const out = KabukaIdoSeries1->Value;
    for (auto _ : state) {
        double sum = 0.0;
        for (int32_t i = 1; i <= kPeriod; ++i) sum += recs[i].Close;
        for (int32_t i = kPeriod + 1; i <= MaxBarCount; ++i) {
            sum += static_cast<double>(recs[i].Close) - recs[i - kPeriod].Close;
            out[i] = static_cast<float>(sum / kPeriod);
        }
        benchmark::DoNotOptimize(out[MaxBarCount]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_PlainSimpleLoop)->Unit(benchmark::kMicrosecond);

// The floors of the other kinds, likewise: a sliding weighted sum, the exponential
// recurrence and a sliding sum of the volumes.
void BM_PlainWeightedLoop(benchmark::State& state) {
    SetUpChart();
    const TKabukaRec* const recs = KabukaData->Rec;
    float* const out = KabukaIdoSeries1->Value;
    const double weights = kPeriod * (kPeriod + 1.0) / 2.0;
    for (auto _ : state) {
        double sum = 0.0, weighted = 0.0;
        for (int32_t i = 1; i <= kPeriod; ++i) {
            sum += recs[i].Close;
            weighted += static_cast<double>(i) * recs[i].Close;
        }
        for (int32_t i = kPeriod + 1; i <= MaxBarCount; ++i) {
            const double latest = recs[i].Close;
            weighted += kPeriod * latest - sum;
            sum += latest - recs[i - kPeriod].Close;
            out[i] = static_cast<float>(weighted / weights);
        }
        benchmark::DoNotOptimize(out[MaxBarCount]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_PlainWeightedLoop)->Unit(benchmark::kMicrosecond);

void BM_PlainExponentialLoop(benchmark::State& state) {
    SetUpChart();
    const TKabukaRec* const recs = KabukaData->Rec;
    float* const out = KabukaIdoSeries1->Value;
    const double alpha = static_cast<float>(2.0 / (kPeriod + 1.0));
    const double keep = 1.0 - alpha;
    for (auto _ : state) {
        double e = 0.0;
        for (int32_t i = 1; i <= kPeriod; ++i) e += recs[i].Close;
        e /= kPeriod;
        for (int32_t i = kPeriod + 1; i <= MaxBarCount; ++i) {
            e = keep * e + alpha * recs[i].Close;
            out[i] = static_cast<float>(e);
        }
        benchmark::DoNotOptimize(out[MaxBarCount]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_PlainExponentialLoop)->Unit(benchmark::kMicrosecond);

void BM_PlainVolumeLoop(benchmark::State& state) {
    SetUpChart();
    const TKabukaRec* const recs = KabukaData->Rec;
    float* const out = DekidakaIdoSeries1->Value;
    for (auto _ : state) {
        double sum = 0.0;
        for (int32_t i = 1; i <= kPeriod; ++i) sum += recs[i].Dekidaka;
        for (int32_t i = kPeriod + 1; i <= MaxBarCount; ++i) {
            sum += static_cast<double>(recs[i].Dekidaka) - recs[i - kPeriod].Dekidaka;
            out[i] = static_cast<float>(sum / kPeriod);
        }
        benchmark::DoNotOptimize(out[MaxBarCount]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_PlainVolumeLoop)->Unit(benchmark::kMicrosecond);

void BM_SixAveragesDrawn(benchmark::State& state) {
    SetUpChart();
    const TKabukaIdoArgs args =
        Args(KabukaIdoSimple, MaxBarCount - 999, SisuDrawChart, {5, 13, 25, 50, 75, 100});
    for (auto _ : state) {
        DispKabukaIdo(args);
        MainState.ChartBox.Canvas().EndPaint();
    }
}
BENCHMARK(BM_SixAveragesDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
