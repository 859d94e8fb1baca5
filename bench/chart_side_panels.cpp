// The whole-chart redraw of 12,000 loaded daily bars (1,000 shown) on chart images laid out
// for a 1920x1080 window, plain (candlesticks and volume) and with the side panels on: the
// margin balances of the last 100 weeks over the volume area, the price table of the data
// tab and a top/bottom ratio pane; aim 1.3 times the plain redraw. Then a commodity of
// 12,000 bars, plain and with each spread display, which loads the partner series or the
// contract months from their text files; aim 2 times its plain redraw.
#include "bench_bars.h"
#include "chart/main_layout.h"
#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "data/date_text.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/shohin_table.h"
#include "data/sinyo_records.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// Consecutive days from 1990-01-02, one a bar.
std::string BarDate(int32_t i) {
    static std::string dates[MaxBarCount + 1];
    if (dates[1].empty()) {
        std::string d = "900102";
        for (int32_t k = 1; k <= MaxBarCount; ++k) {
            dates[k] = d;
            NextDateStr(d);
        }
    }
    return dates[i];
}

// The chart images take the sizes the main window gives them at 1920x1080: with the data
// tab shown, its data area narrows the chart page beside it.
void LayOutWindow(bool dataTab) {
    Settings.DispDataFlag = dataTab;
    TMainLayoutInput in;
    in.ClientWidth = 1920;
    in.ClientHeight = 1040;
    in.OuterWidth = 1920;
    ComputeMainLayout(in, 1, MainLayout);
}

void SetUpChart() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_bars::StartGuiApp("bench_chart_side_panels");
    InitMainState();
    Settings.DispMode = 8;
    Settings.SisuPaneMode = 2;
    Settings.MaxSisu = 3;
    Settings.FontSize = 9;
    Settings.AshiDot = 1;
    Settings.ChartMemoriFontSize = 9;
    MainState.mnDispDekidaka = true;
    MainState.KabukaLoadedOk = true;
    Settings.ChartAreaPercent = 60;
    Settings.GraphAreaPercent = 24;
    Settings.DataArea = 200;
    LayOutWindow(false);
}


// Issue 1301 with 12,000 daily bars and a margin record of its last 100 weeks.
void SetUpStock() {
    SetUpChart();
    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    Settings.SinyoDir = Folder().path().toStdString();
    MeigaraCount = 1;
    MeigaraList->Rec[1].Code = 1301;
    MeigaraList->Rec[1].Name = "BENCH";
    MainState.MeigaraIndex = 1;
    bench_bars::FillWaveBars(5);
    for (int32_t i = 1; i <= MaxBarCount; ++i) KabukaData->Rec[i].Date = BarDate(i);
    static bool written = false;
    if (!written) {
        written = true;
        TSinyoRec rec{};
        rec.Code = 1301;
        for (int32_t k = 1; k <= 100; ++k) {
            rec.Entries[k].Date = BarDate(MaxBarCount - 7 * (100 - k));
            rec.Entries[k].KaiZan = 900000 + 3000 * k;
            rec.Entries[k].UriZan = 300000 + 1000 * (k % 17);
        }
        const std::string path = Folder().path().toStdString() + "/Sinyo.Dat";
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
        }
        // Written on an earlier day, as a user's margin files are between imports: the
        // redraws may keep what they read only from files that have settled.
        const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        std::filesystem::last_write_time(path, earlier);
        std::filesystem::last_write_time(Folder().path().toStdString(), earlier);
    }
    MeigaraInfo->Rec[1].SinyoRecNo = 1;
}

void Redraw() {
    Settings.RangeStartDno = MaxBarCount - 999;
    RedrawChart(true, MainState.MeigaraIndex);
    MainState.ChartBox.Canvas().EndPaint();
    benchmark::DoNotOptimize(MainState.DispEndDno);
}

// A bit mask of the side panels: 1 the margin balances, 2 the data tab, 4 the kind-15
// pane; 0 is the plain redraw and 7 the case the aim is for.
void BM_RedrawSidePanels(benchmark::State& state) {
    SetUpStock();
    const int64_t panels = state.range(0);
    MainState.mnSinyoZan = MainState.SinyoDataOpen = (panels & 1) != 0;
    MainState.sbDispData = (panels & 2) != 0;
    MainState.DataBookActivePage = 0;
    Settings.SisuKinds[1] = (panels & 4) != 0 ? 15 : 0;
    LayOutWindow(MainState.sbDispData);
    for (auto _ : state) Redraw();
    if ((panels & 1) != 0 && SinyoRec.Entries[100].KaiZan == 0) state.SkipWithError("no margin record read");
    MainState.mnSinyoZan = MainState.SinyoDataOpen = MainState.sbDispData = false;
    Settings.SisuKinds[1] = 0;
    LayOutWindow(false);
    if (panels == 7) state.SetLabel("aim 1.3 x plain");
}
BENCHMARK(BM_RedrawSidePanels)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond);

// A commodity's text series: 12,000 days of closes around base.
// Written as a file of earlier days: the loader keeps only files that have settled.
void WriteCommodity(const std::string& file, float base) {
    const std::string path = Folder().path().toStdString() + "/" + file;
    {
        std::ofstream out(path, std::ios::binary);
        out << "F:DSHLEK\r\n";
        char row[96];
        for (int32_t i = 1; i <= MaxBarCount; ++i) {
            const float c = std::round(base + 200.0f * std::sin(i / 40.0f) + 30.0f * std::sin(i / 3.0f));
            std::snprintf(row, sizeof row, "%s,%.0f,%.0f,%.0f,%.0f,%d\r\n", BarDate(i).c_str(), c - 5, c + 10,
                          c - 10, c, 100 + i % 50);
            out << row;
        }
    }
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
}

// Gold (11) with its lead series and six contract months, platinum (12) its partner.
void SetUpCommodity() {
    SetUpChart();
    static bool written = false;
    const char* const months[6] = {"2702", "2704", "2706", "2708", "2710", "2712"};
    if (!written) {
        written = true;
        WriteCommodity("0110000", 3000);
        for (int k = 0; k < 6; ++k) WriteCommodity(std::string("011") + months[k], 3000.0f + 40.0f * k);
        WriteCommodity("0120000", 1500);
    }
    Settings.DataKind = 6;
    Settings.ShohinDir = Folder().path().toStdString();
    ClearMeigaraTables();
    MeigaraList->Rec[1].Code = 11;
    // A lead series has a double-byte name: that is what maps it to "<code>0000".
    MeigaraList->Rec[1].Name = "金";
    for (int k = 0; k < 6; ++k) {
        MeigaraList->Rec[2 + k].Code = 11;
        MeigaraList->Rec[2 + k].Name = months[k];
    }
    MeigaraList->Rec[8].Code = 12;
    MeigaraList->Rec[8].Name = "白金";
    MeigaraCount = 8;
    *ShohinTable = TShohinTableBlock{};
    TSayaPair& p = ShohinTable->SayaPair[1];
    p.CodeA = "11";
    p.NameA = "0000";
    p.FactorA = "1";
    p.CodeB = "12";
    p.NameB = "0000";
    p.FactorB = "1";
    MainState.MeigaraIndex = 1;
    bool ok = false;
    NowMeigaraNo = 0;
    LoadKabukaData(1, "", 1, ok);
}

// 0 plain, 1 the comparison spread, 2 the contract-month panel.
void BM_RedrawSpreads(benchmark::State& state) {
    SetUpCommodity();
    if (KabukaCount != MaxBarCount) {
        state.SkipWithError("the commodity did not load");
        return;
    }
    Settings.SayaFlag = state.range(0) == 1;
    Settings.SayaGraphFlag = state.range(0) == 2;
    for (auto _ : state) Redraw();
    Settings.SayaFlag = Settings.SayaGraphFlag = false;
    if (state.range(0) != 0) state.SetLabel("aim 2 x plain");
}
BENCHMARK(BM_RedrawSpreads)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
