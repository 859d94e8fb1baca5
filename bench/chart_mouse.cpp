// The chart's mouse work on a 1920x1080 chart image of 1,000 shown daily bars: one move of
// the range-zoom frame (the old frame erased and the new one drawn, both spanning most of
// the image) and one drag-scroll preview step with its price scale.
#include "bench_bars.h"
#include "chart/chart_mouse.h"
#include "chart/xor_drawing.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/main_state.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_bars::StartGuiApp("bench_chart_mouse");
    InitMainState();
    bench_bars::FillWaveBars();
    for (int32_t i = 1; i <= MaxBarCount; ++i) KabukaData->Rec[i].Date = "200101";
    bench_bars::ShowLastBars();
    bench_bars::PricePane(kWidth, kHeight);
    ScaleStep = 800.0f / 7.0f;
    MainState.ChartMemoriBox.SetSize(64, kHeight);
    Settings.DispMode = 8;
    Settings.SisuPaneMode = 2;
    Settings.AshiDot = 2;
    Settings.PlusCursorPenWidth = 1;
    MeigaraCount = 1;
    MeigaraList->Rec[1].Code = 1301;
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Brush.Color = 0xE8E8E8;
    c.FillRect(0, 0, kWidth, kHeight);
}

void BM_RangeZoomFrameMove(benchmark::State& state) {
    SetUp();
    TCanvas& c = MainState.ChartBox.Canvas();
    TPoint from{40, 30};
    TPoint to{1800, 1000};
    DrawXorFrame(pmNotXor, c, from, to);
    int k = 0;
    for (auto _ : state) {
        const TPoint next{1800 + (k % 2 == 0 ? 6 : -6), 1000};
        DrawXorFrame(pmNotXor, c, from, to);
        DrawXorFrame(pmNotXor, c, from, next);
        to = next;
        ++k;
        c.EndPaint();
    }
}
BENCHMARK(BM_RangeZoomFrameMove)->Unit(benchmark::kMicrosecond);

void BM_DragScrollPreviewStep(benchmark::State& state) {
    SetUp();
    MainState.PenPosX = 900;
    int k = 0;
    for (auto _ : state) {
        DragScrollPreview(900 + (k % 2 == 0 ? 6 : -6), 500);
        ++k;
        MainState.ChartBox.Canvas().EndPaint();
    }
}
BENCHMARK(BM_DragScrollPreviewStep)->Unit(benchmark::kMillisecond);

}  // namespace
