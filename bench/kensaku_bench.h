#pragma once
// What the screening benchmarks share: the generated 8,000-issue folder set up for loading
// with RSI over 14 bars, and loading the 8,000 issues alone, the yardstick of the scans.
#include "pack_folder_8000.h"
#include "core/sisu_periods.h"
#include "data/price_loader.h"
#include "state/main_state.h"

#include <benchmark/benchmark.h>

namespace kensaku_bench {

inline void SetUp() {
    InitMainState();
    pack_folder_8000::SetUpFolderLoad();
    for (int k = 0; k < 3; ++k) SisuPeriodTable.RsiPeriods[k] = k == 0 ? 14 : 0;
    MainState.SisuBox.SetSize(600, 400);
}

inline void LoadEveryIssue(benchmark::State& state) {
    SetUp();
    for (auto _ : state)
        for (int32_t n = 1; n <= pack_folder_8000::kIssues; ++n) {
            bool ok = false;
            benchmark::DoNotOptimize(LoadKabukaData(1, "", n, ok));
        }
}

}  // namespace kensaku_bench
