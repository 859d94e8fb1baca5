// The macro search over the generated 8,000-issue pack folder with a search macro that
// books nothing. Against bench_sisu_kensaku's LoadEveryIssue (the same folder loaded alone)
// the difference is the scan's own work per issue (filters, zeroing the user series, the
// hit test).
#include "pack_folder_8000.h"
#include "macroui/macro_search.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pack_folder_8000;

void SetUp() {
    InitMainState();
    SetUpFolderLoad();
    MacroEditorExists = true;
    Settings.AshiKind = 0;
    Settings.SimCalcPriod = 3;
    Settings.DispMode = 0;
    Settings.MaxSisu = 1;
}

void SearchBookingNothing(benchmark::State& state) {
    SetUp();
    SetMacroSearchRunner([](int32_t, int32_t) {});
    TMacroSearchPage page;
    for (auto _ : state) MacroSearch(page, 4, 1);
    state.counters["hits"] = page.Hits;
    SetMacroSearchRunner(nullptr);
}
BENCHMARK(SearchBookingNothing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
