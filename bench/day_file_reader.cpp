// Reading a day file of 4,500 lines (4,000 issues, every eighth on two markets) with a full
// master list: the per-line work of a day import before any record is written.
#include "state/settings_record.h"
#include "data/day_file_reader.h"
#include "data/meigara_list.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kIssues = 4000;

void ReadSourceTwoDayFile(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("quelba_bench_day_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Settings = TSettingsRec{};
    Settings.DataKind = 3;
    AllocateListBlocks();
    ClearMeigaraTables();
    std::string text;
    for (int32_t i = 1; i <= kIssues; ++i) {
        const int32_t code = 1300 + i;
        // Codes run from 1301 to 5300, which fits 16 bits, and each code used in the file is in
        // the list.
        MeigaraList->Rec[i].Code = static_cast<int16_t>(code);
        const std::string head = "20240510," + std::to_string(code) + ",";
        const std::string tail = "," + std::to_string(code) + " 銘柄,100,110,90,105," + std::to_string(i * 10) + "\r\n";
        text += head + "11" + tail;
        // Every eighth issue gets a second line that differs only in its market field, "21" after
        // "11". That adds 500 lines to the 4,000.
        if (i % 8 == 0) text += head + "21" + tail;
    }
    MeigaraCount = kIssues;
    const std::string path = PathText(dir / "T240510.csv");
    if (!WriteFileAtomically(SysPath(path), text)) std::abort();
    // A new reader each time makes opening the file part of the measurement, along with reading it
    // to the end.
    for (auto _ : state) {
        TDayFileReader reader;
        if (!reader.Open(2, path)) state.SkipWithError("open failed");
        TDayLine line;
        int32_t n = 0;
        while (reader.Next(line)) ++n;
        benchmark::DoNotOptimize(n);
    }
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up cannot end the benchmark run.
    fs::remove_all(dir, ec);
}
BENCHMARK(ReadSourceTwoDayFile)->Unit(benchmark::kMillisecond);

}  // namespace
