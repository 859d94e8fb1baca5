// Exporting every issue of a pack range to text files against loading the same series
// alone: three files of 500 days (1,500 days) generated once under the build tree. The
// export should take no more than twice the loads. Both are measured in the same run, in
// wall time ("load_s", "export_s", "ratio") and in the process's CPU time ("load_cpu_s",
// "export_cpu_s", "cpu_ratio"; time spent asleep waiting for the disk is no CPU time;
// "export_sys_s" is the export's part in the kernel).
// "floor_s" is the same bytes written to the same files with plain system calls and the
// same safety ("floor_cpu_s" its CPU time), and "to_floor" the export's wall time against it.
//
// The range holds 1,800 issues: with 2,000 a 500-day file passes 100,000 blocks of 128
// bytes, which daily loads never read (the long-history files).
#include "company/kabuka_text_export.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "pack_image.h"
#include "platform/sys_path.h"
#include "state/main_state.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kIssues = 1800;
constexpr int32_t kFiles = 3;
constexpr int32_t kDaysPerFile = 500;
constexpr int32_t kFirstCode = 1300;

bool WriteRangeFile(const fs::path& path, int32_t file) {
    const TPackLayout layout(kIssues, kDaysPerFile, PackFixRecSize, GetDayRecSize(3));
    std::vector<uint8_t> bytes = pack_image::EmptyImage(layout, kIssues, kDaysPerFile);
    for (int32_t t = 1; t <= kDaysPerFile; ++t)
        pack_image::PutWeekdayDate(bytes, layout, t, file * kDaysPerFile + t - 1, 2005);
    bool fix = false;
    TPackFixCodes fixCodes{};
    for (int32_t k = 1; k <= kIssues; ++k) {
        uint8_t* entry = &bytes[static_cast<std::size_t>(layout.CodeEntryPos(k))];
        pack_image::PutWord(entry, kFirstCode + k);
        entry[2] = static_cast<uint8_t>(k % 3);
        uint8_t* block = &bytes[static_cast<std::size_t>(layout.BlockPos(k))];
        for (int32_t t = 1; t <= kDaysPerFile; ++t) {
            const int32_t d = file * kDaysPerFile + t;
            const float low = 100.0f + static_cast<float>((k * 37 + d * 11) % 9000);
            EncodeDayRecord(fix, fixCodes, block, static_cast<std::size_t>(layout.BlockSize()),
                            static_cast<int32_t>(1 + layout.DayRecOffset(t)), low + 3, low + 9, low, low + 5,
                            100.0f * static_cast<float>((k + d) % 5000 + 1), 3);
        }
    }
    return pack_image::WriteImage(path, bytes);
}

std::string EnsureRange() {
    return pack_image::EnsurePackFiles(pack_image::BenchDataPath("text_export_range") / "QPAC", kFiles,
                                       WriteRangeFile);
}

void SetUp() {
    InitMainState();
    pack_image::SetUpPackLoad(EnsureRange(), "Q01-Q03");
    LoadPackList();
    ClearMeigaraTables();
    for (int32_t n = 1; n <= kIssues; ++n) {
        MeigaraList->Rec[n].Code = static_cast<int16_t>(kFirstCode + n);
        MeigaraList->Rec[n].Name = "ISSUE";
        MeigaraInfo->Rec[n].Sijo = static_cast<int8_t>(n % 3);
    }
    MeigaraCount = kIssues;
}

int64_t LoadAll() {
    int64_t bars = 0;
    for (int32_t n = 1; n <= kIssues; ++n) {
        bool ok = false;
        bars += LoadKabukaData(1, "", n, ok);
    }
    return bars;
}

TKabukaExportOptions ExportOptions() {
    TKabukaExportOptions o;
    o.OutFolder = PathText(pack_image::BenchDataPath("text_export_range") / "out");
    o.MakeSubFolder = true;
    o.Format = 1;
    o.doExcelDateFormat = true;
    fs::create_directories(pack_image::BenchDataPath("text_export_range") / "out");
    return o;
}

// The floor of the export's file work: the same bytes written to the same files with plain
// system calls and the same safety (each file written beside its target, on disk before
// any is renamed over its target).
void WriteFilesPlainly(const std::vector<std::pair<fs::path, std::string>>& files) {
    std::vector<int> fds;
    fds.reserve(files.size());
    for (const auto& [path, bytes] : files) {
        const std::string temp = path.string() + ".floor";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        fds.push_back(fd);
    }
    for (const int fd : fds) {
        ::fdatasync(fd);
        ::close(fd);
    }
    for (const auto& [path, bytes] : files) ::rename((path.string() + ".floor").c_str(), path.c_str());
}

std::vector<std::pair<fs::path, std::string>> ReadExportedFiles(const std::string& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(SysPath(folder))) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return files;
}

// Wall and process CPU time of one call, the CPU time also split into user and kernel.
struct TTimes {
    double Wall = 0;
    double Cpu = 0;
    double Kernel = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

template <class F>
TTimes Measure(F&& f) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto wall = std::chrono::steady_clock::now();
    f();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    ::getrusage(RUSAGE_SELF, &after);
    const double kernel = Seconds(after.ru_stime) - Seconds(before.ru_stime);
    return {seconds, Seconds(after.ru_utime) - Seconds(before.ru_utime) + kernel, kernel};
}

void LoadEveryIssueOfRange(benchmark::State& state) {
    SetUp();
    int64_t bars = 0;
    for (auto _ : state) bars = LoadAll();
    state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(LoadEveryIssueOfRange)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportEveryIssueOfRange(benchmark::State& state) {
    SetUp();
    const TKabukaExportOptions options = ExportOptions();
    TDataUtilRun run;
    int32_t files = 0;
    for (auto _ : state) files = ExportKabukaToText(options, run);
    // Both figures from one pass each, in the same run.
    const TTimes load = Measure([] { LoadAll(); });
    const TTimes exported = Measure([&] { ExportKabukaToText(options, run); });
    const auto outFiles = ReadExportedFiles(options.OutFolder);
    const TTimes floor = Measure([&] { WriteFilesPlainly(outFiles); });
    state.counters["files"] = files;
    state.counters["floor_s"] = floor.Wall;
    state.counters["floor_cpu_s"] = floor.Cpu;
    state.counters["to_floor"] = exported.Wall / floor.Wall;
    state.counters["load_s"] = load.Wall;
    state.counters["export_s"] = exported.Wall;
    state.counters["ratio"] = exported.Wall / load.Wall;
    state.counters["load_cpu_s"] = load.Cpu;
    state.counters["export_cpu_s"] = exported.Cpu;
    state.counters["export_sys_s"] = exported.Kernel;
    state.counters["cpu_ratio"] = exported.Cpu / load.Cpu;
}
BENCHMARK(ExportEveryIssueOfRange)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
