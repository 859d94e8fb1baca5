// The loops a user feels most, in both macro syntaxes, run through the interpreter
// component as a user would run them: a sum loop, recursive calls, array stores, key
// inserts and text appends. Each reports its items (iterations, calls, elements, keys,
// appends) per second, and beside the macro's median CPU time the same loop's in Lua 5.4
// and CPython, measured in the same run (x_lua, x_python: the macro's time as a multiple
// of theirs). The array stores report the bytes the array of numbers holds, the macro's
// and Lua's.
#include "macro/biml.h"
#include "macro_run_loop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string N(benchmark::State& state) { return std::to_string(state.range(0)); }

// fib(27) makes 635,621 calls.
constexpr int64_t FibCalls = 635621;

// The same loops in the peers, each in a function of its own so that its variables are
// locals. Lua has no fair form of the append (its strings are copied whole on every
// concatenation), so the appends are held against CPython only.
void SumPeers(benchmark::State& state, double macro) {
    ReportPeers(state, macro, LuaFigure("local s = 0\nfor i = 1, " + N(state) + " do s = s + i end"),
                PythonFigure("s = 0\nfor i in range(1, " + N(state) + " + 1):\n    s = s + i"));
}
void FibPeers(benchmark::State& state, double macro) {
    ReportPeers(state, macro,
                LuaFigure("local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
                          "fib(27)"),
                PythonFigure("def fib(n):\n    return n if n < 2 else fib(n - 1) + fib(n - 2)\nfib(27)"));
}
void ArrayPeers(benchmark::State& state, double macro, double macroBytes) {
    const TPeerFigure lua = LuaFigure("local a = {}\nfor i = 1, " + N(state) + " do a[i] = i end\nkept = a");
    ReportPeers(state, macro, lua, PythonFigure("a = []\nfor i in range(1, " + N(state) + " + 1):\n    a.append(i)"));
    state.counters["macro_MB"] = macroBytes / 1e6;
    if (!std::isnan(lua.Bytes)) state.counters["lua_MB"] = lua.Bytes / 1e6;
}
void KeyPeers(benchmark::State& state, double macro) {
    ReportPeers(state, macro,
                LuaFigure("local h = {}\nfor i = 1, " + N(state) + " do h['k' .. i] = i end"),
                PythonFigure("h = {}\nfor i in range(1, " + N(state) + " + 1):\n    h['k' + str(i)] = i"));
}
void AppendPeers(benchmark::State& state, double macro) {
    ReportPeers(state, macro, TPeerFigure{},
                PythonFigure("s = ''\nfor i in range(1, " + N(state) + " + 1):\n    s = s + 'x'"));
}

void BM_PascalSum(benchmark::State& state) {
    SumPeers(state, RunMacroLoop<TBiMLp>(state, "var i, s = 0; begin for i := 1 to " + N(state) + " do s := s + i end",
                                         state.range(0)));
}
void BM_CSum(benchmark::State& state) {
    SumPeers(state, RunMacroLoop<TBiML>(state, "$s = 0; for ($i = 1; $i <= " + N(state) + "; $i++) $s = $s + $i;",
                                        state.range(0)));
}
void BM_PascalFib(benchmark::State& state) {
    FibPeers(state, RunMacroLoop<TBiMLp>(
                        state,
                        "function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2) end; "
                        "begin fib(27) end",
                        FibCalls));
}
void BM_CFib(benchmark::State& state) {
    FibPeers(state, RunMacroLoop<TBiML>(
                        state, "function fib { #n = #[0]; if (#n < 2) #n; else fib(#n - 1) + fib(#n - 2); } fib(27);",
                        FibCalls));
}
template <class TComponent>
void ArrayLoop(benchmark::State& state, const std::string& source) {
    const double bytes = MacroHeldBytes<TComponent>(source);
    ArrayPeers(state, RunMacroLoop<TComponent>(state, source, state.range(0)), bytes);
}
void BM_PascalArray(benchmark::State& state) {
    ArrayLoop<TBiMLp>(state, "var i, a; begin for i := 1 to " + N(state) + " do a[i] := i end");
}
void BM_CArray(benchmark::State& state) {
    ArrayLoop<TBiML>(state, "for ($i = 1; $i <= " + N(state) + "; $i++) $a[$i] = $i;");
}
void BM_PascalKeys(benchmark::State& state) {
    KeyPeers(state, RunMacroLoop<TBiMLp>(
                        state, "var i, h; begin for i := 1 to " + N(state) + " do h[\"'k' + ToStr(i)\"] := i end",
                        state.range(0)));
}
void BM_CKeys(benchmark::State& state) {
    KeyPeers(state, RunMacroLoop<TBiML>(
                        state, "for ($i = 1; $i <= " + N(state) + "; $i++) $h{\"k\" + str($i)} = $i;", state.range(0)));
}
void BM_PascalAppend(benchmark::State& state) {
    AppendPeers(state, RunMacroLoop<TBiMLp>(
                           state, "var i, s = ''; begin for i := 1 to " + N(state) + " do s := s + 'x' end", state.range(0)));
}
void BM_CAppend(benchmark::State& state) {
    AppendPeers(state, RunMacroLoop<TBiML>(
                           state, "$s = \"\"; for ($i = 1; $i <= " + N(state) + "; $i++) $s = $s + \"x\";", state.range(0)));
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
