// Importing one source-1 day file of 4,000 issues into a QPAC file of 4,000 issues and 300
// day slots with 299 used (about 17 MB), the atomic install of the whole file included;
// and the code lookups of such a file alone, by scan and by index.
#include "day_pack_bench.h"

#include "state/settings_record.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "download/day_import.h"
#include "download/kabuka_data_state.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kIssues = TDayPackBench::kIssues;

void ImportSourceOneDay(benchmark::State& state) { RunSourceOneDayImport(state, "import"); }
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
