// Deleting one trading day of a QPAC file of 4,000 issues and 300 day slots (about 17 MB),
// beside a plain read of that file plus one atomic write of it.
#include "packs/pack_day_edit.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include "pack_image.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int32_t kIssues = 4000, kDays = 300, kRec = 14, kW = 2000;

std::filesystem::path Folder() {
    std::filesystem::path dir = std::filesystem::path(QUELBA_BENCH_DATA_DIR) / "pack_day_edit";
    std::filesystem::create_directories(dir);
    return dir;
}

const std::string& PackBytes() {
    static const std::string bytes = pack_image::PatternPackBytes(kIssues, kDays, kRec, kW);
    return bytes;
}

std::filesystem::path MakePack() {
    const auto path = Folder() / "Q01";
    WriteFileAtomically(path, PackBytes());
    return path;
}

void PlainReadPlusAtomicWrite(benchmark::State& state) {
    const auto path = MakePack();
    for (auto _ : state) pack_image::PlainReadPlusAtomicWrite(path, Folder() / "Q02");
}
BENCHMARK(PlainReadPlusAtomicWrite)->Unit(benchmark::kMillisecond);

void DeleteOneDay(benchmark::State& state) {
    // The middle day of the file: half of every block moves.
    std::string image = PackBytes();
    const std::string day = PackSlotDateText(reinterpret_cast<const uint8_t*>(&image[6 + 3 * (kDays / 2 - 1)]));
    for (auto _ : state) {
        state.PauseTiming();
        const auto path = MakePack();
        state.ResumeTiming();
        if (EditPackDayFile(PathText(path), kRec, TPackDayEdit::Delete, day, "") != TPackDayEditResult::Done)
            state.SkipWithError("delete failed");
    }
}
BENCHMARK(DeleteOneDay)->Unit(benchmark::kMillisecond);

}  // namespace
