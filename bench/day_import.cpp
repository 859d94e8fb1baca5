// Importing one source-1 day file of 4,000 issues into a QPAC file of 4,000 issues and 300
// day slots with 299 used (about 17 MB), the atomic install of the whole file included;
// and the code lookups of such a file alone, by scan and by index.
#include "state/settings_record.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "download/day_import.h"
#include "download/kabuka_data_state.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kIssues = 4000;
constexpr int32_t kSlots = 300;

void ImportSourceOneDay(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("quelba_bench_import_" + std::to_string(::getpid()));
    fs::create_directories(dir / "day");
    Settings = TSettingsRec{};
    Settings.DataKind = 3;
    Settings.RankFlag = true;
    Settings.QpacDir = PathText(dir);
    Settings.TextDir = PathText(dir);
    AllocateListBlocks();
    ClearMeigaraTables();
    const std::string pack = PathText(dir / "Q01");
    if (!CreatePackFile(3, pack, kIssues, kSlots, 13 * 10)) std::abort();
    std::string bytes;
    if (!ReadWholeFile(SysPath(pack), bytes)) std::abort();
    const TPackLayout layout(kIssues, kSlots, 13 * 10, 14);
    auto* b = reinterpret_cast<uint8_t*>(bytes.data());
    for (int32_t t = 1; t < kSlots; ++t) {  // 299 days from 2023-01-01 on
        uint8_t* e = b + layout.DateEntryPos(t);
        e[0] = 53;
        e[1] = static_cast<uint8_t>(1 + (t - 1) / 28);
        e[2] = static_cast<uint8_t>(1 + (t - 1) % 28);
    }
    std::string day;
    for (int32_t i = 1; i <= kIssues; ++i) {
        const int32_t code = 1300 + i;
        MeigaraList->Rec[i].Code = static_cast<int16_t>(code);
        uint8_t* e = b + layout.CodeEntryPos(i);
        e[0] = static_cast<uint8_t>(code & 0xFF);
        e[1] = static_cast<uint8_t>(code >> 8);
        for (int32_t t = 1; t < kSlots; ++t) {
            bool needsFix = false;
            TPackFixCodes fix{};
            EncodeDayRecord(needsFix, fix, b, bytes.size(),
                            static_cast<int32_t>(layout.DayRecPos(i, t) + 1), 100, 110, 90,
                            105, 1000, 3);
        }
        day += "20240611," + std::to_string(code) + ",t1,100,112,95,108," +
               std::to_string(i * 10) + "\r\n";
    }
    MeigaraCount = kIssues;
    if (!WriteFileAtomically(SysPath(pack), bytes)) std::abort();
    if (!WriteFileAtomically(dir / "day" / "20240611.txt", day)) std::abort();
    KabukaDataState.SourceNo = 1;
    KabukaDataState.DayFolder = PathText(dir / "day");
    KabukaDataState.PackFileName = "Q01";
    for (auto _ : state) {
        std::string error;
        if (!ImportDayFile("20240611.txt", error, false))
            state.SkipWithError(KabukaDataState.RunMessage.c_str());
    }
    state.counters["pack_MB"] = static_cast<double>(bytes.size()) / 1e6;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(ImportSourceOneDay)->Unit(benchmark::kMillisecond);

// The code lookups of a 4,000-line day file against a full list of 8,000 issues, the lines'
// issues spread over the list: a scan of the list per line (0) against an index built once
// for the file (1).
void CodeLookups(benchmark::State& state) {
    Settings = TSettingsRec{};
    Settings.DataKind = 3;
    AllocateListBlocks();
    ClearMeigaraTables();
    for (int32_t j = 1; j <= MaxMeigaraCount; ++j)
        MeigaraList->Rec[j].Code = static_cast<int16_t>(1300 + (j * 7919) % MaxMeigaraCount);
    std::vector<std::string> lines;
    for (int32_t i = 0; i < kIssues; ++i) lines.push_back(std::to_string(1300 + 2 * i));
    for (auto _ : state) {
        int64_t sum = 0;
        int32_t index = 0;
        if (state.range(0) == 0) {
            for (const std::string& code : lines) sum += MeigaraCodeToIndex(code, index) ? index : 0;
        } else {
            const TMeigaraCodeIndex codes;
            for (const std::string& code : lines) sum += codes.Find(code, index) ? index : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(CodeLookups)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
