// The whole-chart redraw of 1,000 visible bars out of 12,000 loaded, on chart images laid
// out for a 1920x1080 window: clearing and framing, the drawn range, the price scale, the
// series table cleared, six price moving averages, the candles with their volume bars and
// the price and volume labels, the date axis with its dotted month lines, the header line,
// the indicator pane frames and the N-value and PLdot lines. Later drawers extend the same
// pass, once more with the risk bands, and as a kagi, N-bar new-price or neri-ashi chart. The
// price scale alone over the 1,000 shown bars is measured too, as are the ARMS and
// point-and-figure charts over all bars, the close lines of six contract months of a
// commodity and one mouse move's read-out and data table.
#include "bench_bars.h"
#include "data/chart_globals.h"
#include "chart/cursor_readout.h"
#include "chart/gengetu_lines.h"
#include "chart/main_layout.h"
#include "chart/price_scale.h"
#include "chart/price_table.h"
#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int32_t kStrip = 64;
constexpr int32_t kChartWidth = 1920 - kStrip - 8;
constexpr int32_t kChartHeight = 700;
constexpr int32_t kSisuHeight = 300;

void SizeBenchImages() {
    MainState.ChartBox.SetSize(kChartWidth, kChartHeight);
    MainState.ChartMemoriBox.SetSize(kStrip, kChartHeight);
    MainState.YYMMDateBox.SetSize(kChartWidth, 20);
    MainState.SisuBox.SetSize(kChartWidth, kSisuHeight);
    MainState.SisuMemoriBox.SetSize(kStrip, kSisuHeight);
}

void SetUpChart() {
    static bool done = false;
    if (done) return;
    done = true;
    // The scale labels need the fonts of a GUI application.
    bench_bars::StartGuiApp("bench_chart_redraw");
    InitMainState();
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        TKabukaRec& bar = KabukaData->Rec[i];
        const float c = bench_bars::WaveClose(i);
        bar.Date = bench_bars::MonthlyBarDate(i);
        // Alternate rising and falling candles.
        bar.Open = i % 2 == 0 ? c - 5 : c + 5;
        bar.High = c + 10;
        bar.Low = c - 10;
        bar.Close = c;
        bar.Dekidaka = static_cast<float>(4000 + (i * 37) % 6000);
    }
    KabukaCount = MaxBarCount;
    MeigaraCount = 1;
    MeigaraList->Rec[1].Code = 1301;
    MeigaraList->Rec[1].Name = "BENCH";
    Settings.DispMode = 8;
    Settings.DataKind = 3;
    Settings.SisuPaneMode = 2;
    Settings.MaxSisu = 3;
    Settings.FontSize = 9;
    Settings.AshiDot = 1;
    Settings.UpFillAshiFlag = true;
    Settings.DnFillAshiFlag = true;
    Settings.ChartYokoLineFlag = true;
    Settings.ChartMemoriFontSize = 9;
    MainState.mnDispDekidaka = true;
    Settings.IdoLineWidth = "111111";
    bench_bars::SetSixAverageColors();
    SetSettingColor(15, clLime);  // the volume bars
    SisuPeriodTable.IdoKind = 1;
    const int32_t periods[6] = {5, 13, 25, 50, 75, 100};
    int32_t* fields[6] = {&SisuPeriodTable.KabukaIdoPeriod1, &SisuPeriodTable.KabukaIdoPeriod2,
                          &SisuPeriodTable.KabukaIdoPeriod3, &SisuPeriodTable.KabukaIdoPeriod4,
                          &SisuPeriodTable.KabukaIdoPeriod5, &SisuPeriodTable.KabukaIdoPeriod6};
    for (int k = 0; k < 6; ++k) *fields[k] = periods[k];
    MainState.mnKabukaido = true;
    Settings.ChartTateLineFlag = true;
    Settings.NValueFlag = true;
    SisuPeriodTable.NValuePeriod = 15;
    Settings.PLDotFlag = true;
    Settings.ChartPLDotNum = 3;
    MainState.MeigaraIndex = 1;
    MainState.KabukaLoadedOk = true;
    SizeBenchImages();
}

void BM_RedrawChart(benchmark::State& state) {
    SetUpChart();
    for (auto _ : state) {
        Settings.RangeStartDno = MaxBarCount - 999;  // 1,000 bars shown
        RedrawChart(true, MainState.MeigaraIndex);
        MainState.ChartBox.Canvas().EndPaint();
        benchmark::DoNotOptimize(MainState.DispEndDno);
    }
    if (MainState.DispStartDno != MaxBarCount - 999 || MainState.DispEndDno != MaxBarCount)
        state.SkipWithError("unexpected range");
}
BENCHMARK(BM_RedrawChart)->Unit(benchmark::kMillisecond);

// The main window at 1920x1080 with the data tab hidden, laid out as the window lays it
// out: the price pane with its volume bars and five indicator panes of the default kinds
// and periods below it, six panes in all, in the default colours. The destructor puts the
// other benches' settings and images back.
class TSixPaneWindow {
public:
    TSixPaneWindow() : settings_(Settings), periods_(SisuPeriodTable) {
        ApplyColorDefaults(Settings);
        bench_bars::SetSixAverageColors();
        Settings.MaxSisu = 5;
        const int32_t kinds[6] = {2, 8, 11, 13, 8, 14};
        for (int pane = 1; pane <= 6; ++pane) Settings.SisuKinds[pane] = kinds[pane - 1];
        // Deviation 13, slow stochastics -13/6/6, MACD 12/24/9, Kalman 13.
        const std::pair<int32_t, int32_t> periods[] = {{60, 13}, {82, -13}, {83, 6}, {84, 6},
                                                       {93, 12}, {94, 24}, {95, 9}, {99, 13}};
        for (const auto& [element, value] : periods) SisuPeriodTable.SetIntAt(element, value);
        Settings.DispDataFlag = false;
        Settings.ChartAreaPercent = 55;
        TMainLayoutInput in;
        in.ClientWidth = 1920;
        in.ClientHeight = 1040;
        in.OuterWidth = 1920;
        ComputeMainLayout(in, 1, MainLayout);
    }
    ~TSixPaneWindow() {
        Settings = settings_;
        SisuPeriodTable = periods_;
        SizeBenchImages();
    }
    TSixPaneWindow(const TSixPaneWindow&) = delete;
    TSixPaneWindow& operator=(const TSixPaneWindow&) = delete;

private:
    const TSettingsRec settings_;
    const TSisuPeriodTable periods_;
};

// Writes the images of one redraw (price pane, date strip, indicator panes and both scales)
// to files named from `prefix`, to hold two builds' pictures against each other.
void DumpChartImages(const std::string& prefix) {
    const std::pair<const char*, TBitmap*> images[] = {
        {"chart", &MainState.ChartBox},       {"dates", &MainState.YYMMDateBox},
        {"panes", &MainState.SisuBox},        {"scale", &MainState.ChartMemoriBox},
        {"pane-scales", &MainState.SisuMemoriBox},
    };
    for (const auto& [name, image] : images) {
        const std::string file = prefix + "-" + name + ".png";
        image->Image().save(QString::fromLocal8Bit(file.c_str()));
    }
}

// The redraw of 4,000 shown bars, three to an x step (volume bars three pixels wide), and
// of 1,000 at one pixel each, in the six-pane window; aims 8 and 3 ms. QUELBA_BENCH_DUMP
// names a prefix for the images of the first run (see DumpChartImages).
void BM_RedrawChartBars(benchmark::State& state) {
    SetUpChart();
    const TSixPaneWindow window;
    const int32_t shown = static_cast<int32_t>(state.range(0));
    Settings.AshiDot = static_cast<int32_t>(state.range(1));
    bool dumped = false;
    for (auto _ : state) {
        Settings.RangeStartDno = MaxBarCount - shown + 1;
        RedrawChart(true, MainState.MeigaraIndex);
        MainState.ChartBox.Canvas().EndPaint();
        benchmark::DoNotOptimize(MainState.DispEndDno);
        if (const char* dump = std::getenv("QUELBA_BENCH_DUMP"); dump && !dumped) {
            dumped = true;
            DumpChartImages(dump + std::to_string(shown));
        }
    }
    const bool range = MainState.DispStartDno == MaxBarCount - shown + 1 && MainState.DispEndDno == MaxBarCount;
    const bool panes = MainState.SisuBox.Height() > 300 && MainState.ChartBox.Width() > 1700;
    Settings.AshiDot = 1;
    if (!range) state.SkipWithError("unexpected range");
    if (!panes) state.SkipWithError("not laid out as the 1920x1080 window");
    state.SetLabel(shown == 4000 ? "aim 8 ms" : "aim 3 ms");
}
BENCHMARK(BM_RedrawChartBars)->Args({4000, -3})->Args({1000, 1})->Unit(benchmark::kMillisecond);

// The same redraw with the price pane as a kagi (8), N-bar new-price (6) or neri-ashi (9)
// chart over all 12,000 bars.
void BM_RedrawMovementChart(benchmark::State& state) {
    SetUpChart();
    Settings.ChartKind = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
        Settings.RangeStartDno = MaxBarCount - 999;
        RedrawChart(true, MainState.MeigaraIndex);
        MainState.ChartBox.Canvas().EndPaint();
        benchmark::DoNotOptimize(MainState.DispEndDno);
    }
    Settings.ChartKind = 0;
}
BENCHMARK(BM_RedrawMovementChart)->Arg(8)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

// The same redraw with the risk bands in place of the volume bars (three indicators over
// the last 1,000 bars, normalised and drawn), against the plain candlestick redraw above.
void BM_RedrawChartRiskBands(benchmark::State& state) {
    SetUpChart();
    Settings.RiskSisuFlag = true;
    for (auto _ : state) {
        Settings.RangeStartDno = MaxBarCount - 999;
        RedrawChart(true, MainState.MeigaraIndex);
        MainState.ChartBox.Canvas().EndPaint();
        benchmark::DoNotOptimize(MainState.DispEndDno);
    }
    Settings.RiskSisuFlag = false;
}
BENCHMARK(BM_RedrawChartRiskBands)->Unit(benchmark::kMillisecond);

void BM_CalcPriceScale(benchmark::State& state) {
    SetUpChart();
    Settings.RangeStartDno = MaxBarCount - 999;
    Settings.RangeEndDno = MaxBarCount;
    for (auto _ : state) {
        CalcPriceScale(true, 1);
        benchmark::DoNotOptimize(ScaleRange);
    }
    if (ScaleRange <= 0.0f) state.SkipWithError("no scale");
}
BENCHMARK(BM_CalcPriceScale)->Unit(benchmark::kMicrosecond);

}  // namespace

// The redraw over all 12,000 bars as ARMS (2) and point-and-figure (10) charts, against the
// candlestick redraw of the same bars (0); aim 1.5 times the candlesticks.
void BM_RedrawArmsPandF(benchmark::State& state) {
    SetUpChart();
    Settings.ChartKind = static_cast<uint8_t>(state.range(0));
    SetCommandLineParams({std::string(DeveloperSwitch)});  // point and figure is a developer chart
    for (auto _ : state) {
        Settings.RangeStartDno = 1;
        RedrawChart(true, MainState.MeigaraIndex);
        MainState.ChartBox.Canvas().EndPaint();
        benchmark::DoNotOptimize(MainState.DispEndDno);
    }
    SetCommandLineParams({});
    Settings.ChartKind = 0;
    if (state.range(0) != 0) state.SetLabel("aim 1.5 x kind 0");
}
BENCHMARK(BM_RedrawArmsPandF)->Arg(0)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

namespace {

// A commodity (code 12) at entries 2..8 of the list: the lead series "0000" and six contract
// months "2601".."2606" of 1,000 bars down to 500, all ending on the same day, written
// into a temporary commodity folder.
constexpr int32_t kGengetuLead = 2;
constexpr int32_t kGengetuContracts = 6;
constexpr int32_t kGengetuBars = 1000;

void WriteGengetuSeries(const std::string& folder, const std::string& name, int32_t first, float base) {
    std::ofstream out(folder + "/012" + name, std::ios::binary);
    out << "F:DSHLEK\r\n";
    char row[96];
    for (int32_t i = first; i <= kGengetuBars; ++i) {
        const int32_t month = (i - 1) / 21;
        const float c = std::round(base + 200.0f * std::sin(i / 40.0f) + 30.0f * std::sin(i / 3.0f));
        std::snprintf(row, sizeof row, "%02d%02d%02d,%.0f,%.0f,%.0f,%.0f,%d\r\n", month / 12 % 100,
                      month % 12 + 1, (i - 1) % 21 + 1, c - 5, c + 10, c - 10, c, 100 + i % 50);
        out << row;
    }
}

QTemporaryDir& GengetuFolder() {
    static QTemporaryDir dir;
    static bool written = false;
    if (!written && dir.isValid()) {
        written = true;
        const std::string folder = dir.path().toStdString();
        WriteGengetuSeries(folder, "0000", 1, 3000);
        for (int32_t k = 1; k <= kGengetuContracts; ++k)
            WriteGengetuSeries(folder, "260" + std::to_string(k), 1 + (k - 1) * 100, 3000.0f + 50.0f * k);
    }
    return dir;
}

}  // namespace

// The contract-month chart of a commodity with six contracts, 1,000 bars shown; aim 3 times
// the candlestick redraw of 1,000 shown bars (BM_RedrawChart).
void BM_RedrawGengetuLines(benchmark::State& state) {
    SetUpChart();
    QTemporaryDir& dir = GengetuFolder();
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The redraw may load the commodity's own series: the bench's bars are put back after.
    const TSettingsRec saved = Settings;
    const auto bars = std::make_unique<TKabukaDataBlock>(*KabukaData);
    const int32_t barCount = KabukaCount;
    Settings.ShohinDir = dir.path().toStdString();
    Settings.DataKind = 6;
    Settings.AllGengetuFlag = true;
    for (int32_t k = 0; k <= kGengetuContracts; ++k) {
        TMeigaraRec& r = MeigaraList->Rec[kGengetuLead + k];
        r.Code = 12;
        r.Name = k == 0 ? std::string("0000") : "260" + std::to_string(k);
    }
    MeigaraCount = kGengetuLead + kGengetuContracts;
    MainState.MeigaraIndex = kGengetuLead;
    for (auto _ : state) {
        Settings.RangeStartDno = 1;
        RedrawChart(true, MainState.MeigaraIndex);
        MainState.ChartBox.Canvas().EndPaint();
        benchmark::DoNotOptimize(MainState.DispEndDno);
    }
    // The third contract's line must be there, or the chart drew something else.
    const QImage& image = MainState.ChartBox.Image();
    int32_t third = 0;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) third += QRgbToTColor(image.pixel(x, y)) == GengetuColor(3);
    Settings = saved;
    *KabukaData = *bars;
    KabukaCount = barCount;
    for (int32_t k = 0; k <= kGengetuContracts; ++k) MeigaraList->Rec[kGengetuLead + k] = TMeigaraRec{};
    MeigaraCount = 1;
    MainState.MeigaraIndex = 1;
    if (third < 100) state.SkipWithError("no contract-month lines drawn");
    state.SetLabel("aim 3 x BM_RedrawChart");
}
BENCHMARK(BM_RedrawGengetuLines)->Unit(benchmark::kMillisecond);

// One mouse move over the chart: the read-out column written into the chart and the data
// table redrawn for the bar under the cursor; aim under 1 ms.
void BM_CursorReadoutAndTable(benchmark::State& state) {
    SetUpChart();
    Settings.RangeStartDno = MaxBarCount - 999;
    RedrawChart(true, MainState.MeigaraIndex);
    Settings.DataInChartFlag = true;
    Settings.SisuInChartFlag = true;
    MainState.sbDispData = true;
    MainState.DataBox1.SetSize(200, kChartHeight);
    MainState.DataAreaRect = TRect{0, 0, 200, kChartHeight};
    int32_t bar = MaxBarCount - 500;
    for (auto _ : state) {
        DrawCursorReadout(MainState.MeigaraIndex, bar, 20, 60);
        UpdatePriceTableForCursor(&MainState.DataBox1.Canvas(), MainState.MeigaraIndex, bar);
        MainState.ChartBox.Canvas().EndPaint();
        MainState.DataBox1.Canvas().EndPaint();
        bar = bar == MaxBarCount ? MaxBarCount - 500 : bar + 1;
    }
    Settings.DataInChartFlag = Settings.SisuInChartFlag = false;
    MainState.sbDispData = false;
    state.SetLabel("aim 1 ms");
}
BENCHMARK(BM_CursorReadoutAndTable)->Unit(benchmark::kMicrosecond);
