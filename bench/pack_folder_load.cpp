// Loading every issue of a full 8,000-issue pack folder one after the other, as a
// screening run does. The counter "hash" sums a checksum of every load, so that two builds
// of the loader can be held against each other.
#include "pack_folder_8000.h"
#include "data/price_loader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pack_folder_8000;

uint32_t BarsHash(int32_t count) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (int32_t i = 1; i <= count; ++i) {
        const TKabukaRec& bar = KabukaData->Rec[i];
        mix(bar.Date.View().data(), bar.Date.View().size());
        const float v[5] = {bar.Open, bar.High, bar.Low, bar.Close, bar.Dekidaka};
        mix(v, sizeof v);
    }
    for (int32_t j = 0; j <= kFiles; ++j) {
        const int32_t facts[3] = {PackTable->BlockPos[j], PackTable->BarsOfFile[j], PackTable->MarketBytes[j]};
        mix(facts, sizeof facts);
        mix(PackTable->FirstDate[j].View().data(), PackTable->FirstDate[j].View().size());
        mix(PackTable->LastDate[j].View().data(), PackTable->LastDate[j].View().size());
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

void LoadEveryIssueOfFolder(benchmark::State& state) {
    SetUpFolderLoad();

    for (auto _ : state) {
        for (int32_t n = 1; n <= kIssues; ++n) {
            bool ok = false;
            benchmark::DoNotOptimize(LoadKabukaData(1, "", n, ok));
        }
    }
    // The checksum pass, outside the timing.
    uint32_t hash = 0;
    int64_t bars = 0;
    for (int32_t n = 1; n <= kIssues; ++n) {
        bool ok = false;
        const int32_t count = LoadKabukaData(1, "", n, ok);
        bars += count;
        hash += BarsHash(count);
    }
    state.counters["hash"] = static_cast<double>(hash);
    state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(LoadEveryIssueOfFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
