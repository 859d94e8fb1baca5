// The drawn-line engine: loading a line file of 300 records, and drawing 280 trend lines
// and 20 day-count sets onto a 1920x1080 chart image of 1,000 shown daily bars out of
// 12,000 (every object placed from its dates and prices first).
#include "bench_bars.h"
#include "chart/line_drawing.h"
#include "state/settings_record.h"
#include "data/line_files.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/line_table.h"
#include "state/main_state.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

std::string BarDate(int32_t i) {
    // One date a day, 28-day months, from 1 January 1990.
    const int32_t d = i - 1;
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", (90 + d / 336) % 100, 1 + d / 28 % 12,
                  1 + d % 28);
    return date;
}

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_bars::StartGuiApp("bench_line_drawing");
    InitMainState();
    bench_bars::FillWaveBars();
    for (int32_t i = 1; i <= MaxBarCount; ++i) KabukaData->Rec[i].Date = BarDate(i);
    bench_bars::ShowLastBars();
    bench_bars::PricePane(kWidth, kHeight);
    ScaleStep = 800.0f / 7.0f;
    PricePaneTop = 40;
    Settings.DispMode = 8;
    Settings.SisuPaneMode = 2;
    Settings.AshiDot = 2;
    MeigaraCount = 1;
    MeigaraList->Rec[1].Code = 1301;
    Settings.DataDir = Folder().path().toStdString();
    MainState.mnLineDisp = true;
    MainState.mnDispTatiai = true;

    // 280 trend lines and 20 day-count sets over the shown bars, written with the writer.
    std::memset(static_cast<void*>(LineTable), 0, sizeof *LineTable);
    const int32_t first = Settings.RangeStartDno;
    for (int32_t k = 0; k < 300; ++k) {
        TLineRec& r = LineTable->Lines[++LineTable->Count];
        const int32_t b1 = first + (k * 37) % 900;
        const int32_t b2 = b1 + 20 + k % 80;
        r.Kind = k < 280 ? 1 : 2;
        r.StoredStyle = 3;
        r.Date1 = BarDate(b1);
        r.Date2 = BarDate(b2);
        r.Price1 = bench_bars::WaveClose(b1);
        r.Price2 = bench_bars::WaveClose(b2);
        r.Color = 0xFF0000 + k;
        r.Style = 3;  // what new lines and sets are drawn with
        r.PriceScale = 1;
        r.LineLength = 200;
        if (r.Kind == 2) r.Text = "9-17-26-33-42-51";
    }
    WriteLineFile(1);
}

void BM_LoadLineFile(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadLineFile(1));
    }
    state.counters["records"] = LineTable->Count;
}
BENCHMARK(BM_LoadLineFile)->Unit(benchmark::kMicrosecond);

void BM_DrawLines(benchmark::State& state) {
    SetUp();
    LoadLineFile(1);
    for (auto _ : state) {
        DrawLines(2);
        MainState.ChartBox.Canvas().EndPaint();
    }
    state.counters["records"] = LineTable->Count;
}
BENCHMARK(BM_DrawLines)->Unit(benchmark::kMillisecond);

// The same with the trend lines restyled: a third dashed, a third dotted.
void BM_DrawLinesMixedStyles(benchmark::State& state) {
    SetUp();
    LoadLineFile(1);
    for (int32_t k = 1; k <= 280; ++k) LineTable->Lines[k].Style = 1 + k % 3;
    for (auto _ : state) {
        DrawLines(2);
        MainState.ChartBox.Canvas().EndPaint();
    }
}
BENCHMARK(BM_DrawLinesMixedStyles)->Unit(benchmark::kMillisecond);

}  // namespace
