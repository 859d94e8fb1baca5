// Converting a DPAC file of 4,000 issues and 300 day slots (about 11 MB) into a QPAC file
// (about 17 MB), against a plain read of the source and one atomic write of a file of the
// destination's size.
#include "packs/dpac_to_qpac.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"

#include "pack_image.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

constexpr int32_t kIssues = 4000, kDays = 300, kW = 13 * 50;

std::filesystem::path Folder() {
    std::filesystem::path dir = std::filesystem::path(QUELBA_BENCH_DATA_DIR) / "dpac_to_qpac";
    std::filesystem::create_directories(dir);
    return dir;
}

// A DPAC file whose days are encoded from a price walk of each issue.
std::filesystem::path MakeDpac() {
    const auto path = Folder() / "K01";
    if (std::filesystem::exists(path)) return path;
    std::string bytes = pack_image::PatternPackBytes(kIssues, kDays, 9, kW);
    const TPackLayout layout(kIssues, kDays, kW, 9);
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    for (int32_t k = 1; k <= kIssues; ++k) {
        uint8_t* block = data + layout.BlockPos(k);
        block[PackFixFlagIndex] = 0;
        const float level = 100.0f + static_cast<float>(k % 97) * 60.0f;
        for (int32_t t = 1; t <= kDays; ++t) {
            const float close = std::round(level * (1.0f + 0.1f * std::sin(static_cast<float>(t + k) / 9.0f)));
            bool fix = false;
            TPackFixCodes codes{};
            EncodeDayRecord(fix, codes, block, static_cast<std::size_t>(layout.BlockSize()),
                            static_cast<int32_t>(1 + layout.DayRecOffset(t)), close * 0.99f, close * 1.02f,
                            close * 0.97f, close, 1000.0f * static_cast<float>(t + k), 5);
        }
    }
    WriteFileAtomically(path, bytes);
    return path;
}

void PlainReadPlusAtomicWrite(benchmark::State& state) {
    const auto path = MakeDpac();
    const std::string newFile(static_cast<std::size_t>(TPackLayout(kIssues, kDays, kW, 14).FileSize()), '\1');
    for (auto _ : state) pack_image::PlainReadPlusAtomicWrite(path, Folder() / "Q02", &newFile);
}
BENCHMARK(PlainReadPlusAtomicWrite)->Unit(benchmark::kMillisecond);

void ConvertDpacToQpac(benchmark::State& state) {
    const std::string source = PathText(MakeDpac());
    const std::string destination = PathText(Folder() / "Q01");
    for (auto _ : state) {
        // The existing destination is replaced: the recorder answers the question with OK.
        DefaultMessageRecorder().Clear();
        if (!ConvertDpacFileToQpac(source, destination)) state.SkipWithError("conversion failed");
    }
}
BENCHMARK(ConvertDpacToQpac)->Unit(benchmark::kMillisecond);

}  // namespace
