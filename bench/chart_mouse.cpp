// The chart's mouse work on a 1920x1080 chart image of 1,000 shown daily bars: one move of
// the range-zoom frame (the old frame erased and the new one drawn, both spanning most of
// the image), one drag-scroll preview step with its price scale, one step of the cross
// cursor over the chart and a 1920x300 indicator pane (erase, draw, both labels), and one
// move of the cross over a 10x10 multi-issue display.
#include "bench_bars.h"
#include "chart/chart_mouse.h"
#include "chart/cross_cursor.h"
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

void BM_MoveCrossCursorStep(benchmark::State& state) {
    SetUp();
    TMainState& m = MainState;
    m.SisuBox.SetSize(kWidth, 300);
    m.mnPlusCursor = true;
    m.MacroRunState.OrgAllChart = true;
    m.ChartMouseX = m.ChartMouseY = 0;
    int k = 0;
    for (auto _ : state) {
        const int32_t x = 902 + 2 * (k % 2);
        MoveCrossCursor(m.ChartMouseX, m.ChartMouseY, x, 400 + k % 2);
        ++k;
        m.ChartBox.Canvas().EndPaint();
        m.SisuBox.Canvas().EndPaint();
    }
    benchmark::DoNotOptimize(m.LabelY.Caption);
}
BENCHMARK(BM_MoveCrossCursorStep)->Unit(benchmark::kMicrosecond);

void BM_WideCursorMove(benchmark::State& state) {
    SetUp();
    TMainState& m = MainState;
    const uint8_t mode = Settings.DispMode;
    Settings.DispMode = 4;
    Settings.WideMeigaraX = 10;
    Settings.WideMeigaraY = 10;
    Settings.CursorAtWideFlag = true;
    Settings.AshiDot = 3;
    m.MainFormImage.SetSize(kWidth, kHeight);
    for (int32_t i = 1; i <= 100; ++i) {
        const int32_t col = (i - 1) % 10;
        const int32_t row = (i - 1) / 10;
        m.WidePanel[i] = TWidePanelRec{col * 192, row * 108, col * 192 + 180, row * 108 + 100, i, 3, 0};
    }
    int k = 0;
    for (auto _ : state) {
        MoveCrossCursor(m.ChartMouseX, m.ChartMouseY, 95 + 3 * (k % 2), 50);
        ++k;
        m.MainFormImage.Canvas().EndPaint();
    }
    Settings.DispMode = mode;
}
BENCHMARK(BM_WideCursorMove)->Unit(benchmark::kMicrosecond);

}  // namespace
