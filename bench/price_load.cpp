// Loading one issue's full 12,000 daily bars from a pack series of three files, and
// building weekly bars from 12,000 daily bars.
#include "state/settings_record.h"
#include "data/bar_aggregation.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/pack_table.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "platform/sys_path.h"

#include "pack_series_folder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace bench_series;

// The folder is static because the benchmark library may call this function several times; the
// three pack files are then written on the first call only and removed at program exit.
void LoadFullDailySeries(benchmark::State& state) {
    static const TSeriesFolder folder;
    SetUpSeries(folder);
    bool ok = false;
    for (auto _ : state) {
        const int32_t count = LoadKabukaData(1, "", 1, ok);
        // Three files of 12,000 / 3 = 4,000 days must add up to MaxBarCount; a load that stopped
        // early would otherwise be timed as a fast one.
        if (count != MaxBarCount) {
            state.SkipWithError("not every bar was loaded");
            break;
        }
        benchmark::DoNotOptimize(KabukaData->Rec[count].Close);
    }
}
BENCHMARK(LoadFullDailySeries)->Unit(benchmark::kMicrosecond);

// The floor for the load above: open, pread and close of the bytes it needs (the header,
// the date and code tables and the issue's block of each file) from the page cache.
void RawReadOfSeriesBytes(benchmark::State& state) {
    static const TSeriesFolder folder;
    const TPackLayout layout(kIssues, kDaysPerFile, PackFixRecSize, GetDayRecSize(3));
    // One buffer serves both reads, so it must hold the larger. The tables take 6 + 3 * 4000 + 3 *
    // 200 = 12,606 bytes; a block with 14-byte day records takes 13 + 14 * 4000 = 56,013. A far
    // larger kIssues would turn that round.
    std::vector<uint8_t> bytes(static_cast<std::size_t>(layout.BlockSize()));
    std::vector<std::string> paths;
    for (int32_t f = 1; f <= kFiles; ++f) paths.push_back(folder.Text() + "/Q0" + std::to_string(f));
    for (auto _ : state) {
        for (const std::string& path : paths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) std::abort();
            const auto tables = static_cast<std::size_t>(layout.FixLengthPos());
            const auto block = static_cast<std::size_t>(layout.BlockSize());
            // A short read counts as a failure too, since the floor only holds if every byte was
            // fetched.
            if (::pread(fd, bytes.data(), tables, 0) != static_cast<ssize_t>(tables) ||
                ::pread(fd, bytes.data(), block, layout.BlockPos(kIssues)) != static_cast<ssize_t>(block))
                std::abort();
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(RawReadOfSeriesBytes)->Unit(benchmark::kMicrosecond);

void WeeklyBarsOfFullSeries(benchmark::State& state) {
    auto daily = std::make_unique<TKabukaDataBlock>();
    auto work = std::make_unique<TKabukaDataBlock>();
    // Clears slot 0 and the fields the loop below leaves unset, so that the copies hold defined
    // values.
    std::memset(daily.get(), 0, sizeof *daily);
    TCalendar calendar;
    for (int32_t i = 1; i <= MaxBarCount; ++i, calendar.Next()) {
        char date[32];
        // Two-digit years: the dates run from "800101" through "991231" and "000101" to "121107",
        // weekends included.
        std::snprintf(date, sizeof date, "%02d%02d%02d", calendar.Year % 100, calendar.Month, calendar.Day);
        TKabukaRec& bar = daily->Rec[i];
        bar.Date = date;
        // Bar 1 gets low 201, open 211, close 221 and high 231, so open and close stay within the
        // range.
        bar.Low = 200.0f + static_cast<float>(i % 600);
        bar.Open = bar.Low + 10;
        bar.High = bar.Low + 30;
        bar.Close = bar.Low + 20;
        bar.Dekidaka = 1000.0f * static_cast<float>(i % 900 + 1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each round needs daily bars again, whatever the last call left in `work`; the copy stays
        // outside the timing.
        std::memcpy(work.get(), daily.get(), sizeof *work);
        state.ResumeTiming();
        benchmark::DoNotOptimize(AggregateKabukaBars(1, *work, MaxBarCount));
    }
}
BENCHMARK(WeeklyBarsOfFullSeries)->Unit(benchmark::kMicrosecond);

}  // namespace
