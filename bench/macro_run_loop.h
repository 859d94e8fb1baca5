#pragma once
// Runs one macro text through an interpreter component per benchmark iteration, with no
// message pump and no pausing, and counts `items` loop steps per run. `prepare` (when
// given) sets the component up once before the runs, e.g. registers libraries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

template <class TComponent>
void RunMacroLoop(benchmark::State& state, const std::string& source, int64_t items,
                  const std::function<void(TComponent&)>& prepare = {}) {
    TComponent biml;
    biml.ProcMessages = false;
    biml.AllowPause = false;
    if (prepare) prepare(biml);
    for (auto _ : state) {
        biml.Run(source);
        if (!biml.ErrorText.empty()) {
            state.SkipWithError(biml.ErrorText.c_str());
            break;
        }
        biml.FreeRun();
    }
    state.SetItemsProcessed(state.iterations() * items);
}
