// Resizing a QPAC file of 4,000 issues and 300 day slots (about 17 MB) to 400 day slots,
// against a plain read of that file and one atomic write of a file of the new size.
#include "packs/pack_rewrite.h"
#include "platform/atomic_file.h"

#include "pack_image.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t kIssues = 4000, kDays = 300, kNewDays = 400, kRec = 14, kW = 2000;

std::filesystem::path Folder() {
    std::filesystem::path dir = std::filesystem::path(QUELBA_BENCH_DATA_DIR) / "pack_resize";
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<TPackSlotEntry> Entries() {
    std::vector<TPackSlotEntry> e(kIssues);
    for (int32_t i = 0; i < kIssues; ++i) e[static_cast<std::size_t>(i)] = {1000 + i, 1, "ISSUE", 1000 + i, 1};
    return e;
}

// A pack file of the old size whose days are filled with a pattern.
std::filesystem::path MakePack() {
    const auto path = Folder() / "Q01";
    WriteFileAtomically(path, pack_image::PatternPackBytes(kIssues, kDays, kRec, kW));
    return path;
}

std::size_t NewSize() {
    return 6 + 3 * kNewDays + 3 * kIssues + 2 + kW + static_cast<std::size_t>(kIssues) * (13 + kRec * kNewDays);
}

void PlainReadPlusAtomicWrite(benchmark::State& state) {
    const auto path = MakePack();
    const std::string newFile(NewSize(), '\1');
    for (auto _ : state) pack_image::PlainReadPlusAtomicWrite(path, Folder() / "Q02", &newFile);
}
BENCHMARK(PlainReadPlusAtomicWrite)->Unit(benchmark::kMillisecond);

void ResizeTo400Days(benchmark::State& state) {
    const auto entries = Entries();
    for (auto _ : state) {
        state.PauseTiming();
        const auto path = MakePack();
        state.ResumeTiming();
        if (!RewritePackFile(path, kRec, entries, kNewDays, kW)) state.SkipWithError("rewrite failed");
    }
}
BENCHMARK(ResizeTo400Days)->Unit(benchmark::kMillisecond);

}  // namespace
