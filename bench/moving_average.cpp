// Price moving averages: one simple and one exponential line over a full 12,000-bar
// series without drawing, and six lines drawn over a 1,000-bar visible range into a
// 1920x1080 chart image.
#include "chart/chart_globals.h"
#include "core/color_table.h"
#include "core/settings_record.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/kabuka_ido.h"
#include "indicators/kabuka_ido_draw.h"
#include "state/sisu_series.h"
#include "state/main_state.h"
#include "platform/canvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

void SetUpChart() {
    static bool done = false;
    if (done) return;
    done = true;
    InitMainState();
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        TKabukaRec& bar = KabukaData->Rec[i];
        const float c =
            std::round(1000.0f + 200.0f * std::sin(i / 40.0f) + 30.0f * std::sin(i / 3.0f));
        bar.Open = c;
        bar.High = c + 10;
        bar.Low = c - 10;
        bar.Close = c;
        bar.Dekidaka = 10000;
    }
    KabukaCount = MaxBarCount;
    Settings.DataKind = 3;
    Settings.AshiDot = 1;
    Settings.RangeStartDno = MaxBarCount - 999;
    Settings.RangeEndDno = MaxBarCount;
    Settings.IdoLineWidth = "111111";
    std::memset(AshiDotTable->Dot, 1, sizeof AshiDotTable->Dot);
    const TColor colors[6] = {clBlue, clGreen, clPurple, clTeal, clMaroon, clOlive};
    const uint8_t indexes[6] = {16, 17, 18, 40, 41, 42};
    for (int k = 0; k < 6; ++k) SetSettingColor(indexes[k], colors[k]);
    MainState.mnKabukaido = true;
    MainState.MeigaraIndex = 1;
    MainState.ChartRect = TRect{0, 0, kWidth, kHeight};
    MainState.ChartBox.SetSize(kWidth, kHeight);
    ScaleLow = 600;
    ScaleHigh = 1400;
    ScaleRange = 800;
    PricePaneHeight = 1000;
    PricePaneBottom = 1040;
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
        Args(static_cast<int32_t>(state.range(0)), 1, SisuDrawSeriesFill, {7});
    for (auto _ : state) {
        DispKabukaIdo(args);
        benchmark::DoNotOptimize(KabukaIdoSeries1->Value[MaxBarCount]);
    }
    state.SetItemsProcessed(state.iterations() * MaxBarCount);
}
BENCHMARK(BM_OneAverageOverFullSeries)
    ->Arg(KabukaIdoSimple)
    ->Arg(KabukaIdoExponential)
    ->Unit(benchmark::kMicrosecond);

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
