// The Pascal-style loop `for i := 1 to N do s := s + i` run through the interpreter
// component, as a user would run it; reports iterations per second.
#include "macro/biml.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_PascalSumLoop(benchmark::State& state) {
    const int64_t n = state.range(0);
    const std::string source =
        "var i, s = 0; begin for i := 1 to " + std::to_string(n) + " do s := s + i end";
    TBiMLp biml;
    biml.ProcMessages = false;
    biml.AllowPause = false;
    for (auto _ : state) {
        biml.Run(source);
        if (!biml.ErrorText.empty()) {
            state.SkipWithError(biml.ErrorText.c_str());
            break;
        }
        biml.FreeRun();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PascalSumLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
