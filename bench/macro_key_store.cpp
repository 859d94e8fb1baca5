// Storing numbers under new keys of one array and freeing it, as a statement
// `h[key] := number` run for N keys does: the in-place store (PutKeyNumber) and the store
// through an element variable that the general path takes. Keys are made before timing.
#include "macro/macro_variables.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Keys(int64_t count) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int64_t i = 1; i <= count; ++i) keys.push_back("k" + std::to_string(i));
    return keys;
}

template <class TStore>
void RunKeyStores(benchmark::State& state, TStore&& store) {
    const std::vector<std::string> keys = Keys(state.range(0));
    for (auto _ : state) {
        TVarPtr array = NewVariable();
        for (size_t i = 0; i < keys.size(); ++i) store(*array, keys[i], static_cast<double>(i));
        benchmark::DoNotOptimize(array->KeyCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PutKeyNumber(benchmark::State& state) {
    RunKeyStores(state, [](TVariable& array, const std::string& key, double x) { array.PutKeyNumber(key, x); });
}
void BM_KeyElementAccessSetNumber(benchmark::State& state) {
    RunKeyStores(state, [](TVariable& array, const std::string& key, double x) {
        bool created = false;
        array.KeyElementAccess(key, created)->SetNumber(x);
    });
}

BENCHMARK(BM_PutKeyNumber)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyElementAccessSetNumber)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
