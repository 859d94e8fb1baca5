// Loading every issue of a full 8,000-issue pack folder one after the other, as a
// screening run does. The counter "hash" sums a checksum of every load, so that two builds
// of the loader can be held against each other. LoadAgainstFloors times the loader and its
// two floors in alternating rounds of one run and gives the ratios.
#include "pack_folder_8000.h"
#include "pack_folder_floor.h"
#include "data/price_loader.h"
#include "platform/folder_names.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pack_folder_8000;

struct TMix {
    uint64_t h = 14695981039346656037ull;
    void operator()(const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    uint32_t Value() const { return static_cast<uint32_t>(h ^ (h >> 32)); }
};

void MixBars(TMix& mix, int32_t count) {
    for (int32_t i = 1; i <= count; ++i) {
        const TKabukaRec& bar = KabukaData->Rec[i];
        mix(bar.Date.View().data(), bar.Date.View().size());
        const float v[5] = {bar.Open, bar.High, bar.Low, bar.Close, bar.Dekidaka};
        mix(v, sizeof v);
    }
}

// The bars alone: what the floors must match.
uint32_t BarsOnlyHash(int32_t count) {
    TMix mix;
    MixBars(mix, count);
    return mix.Value();
}

uint32_t BarsHash(int32_t count) {
    TMix mix;
    MixBars(mix, count);
    for (int32_t j = 0; j <= kFiles; ++j) {
        const int32_t facts[3] = {PackTable->BlockPos[j], PackTable->BarsOfFile[j], PackTable->MarketBytes[j]};
        mix(facts, sizeof facts);
        mix(PackTable->FirstDate[j].View().data(), PackTable->FirstDate[j].View().size());
        mix(PackTable->LastDate[j].View().data(), PackTable->LastDate[j].View().size());
    }
    return mix.Value();
}

void LoadEveryIssueOfFolder(benchmark::State& state) {
    SetUpFolderLoad();

    for (auto _ : state) {
        const TFolderLookScope pass;  // as a screening pass has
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

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One pass over every issue through `load`, in thread CPU milliseconds.
template <class Load>
double TimedPass(Load load) {
    const double start = ThreadCpuMs();
    const TFolderLookScope pass;
    for (int32_t n = 1; n <= kIssues; ++n) benchmark::DoNotOptimize(load(n));
    return ThreadCpuMs() - start;
}

// The loader against its floors, in alternating rounds; medians of CPU time. "same" is 1
// when both floors brought every issue's bars exactly as the loader did.
void LoadAgainstFloors(benchmark::State& state) {
    SetUpFolderLoad();
    pack_folder_floor::TFloorFolder floor(EnsureFolder());
    auto loader = [](int32_t n) {
        bool ok = false;
        return LoadKabukaData(1, "", n, ok);
    };
    auto syscallFloor = [&floor](int32_t n) { return floor.Load(CodeOf(n), false); };
    auto mappedFloor = [&floor](int32_t n) { return floor.Load(CodeOf(n), true); };

    std::vector<double> loaderMs, floorMs, mappedMs;
    for (auto _ : state) {
        loaderMs.push_back(TimedPass(loader));
        floorMs.push_back(TimedPass(syscallFloor));
        mappedMs.push_back(TimedPass(mappedFloor));
    }
    bool same = true;
    for (int32_t n = 1; n <= kIssues && same; ++n) {
        const uint32_t loaded = BarsOnlyHash(loader(n));
        same = loaded == BarsOnlyHash(syscallFloor(n)) && loaded == BarsOnlyHash(mappedFloor(n));
    }
    const double l = Median(loaderMs), f = Median(floorMs), m = Median(mappedMs);
    state.counters["loader_ms"] = l;
    state.counters["floor_ms"] = f;
    state.counters["mapped_ms"] = m;
    state.counters["x_floor"] = l / f;
    state.counters["x_mapped"] = l / m;
    state.counters["same"] = same ? 1 : 0;
}
BENCHMARK(LoadAgainstFloors)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
