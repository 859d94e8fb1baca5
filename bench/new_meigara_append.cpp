// Appending two pending new issues to a QPAC file of 4,000 issues and 300 day slots (about
// 17 MB), against a plain read of that file and one atomic write of the same bytes.
#include "pack_image.h"

#include "packs/new_meigara_add.h"
#include "packs/pending_meigara.h"
#include "platform/atomic_file.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr int32_t kIssues = 4000, kSlots = 4010, kDays = 300, kRec = 14;

std::filesystem::path Folder() {
    std::filesystem::path dir = std::filesystem::path(QUELBA_BENCH_DATA_DIR) / "new_meigara_append";
    std::filesystem::create_directories(dir);
    return dir;
}

// The pack image: 4,000 used slots with filled days and ten spare ones.
const std::vector<uint8_t>& Image() {
    static const std::vector<uint8_t> bytes = [] {
        const TPackLayout layout(kSlots, kDays, PackFixRecSize, kRec);
        std::vector<uint8_t> b = pack_image::EmptyImage(layout, kSlots, kDays);
        for (int32_t t = 1; t <= kDays; ++t) pack_image::PutWeekdayDate(b, layout, t, t, 2020);
        for (int32_t k = 1; k <= kIssues; ++k) {
            uint8_t* entry = &b[static_cast<std::size_t>(layout.CodeEntryPos(k))];
            pack_image::PutWord(entry, 1000 + k);
            entry[2] = 1;
            uint8_t* block = &b[static_cast<std::size_t>(layout.BlockPos(k))];
            std::memcpy(block, "ISSUE       ", 12);
            for (int32_t d = 13; d < 13 + kRec * kDays; ++d) block[d] = static_cast<uint8_t>((k + d) % 200 + 1);
        }
        return b;
    }();
    return bytes;
}

void PrepareAdd() {
    pack_image::WriteImage(Folder() / "Q01", Image());
    Settings.DataKind = 3;
    Settings.QpacDir = Folder().string();
    TDpacFileState& st = DpacFileState;
    ClearPendingMeigara(st);
    for (int32_t k = 1; k <= 2; ++k) {
        st.PendingMeigara[k].Rec.Code = static_cast<int16_t>(9000 + k);
        st.PendingMeigara[k].Rec.Name = "NEWISSUE";
        st.PendingMeigara[k].Info.Sijo = 4;
    }
    st.PendingCount = 2;
    st.AddFname = "Q01";
    st.AddNumP = std::to_string(kSlots);
    st.AddNumQ = std::to_string(kDays);
    st.AddNumW = std::to_string(PackFixRecSize);
}

void PlainReadPlusAtomicWrite(benchmark::State& state) {
    pack_image::WriteImage(Folder() / "Q01", Image());
    for (auto _ : state) {
        std::string contents;
        ReadWholeFile(Folder() / "Q01", contents);
        benchmark::DoNotOptimize(contents.data());
        WriteFileAtomically(Folder() / "Q02", contents);
    }
}
BENCHMARK(PlainReadPlusAtomicWrite)->Unit(benchmark::kMillisecond);

void AppendTwoNewIssues(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PrepareAdd();
        // The fresh copy's write-back must not fall into the timed append.
        ::sync();
        state.ResumeTiming();
        if (!AppendNewMeigaraToPack()) state.SkipWithError("append failed");
    }
}
BENCHMARK(AppendTwoNewIssues)->Unit(benchmark::kMillisecond);

}  // namespace
