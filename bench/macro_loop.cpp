// The Pascal-style loop `for i := 1 to N do s := s + i` run through the interpreter
// component, as a user would run it; reports iterations per second.
#include "macro/biml.h"
#include "macro_run_loop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_PascalSumLoop(benchmark::State& state) {
    const int64_t n = state.range(0);
    const std::string source =
        "var i, s = 0; begin for i := 1 to " + std::to_string(n) + " do s := s + i end";
    RunMacroLoop<TBiMLp>(state, source, n);
}
BENCHMARK(BM_PascalSumLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
