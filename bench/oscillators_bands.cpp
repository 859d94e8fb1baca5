// Ultimate oscillator, Williams %R, volatility, E-ROC, Kalman smoothing, the Hilbert
// oscillator and sine wave, the Shinohara ratio and the exit line computed over a full
// 12,000-bar series without drawing; the parabolic line through the line worker; and the
// Bollinger bands (three pairs) drawn over a 1,000-bar shown range into a 1920x1080 chart,
// the Bollinger line over the full series undrawn, and the Bollinger statistics of every
// bar beside a plain sliding-sum loop of the same work.
#include "bench_bars.h"
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/eroc.h"
#include "indicators/hilbert_panes.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/kalman.h"
#include "indicators/price_bands.h"
#include "indicators/shinohara.h"
#include "indicators/tejimai_line.h"
#include "indicators/uosc.h"
#include "indicators/williams_r_vola.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Measures indicator calculations and chart lines on one prepared bar series, with hand-written
// loops beside the parabolic and Bollinger code as a yardstick. Work hands SetUpBars to the
// loading helper and returns the bar block the benchmarks read. Results go to numbered scratch
// series, global series or one shared array of doubles, so a benchmark must not rely on what an
// earlier one left there. The benchmarks that go through DispKabukaIdo switch a global flag on
// before the loop and off after it, which keeps their line out of the next benchmark's time.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// The flag is set before the work starts, so every later call returns at once and the globals
// below keep their values unless a benchmark changes them.
void SetUpBars() {
    static bool done = false;
    if (done) return;
    done = true;
    InitMainState();
    AllocateSisuSeries();
    bench_bars::FillWaveBars(3);
    bench_bars::ShowLastBars();
    Settings.DispMode = 4;
    // The numbers 0.02, 0.02 and 0.2 also appear in BM_ParabolicPlainLoop as its starting factor,
    // step and ceiling; changing one place alone would make the two time different work.
    Settings.ChartParabolic[1] = 0.02f;
    Settings.ChartParabolic[2] = 0.02f;
    Settings.ChartParabolic[3] = 0.2f;
    SetSettingColor(19, clBlue);
    SisuPeriodTable.IdoKind = 1;
    SisuPeriodTable.KabukaIdoPeriod1 = 25;
    // This 13 does not reach the Bollinger statistics benchmarks, which pass a period of 20
    // themselves.
    SisuPeriodTable.BollingerPeriod = 13;
    SisuPeriodTable.BollingerWidths[0] = 1;
    SisuPeriodTable.BollingerWidths[1] = 2;
    SisuPeriodTable.BollingerWidths[2] = 3;
    bench_bars::PricePane(kWidth, kHeight);
    // The multiplication comes first, so the integer division loses nothing: 1080 * 3 / 4 is 810.
    BandClipY = kHeight * 3 / 4;
}

// Some benchmarks call this only for its preparation and ignore the returned block, because
// DispKabukaIdo takes its arguments from the globals.
TKabukaDataBlock& Work() { return bench_bars::LoadedWorkCopy(SetUpBars); }

// Callers build the range before their timed loop, so fetching the work copy is not part of the
// measured time.
TSisuCalcRange FullRange() { return TSisuCalcRange{Work(), 1, 1, MaxBarCount, MaxBarCount}; }

TSisuSeries& Scratch(int n) { return bench_bars::ScratchSeries(n); }

void BM_UltimateOscillator7(benchmark::State& state) {
    const TSisuCalcRange range = FullRange();
    for (auto _ : state) benchmark::DoNotOptimize(CalcSisuUOSC(range, 7, Scratch(0)));
}
BENCHMARK(BM_UltimateOscillator7)->Unit(benchmark::kMicrosecond);

void BM_WilliamsR5(benchmark::State& state) {
    const TSisuCalcRange range = FullRange();
    for (auto _ : state) benchmark::DoNotOptimize(CalcSisuWilliamsR(range, 5, Scratch(0), Scratch(1)));
}
BENCHMARK(BM_WilliamsR5)->Unit(benchmark::kMicrosecond);

void BM_Volatility10(benchmark::State& state) {
    const TSisuCalcRange range = FullRange();
    for (auto _ : state) {
        CalcSisuVola(range, 10, Scratch(0));
        // This call's result is not taken from a return value, so the last bar of the output
        // series is handed over instead to mark the work as used.
        benchmark::DoNotOptimize(Scratch(0).Value[MaxBarCount]);
    }
}
BENCHMARK(BM_Volatility10)->Unit(benchmark::kMicrosecond);

void BM_ERoc13And21(benchmark::State& state) {
    const TSisuCalcRange range = FullRange();
    for (auto _ : state) benchmark::DoNotOptimize(CalcSisuEROC(range, 13, 21, Scratch(0)));
}
BENCHMARK(BM_ERoc13And21)->Unit(benchmark::kMicrosecond);

void BM_Shinohara26(benchmark::State& state) {
    const TSisuCalcRange range = FullRange();
    for (auto _ : state) benchmark::DoNotOptimize(CalcSisuShinohara(range, 26, Scratch(0), Scratch(1)));
}
BENCHMARK(BM_Shinohara26)->Unit(benchmark::kMicrosecond);

void BM_ExitLine10(benchmark::State& state) {
    TKabukaDataBlock& work = Work();
    for (auto _ : state) {
        CalcTejimaiLine(work, 1, 1, MaxBarCount, 10, Scratch(0), Scratch(1));
        benchmark::DoNotOptimize(Scratch(0).Value[MaxBarCount]);
    }
}
BENCHMARK(BM_ExitLine10)->Unit(benchmark::kMicrosecond);

void BM_ParabolicLine(benchmark::State& state) {
    Work();
    MainState.mnParabolic = true;
    // With SisuDrawSeriesFill and a null canvas nothing is painted; the values in the series are
    // the result.
    TKabukaIdoArgs args = KabukaIdoGlobalArgs(1, MaxBarCount, SisuDrawSeriesFill, nullptr);
    for (auto _ : state) {
        DispKabukaIdo(args);
        benchmark::DoNotOptimize(ParabolicPosSeries->Value[MaxBarCount]);
    }
    MainState.mnParabolic = false;
}
BENCHMARK(BM_ParabolicLine)->Unit(benchmark::kMicrosecond);

// The stop-and-reverse steps alone over every bar, as the line takes them, against the
// plain loop a C indicator library runs for the same work (branches on the position).
void BM_ParabolicSteps(benchmark::State& state) {
    const TKabukaRec* const r = Work().Rec;
    float* const out = Scratch(0).Value;
    for (auto _ : state) {
        // A new object for each pass makes every iteration start from the same state instead of
        // continuing from the last bar of the previous pass.
        TParabolic sar(TParabolicFactors{}, true);
        for (int32_t i = 1; i <= MaxBarCount; ++i) {
            sar.Step(r[i].High, r[i].Low);
            // The position is stored as 1 or 0, exactly as in the plain loop, so both benchmarks
            // carry the same cost for writing results.
            out[i] = sar.Long() ? 1.0f : 0.0f;
        }
        // Makes the compiler assume that memory is read here, so the stores into the output cannot
        // be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_ParabolicSteps)->Unit(benchmark::kMicrosecond);

void BM_ParabolicPlainLoop(benchmark::State& state) {
    const TKabukaRec* const r = Work().Rec;
    float* const out = Scratch(0).Value;
    for (auto _ : state) {
        bool up = true;
        // Bar 1 only seeds the state: a long position with the stop at its low and the extreme at
        // its high. Its output is written by hand and the loop starts at bar 2.
        float af = 0.02f, sar = r[1].Low, ep = r[1].High;
        out[1] = 1.0f;
        for (int32_t i = 2; i <= MaxBarCount; ++i) {
            // The stop moves toward the extreme by the fraction af. With sar 100, ep 110 and af
            // 0.02 it becomes 100.2; a low of 99 then reverses to short with sar 110 and af back
            // at 0.02.
            sar = sar + af * (ep - sar);
            if (up) {
                // The reversal is tested before the new extreme, so a bar that does both reverses
                // and leaves ep alone.
                if (r[i].Low < sar) {
                    up = false, sar = ep, af = 0.02f;  // the extreme is kept, as in the line
                } else if (r[i].High > ep) {
                    // Each new high raises the factor by 0.02 until it is held at 0.2, about nine
                    // raises after a start or reversal.
                    ep = r[i].High, af = af + 0.02f >= 0.2f ? 0.2f : af + 0.02f;
                }
            } else {
                // The short side mirrors the long one: a high above the stop reverses, and a new
                // low speeds the stop up.
                if (r[i].High > sar) {
                    up = true, sar = ep, af = 0.02f;
                } else if (r[i].Low < ep) {
                    ep = r[i].Low, af = af + 0.02f >= 0.2f ? 0.2f : af + 0.02f;
                }
            }
            out[i] = up ? 1.0f : 0.0f;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_ParabolicPlainLoop)->Unit(benchmark::kMicrosecond);

void BM_Kalman13(benchmark::State& state) {
    const TSisuCalcRange range = FullRange();
    // Needed only to make the call; the benchmark never reads it afterwards.
    int32_t first = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CalcSisuKalman(range, 13, Scratch(0), first));
}
BENCHMARK(BM_Kalman13)->Unit(benchmark::kMicrosecond);

void BM_HilbertOscillator(benchmark::State& state) {
    // Static, so the work area stays off the stack and is reused when the benchmark function is
    // run again; BM_SineWave keeps a separate one.
    static THilbertWork work;
    const TKabukaDataBlock& bars = Work();
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcHilbertOscillator(bars, 1, MaxBarCount, work, Scratch(0), Scratch(1)));
}
BENCHMARK(BM_HilbertOscillator)->Unit(benchmark::kMicrosecond);

void BM_SineWave(benchmark::State& state) {
    static THilbertWork work;
    const TKabukaDataBlock& bars = Work();
    for (auto _ : state) benchmark::DoNotOptimize(CalcSineWavePhase(bars, 1, MaxBarCount, work, Scratch(0)));
}
BENCHMARK(BM_SineWave)->Unit(benchmark::kMicrosecond);

void BM_BollingerBandsDrawn(benchmark::State& state) {
    Work();
    Settings.BollingerFlag = true;
    const TKabukaIdoArgs args = KabukaIdoGlobalArgs(MaxBarCount - 999, MaxBarCount - 1, SisuDrawChart,
                                                    &MainState.ChartBox.Canvas());
    for (auto _ : state) {
        DispKabukaIdo(args);
        // Ending the paint inside the loop counts the finishing of each pass in its own time.
        MainState.ChartBox.Canvas().EndPaint();
    }
    Settings.BollingerFlag = false;
}
BENCHMARK(BM_BollingerBandsDrawn)->Unit(benchmark::kMicrosecond);

// The Bollinger call over the full series without drawing (the line's values only), as
// the macro run and the signals take it.
void BM_BollingerLineNotDrawn(benchmark::State& state) {
    Work();
    Settings.BollingerFlag = true;
    const TKabukaIdoArgs args = KabukaIdoGlobalArgs(1, MaxBarCount, SisuDrawSeriesFill, nullptr);
    for (auto _ : state) DispKabukaIdo(args);
    Settings.BollingerFlag = false;
}
BENCHMARK(BM_BollingerLineNotDrawn)->Unit(benchmark::kMicrosecond);

double* Doubles() {
    // One element more than there are bars lets bar numbers serve directly as indexes; element 0
    // stays unused.
    static std::vector<double> out(MaxBarCount + 1);
    return out.data();
}

// The Bollinger statistics of every bar of the series (period 20), as the drawing takes
// them, against the plain sliding-sum loop a C indicator library runs for the same work.
void BM_BollingerStats20(benchmark::State& state) {
    const TKabukaRec* const r = Work().Rec;
    double* const out = Doubles();
    for (auto _ : state) {
        // Built inside the loop, so the cost of preparing the window is part of every timed pass.
        TBollingerWindow window(r, 1, MaxBarCount, 20);
        for (int32_t i = 1; i <= MaxBarCount; ++i) {
            const TBollingerStat s = window.At(i);
            // Adding both values uses the mean and the deviation alike, so neither calculation can
            // be left out.
            out[i] = s.Mean + s.Sigma;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (MaxBarCount));
}
BENCHMARK(BM_BollingerStats20)->Unit(benchmark::kMicrosecond);

void BM_BollingerStats20PerWindow(benchmark::State& state) {
    const TKabukaRec* const r = Work().Rec;
    double* const out = Doubles();
    for (auto _ : state) {
        for (int32_t i = 1; i <= MaxBarCount; ++i) {
            // Each bar is a separate call that receives nothing from the bar before, in contrast
            // to the window object above.
            const TBollingerStat s = BollingerStats(r, i, 20);
            out[i] = s.Mean + s.Sigma;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (MaxBarCount));
}
BENCHMARK(BM_BollingerStats20PerWindow)->Unit(benchmark::kMicrosecond);

void BM_BollingerPlainLoop20(benchmark::State& state) {
    const TKabukaRec* const r = Work().Rec;
    double* const out = Doubles();
    constexpr int32_t n = 20;
    for (auto _ : state) {
        double s1 = 0.0, s2 = 0.0;
        for (int32_t i = 1; i <= MaxBarCount; ++i) {
            const double c = r[i].Close;
            s1 += c;
            s2 += c * c;
            // From bar 21 on the close that leaves the window is taken off: at i = 21 bar 1 goes
            // and bars 2 to 21 remain.
            if (i > n) {
                const double o = r[i - n].Close;
                s1 -= o;
                s2 -= o * o;
            }
            // This is the sample variance, with n - 1 in the divisor. Ten closes of 99 and ten of
            // 101 give s1 = 2000 and s2 = 200020, so q = 400 / 380, about 1.053, and the output is
            // about 101.03.
            const double q = (n * s2 - s1 * s1) / (n * (n - 1.0));
            // On a flat window, rounding left in the sliding sums can make q slightly negative,
            // and its square root would be NaN; such a bar gets a deviation of 0.
            out[i] = s1 / n + (q > 0.0 ? std::sqrt(q) : 0.0);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (MaxBarCount));
}
BENCHMARK(BM_BollingerPlainLoop20)->Unit(benchmark::kMicrosecond);

}  // namespace
