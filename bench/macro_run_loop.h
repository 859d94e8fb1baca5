#pragma once
// Runs one macro text through an interpreter component per benchmark iteration, with no
// message pump and no pausing, and counts `items` loop steps per run. `prepare` (when
// given) sets the component up once before the runs, e.g. registers libraries. The median
// CPU time of the runs themselves (freeing the run's data left out) is the counter
// "macro_s" and the return value, to be held against the same loop in other languages.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "macro/macro_value.h"
#include "peer_program.h"

inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class TComponent>
double RunMacroLoop(benchmark::State& state, const std::string& source, int64_t items,
                    const std::function<void(TComponent&)>& prepare = {}) {
    TComponent biml;
    biml.ProcMessages = false;
    biml.AllowPause = false;
    if (prepare) prepare(biml);
    std::vector<double> seconds;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        biml.Run(source);
        seconds.push_back(ProcessCpuSeconds() - start);
        if (!biml.ErrorText.empty()) {
            state.SkipWithError(biml.ErrorText.c_str());
            break;
        }
        biml.FreeRun();
    }
    state.SetItemsProcessed(state.iterations() * items);
    const double median = MedianOf(seconds);
    state.counters["macro_s"] = median;
    return median;
}

// Bytes the heap holds while a run's data is alive, beyond what it held before: the
// memory the run's variables take (the spare storage of freed arrays is let go first, so
// that the run allocates afresh).
template <class TComponent>
double MacroHeldBytes(const std::string& source) {
    TElementList::TrimSpareBlocks();
    TKeyList::TrimSpareStorage();
    malloc_trim(0);
    TComponent biml;
    biml.ProcMessages = false;
    biml.AllowPause = false;
    const struct mallinfo2 before = mallinfo2();
    biml.Run(source);
    const struct mallinfo2 after = mallinfo2();
    biml.FreeRun();
    return static_cast<double>(after.uordblks + after.hblkhd) - static_cast<double>(before.uordblks + before.hblkhd);
}

// The peers' figures beside the macro's: their median seconds and the macro's time as a
// multiple of theirs (above 1 the macro is slower).
inline void ReportPeers(benchmark::State& state, double macroSeconds, const TPeerFigure& lua, const TPeerFigure& python) {
    if (!std::isnan(lua.Seconds)) {
        state.counters["lua_s"] = lua.Seconds;
        state.counters["x_lua"] = macroSeconds / lua.Seconds;
    }
    if (!std::isnan(python.Seconds)) {
        state.counters["python_s"] = python.Seconds;
        state.counters["x_python"] = macroSeconds / python.Seconds;
    }
}
