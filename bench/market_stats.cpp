// Loading a 12,000-row advance/decline series into the statistics table, finding the rows
// of 12,000 consecutive bar dates, and counting risers and fallers over two day files of
// 4,000 rows each.
#include "state/settings_record.h"
#include "data/market_stats.h"
#include "data/toraku_ratio_update.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Times three jobs of the market statistics on files it generates itself: loading the series,
// looking up its dates, and counting over two day files. Each benchmark makes its own temporary
// folder, resets the global Settings, points TextDir into that folder and writes its input before
// the timed loop starts. The lookup also needs the series loaded first, because it searches the
// table which that load fills.
constexpr int32_t kRows = 12000;
constexpr int32_t kDayRows = 4000;

// A folder of its own under the system's temporary folder, removed at the end.
class TBenchFolder {
public:
    // The process id keeps concurrent runs apart, but two objects alive in one process would share
    // a folder, and the first destroyed would delete it for both.
    TBenchFolder() : dir_(fs::temp_directory_path() / ("quelba_bench_stats_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~TBenchFolder() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Text() const { return PathText(dir_); }
    const fs::path& Path() const { return dir_; }

private:
    fs::path dir_;
};

// Consecutive calendar days from 1 January 1980 as yymmdd.
std::vector<std::string> Dates(int32_t count) {
    std::vector<std::string> dates;
    int y = 1980, m = 1, d = 1;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int32_t i = 0; i < count; ++i) {
        char text[40];
        // The year keeps two digits, so 991231 is followed by 000101 and the dates do not ascend
        // as text throughout.
        std::snprintf(text, sizeof text, "%02d%02d%02d", y % 100, m, d);
        dates.push_back(text);
        const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
        // The day is raised before the test: after 800228 it becomes 29, which leap year 1980
        // allows, and the next step gives 30 > 29 and so 800301.
        if (++d > (m == 2 && leap ? 29 : kDays[m - 1])) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return dates;
}

void WriteTorakuSeries(const TBenchFolder& folder, const std::vector<std::string>& dates) {
    std::string text = "騰落ﾚｼｵ\r\nF:DSHLEK\r\n";
    for (std::size_t i = 0; i < dates.size(); ++i)
        text += dates[i] + "," + std::to_string(800 + i % 300) + "," + std::to_string(700 + i % 200) + "\r\n";
    if (!WriteFileAtomically(SysPath(folder.Text() + "/騰落ﾚｼｵ.csv"), text)) std::abort();
}

void LoadTorakuRatio(benchmark::State& state) {
    TBenchFolder folder;
    // Settings outlives each benchmark, and an earlier one may have left TextDir naming a folder
    // already removed.
    Settings = TSettingsRec{};
    Settings.TextDir = folder.Text();
    WriteTorakuSeries(folder, Dates(kRows));
    for (auto _ : state) {
        if (!LoadTorakuRatioCsv()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(SijoStatTable.Row(kRows));
    }
}
BENCHMARK(LoadTorakuRatio)->Unit(benchmark::kMillisecond);

void FindConsecutiveDates(benchmark::State& state) {
    TBenchFolder folder;
    Settings = TSettingsRec{};
    Settings.TextDir = folder.Text();
    const std::vector<std::string> dates = Dates(kRows - 2);  // the file's two heading lines
    WriteTorakuSeries(folder, dates);
    if (!LoadTorakuRatioCsv()) std::abort();
    for (auto _ : state) {
        int32_t row = 1, a = 0, found = 0;
        for (const std::string& d : dates) found += FindStatValueByDate(d, row, a);
        // The results must add up to 11,998, one for each date.
        if (found != kRows - 2) state.SkipWithError("a date was not found");
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(FindConsecutiveDates)->Unit(benchmark::kMicrosecond);

void CountRisersAndFallers(benchmark::State& state) {
    TBenchFolder folder;
    // The day files go into the folder itself, while TextDir names this subfolder, which starts
    // empty.
    fs::create_directories(folder.Path() / "text");
    Settings = TSettingsRec{};
    Settings.TextDir = folder.Text() + "/text";
    for (int day : {4, 5}) {
        std::string text;
        for (int32_t i = 0; i < kDayRows; ++i) {
            const std::string code = std::to_string(2000 + i * 2);
            // From day 4 to day 5 a close moves by i % 7, wrapped at 500: i = 1 rises from 1041 to
            // 1042, i = 7 stays at 1259, and i = 202 falls from 1498 to 1004.
            const std::string close = std::to_string(1000 + (i * 37 + day * (i % 7)) % 500);
            text += "2024010" + std::to_string(day) + "," + code + "," + (i % 5 ? "t1" : "t2") +
                    "," + close + "," + close + "," + close + "," + close + ",1000\r\n";
        }
        if (!WriteFileAtomically(folder.Path() / ("2024010" + std::to_string(day) + ".txt"), text))
            std::abort();
    }
    for (auto _ : state) UpdateTorakuRatioCsv(1, folder.Text(), "", "txt", "20240105");
}
BENCHMARK(CountRisersAndFallers)->Unit(benchmark::kMillisecond);

}  // namespace
