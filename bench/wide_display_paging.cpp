// Paging the multi-issue display: one 3 x 3 page of the all-issues list over a pack folder
// (60 issues, three files of 1,000 days), against the same nine loads and panel redraws
// made directly. The page may cost at most 1.2 times the direct work.
#include "bench_bars.h"
#include "pack_image.h"

#include "chart/redraw_chart.h"
#include "chart/wide_display.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kIssues = 60;
constexpr int32_t kFiles = 3;
constexpr int32_t kDaysPerFile = 1000;
// The pack files and the issue list both number issue n as kFirstCode + n, codes 1301 to 1360, so
// changing it here keeps the two in step.
constexpr int32_t kFirstCode = 1300;
constexpr int32_t kClientWidth = 1920, kClientHeight = 1080;

// Builds one file of the folder as an in-memory image and writes it in one go. The file argument
// counts from 0 and shifts the day numbers, so the files follow one another without a gap or an
// overlap.
bool WriteFolderFile(const fs::path& path, int32_t file) {
    const TPackLayout layout(kIssues, kDaysPerFile, PackFixRecSize, GetDayRecSize(3));
    std::vector<uint8_t> bytes = pack_image::EmptyImage(layout, kIssues, kDaysPerFile);
    // Days count from 1 in the layout but from 0 in the weekday sequence: day 1 of the third file
    // is 2 * 1000 + 1 - 1 = 2000.
    for (int32_t t = 1; t <= kDaysPerFile; ++t)
        pack_image::PutWeekdayDate(bytes, layout, t, file * kDaysPerFile + t - 1, 1990);
    bool fix = false;
    TPackFixCodes fixCodes{};
    for (int32_t k = 1; k <= kIssues; ++k) {
        uint8_t* entry = &bytes[static_cast<std::size_t>(layout.CodeEntryPos(k))];
        pack_image::PutWord(entry, kFirstCode + k);
        entry[2] = 1;
        uint8_t* block = &bytes[static_cast<std::size_t>(layout.BlockPos(k))];
        for (int32_t t = 1; t <= kDaysPerFile; ++t) {
            const int32_t d = file * kDaysPerFile + t;
            // Made-up but repeatable prices that differ by issue and day: k = 1, d = 1 gives 500 +
            // 48 = 548, with 551, 557 and 553 beside it. The low stays within 500 to 1399, and the
            // figure scaled by 100 is at least 300, so no day looks empty.
            const float low = 500.0f + static_cast<float>((k * 37 + d * 11) % 900);
            EncodeDayRecord(fix, fixCodes, block, static_cast<std::size_t>(layout.BlockSize()),
                            static_cast<int32_t>(1 + layout.DayRecOffset(t)), low + 3, low + 9, low, low + 5,
                            100.0f * static_cast<float>((k + d) % 5000 + 1), 3);
        }
    }
    return pack_image::WriteImage(path, bytes);
}

// Owns a pack folder for the life of the process. The process id in its name keeps two runs at
// once from sharing or deleting each other's files.
class TFolder {
public:
    TFolder() : dir_(fs::temp_directory_path() / ("quelba_bench_wide_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        for (int32_t f = 0; f < kFiles; ++f) {
            char name[8];
            std::snprintf(name, sizeof name, "Q%02d", f + 1);
            // Without its files the benchmark would time something else, so a failed write ends
            // the run.
            if (!WriteFolderFile(dir_ / name, f)) std::abort();
        }
    }
    ~TFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Text() const { return PathText(dir_); }

private:
    fs::path dir_;
};

// Both benchmarks call this, and the benchmark library may enter each function several times, so
// the work is done on the first call and the state is shared from then on.
void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_bars::StartGuiApp("bench_wide_display_paging");
    // Static, so the files stay in place for the loads of both benchmarks and go away at program
    // exit.
    static TFolder folder;
    InitMainState();
    pack_image::SetUpPackLoad(folder.Text(), "Q01-Q03");
    LoadPackList();
    for (int32_t n = 1; n <= kIssues; ++n) {
        MeigaraList->Rec[n].Code = static_cast<int16_t>(kFirstCode + n);
        MeigaraList->Rec[n].Name = "BENCH";
        MeigaraInfo->Rec[n].Sijo = 1;
    }
    MeigaraCount = kIssues;
    Settings.DispMode = 4;
    Settings.SelectMeigara = 0;
    // Nine panels. The 9 and 3 written out in both benchmarks depend on this grid and must change
    // with it.
    Settings.WideMeigaraX = 3;
    Settings.WideMeigaraY = 3;
    Settings.FontSize = 9;
    Settings.AshiDot = 3;
    MainState.ClientWidth = kClientWidth;
    MainState.ClientHeight = kClientHeight;
    MainState.MainFormImage.SetSize(kClientWidth, kClientHeight);
    MainState.ChartBox.SetSize(kClientWidth - 200, kClientHeight - 300);
    MainState.DataBox1.SetSize(100, 300);
}

// Pages through the list: each page is the nine issues after the last.
void BM_WidePage(benchmark::State& state) {
    SetUp();
    int32_t start = 1;
    for (auto _ : state) {
        MainState.GoingBack = true;
        PaintWideDisplay(start);
        MainState.MainFormImage.Canvas().EndPaint();
        // The next page starts from where the paint left MeigaraIndex: a value of 8 gives 10.
        start = MainState.MeigaraIndex + 2;
        if (start > kIssues - 9) start = 1;
    }
    // Looks at the ninth panel of the last page painted; if it is empty, the page held less work
    // than the nine direct loads it is compared with.
    if (MainState.WidePanel[9].MeigaraIndex == 0) state.SkipWithError("page not full");
}
BENCHMARK(BM_WidePage)->Unit(benchmark::kMillisecond);

// The work a page holds: nine loads, each laid out and redrawn into its panel.
void BM_NineLoadsAndPanelRedraws(benchmark::State& state) {
    SetUp();
    // The grid is worked out once, outside the timed loop.
    const TWideGrid g = WideGridGeometry(kClientWidth, kClientHeight, 0, 0);
    int32_t start = 1;
    for (auto _ : state) {
        for (int32_t k = 0; k < 9; ++k) {
            int32_t issue = start + k;
            // Panels fill row by row: k = 5 goes to column 2 of row 1, counted from 0.
            LayoutWidePanel(g.Left + k % 3 * g.PanelWidth, g.Top + k / 3 * g.PanelHeight, g.PanelWidth, g.PanelHeight);
            KabukaCount = LoadKabukaData(1, std::string(), issue, MainState.KabukaLoadedOk);
            // Reset before the redraw so that a range start left from the previous issue does not
            // carry over.
            Settings.RangeStartDno = 0;
            MainState.MeigaraIndex = issue;
            RedrawChart(true, issue);
        }
        MainState.MainFormImage.Canvas().EndPaint();
        start += 9;
        // Starts run 1, 10, 19, 28, 37, 46; 55 is past 51, so the list begins again before a page
        // could run off its end.
        if (start > kIssues - 9) start = 1;
    }
}
BENCHMARK(BM_NineLoadsAndPanelRedraws)->Unit(benchmark::kMillisecond);

}  // namespace
