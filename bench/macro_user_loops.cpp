// The loops a user feels most, in both macro syntaxes, run through the interpreter
// component as a user would run them: a sum loop, recursive calls, array stores, key
// inserts and text appends. Each reports its items (iterations, calls, elements, keys,
// appends) per second.
#include "macro/biml.h"
#include "macro_run_loop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string N(benchmark::State& state) { return std::to_string(state.range(0)); }

// fib(27) makes 635,621 calls.
constexpr int64_t FibCalls = 635621;

void BM_PascalSum(benchmark::State& state) {
    RunMacroLoop<TBiMLp>(state, "var i, s = 0; begin for i := 1 to " + N(state) + " do s := s + i end", state.range(0));
}
void BM_CSum(benchmark::State& state) {
    RunMacroLoop<TBiML>(state, "$s = 0; for ($i = 1; $i <= " + N(state) + "; $i++) $s = $s + $i;", state.range(0));
}
void BM_PascalFib(benchmark::State& state) {
    RunMacroLoop<TBiMLp>(state,
                         "function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2) end; "
                         "begin fib(27) end",
                         FibCalls);
}
void BM_CFib(benchmark::State& state) {
    RunMacroLoop<TBiML>(state, "function fib { #n = #[0]; if (#n < 2) #n; else fib(#n - 1) + fib(#n - 2); } fib(27);",
                        FibCalls);
}
void BM_PascalArray(benchmark::State& state) {
    RunMacroLoop<TBiMLp>(state, "var i, a; begin for i := 1 to " + N(state) + " do a[i] := i end", state.range(0));
}
void BM_CArray(benchmark::State& state) {
    RunMacroLoop<TBiML>(state, "for ($i = 1; $i <= " + N(state) + "; $i++) $a[$i] = $i;", state.range(0));
}
void BM_PascalKeys(benchmark::State& state) {
    RunMacroLoop<TBiMLp>(state, "var i, h; begin for i := 1 to " + N(state) + " do h[\"'k' + ToStr(i)\"] := i end",
                         state.range(0));
}
void BM_CKeys(benchmark::State& state) {
    RunMacroLoop<TBiML>(state, "for ($i = 1; $i <= " + N(state) + "; $i++) $h{\"k\" + str($i)} = $i;", state.range(0));
}
void BM_PascalAppend(benchmark::State& state) {
    RunMacroLoop<TBiMLp>(state, "var i, s = ''; begin for i := 1 to " + N(state) + " do s := s + 'x' end",
                         state.range(0));
}
void BM_CAppend(benchmark::State& state) {
    RunMacroLoop<TBiML>(state, "$s = \"\"; for ($i = 1; $i <= " + N(state) + "; $i++) $s = $s + \"x\";", state.range(0));
}

BENCHMARK(BM_PascalSum)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSum)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PascalFib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CFib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PascalArray)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CArray)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PascalKeys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CKeys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PascalAppend)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CAppend)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
