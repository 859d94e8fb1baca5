// The easy screening run over the generated 8,000-issue pack folder, against loading the
// 8,000 issues alone: box 1 of the averages, and one indicator line (code 32, an RSI turn)
// over 5 calculation days, both on all cores. Each set-up first holds a one-worker run
// against an all-core run; they must give the same pages. The counter "hits" is the hit
// count of a timed run.
#include "pack_folder_8000.h"
#include "core/sisu_periods.h"
#include "data/price_loader.h"
#include "screening/easy_search_results.h"
#include "screening/easy_search_run.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace pack_folder_8000;

void SetUp() {
    InitMainState();
    SetUpFolderLoad();
    SisuPeriodTable.KabukaIdoPeriod1 = 5;
    SisuPeriodTable.KabukaIdoPeriod2 = 25;
    SisuPeriodTable.KabukaIdoPeriod3 = 75;
    SisuPeriodTable.IdoKind = 1;  // simple averages
    MainState.mnKabukaido = true;
    for (int k = 0; k < 3; ++k) SisuPeriodTable.RsiPeriods[k] = k == 0 ? 14 : 0;
}

std::vector<std::string> Pages() {
    std::vector<std::string> cells;
    const TEasySearchResults& r = EasySearchResults();
    for (const TTextGrid* grid : {&r.ResultGrid, &r.ResultGrid2})
        for (int32_t row = 0; row < grid->RowCount(); ++row)
            for (int32_t col = 0; col < EasySearchResultCols; ++col) cells.push_back(grid->At(col, row));
    cells.push_back(r.ResultNum);
    return cells;
}

TEasySearchRunOutcome Run(const TKensaku2Conditions& conditions, int32_t workers) {
    TKensaku2Conditions c = conditions;
    TEasySearchRunHooks hooks;
    hooks.OpenMode = 2;
    hooks.Workers = workers;
    return RunEasySearch(c, hooks);
}

void RunConditions(benchmark::State& state, const TKensaku2Conditions& c) {
    SetUp();
    Run(c, 1);
    const std::vector<std::string> one = Pages();
    Run(c, 0);
    if (Pages() != one) {
        state.SkipWithError("one worker and all cores differ");
        return;
    }
    int32_t hits = 0;
    for (auto _ : state) hits = Run(c, 0).Hits;
    state.counters["hits"] = hits;
}

void LoadEveryIssue(benchmark::State& state) {
    SetUp();
    for (auto _ : state)
        for (int32_t n = 1; n <= kIssues; ++n) {
            bool ok = false;
            benchmark::DoNotOptimize(LoadKabukaData(1, "", n, ok));
        }
}
BENCHMARK(LoadEveryIssue)->Unit(benchmark::kMillisecond)->Iterations(3);

void AveragesBox1(benchmark::State& state) {
    TKensaku2Conditions c;
    c.ChkKabuIdo[1] = true;
    RunConditions(state, c);
}
BENCHMARK(AveragesBox1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void IndicatorLineOverFiveDays(benchmark::State& state) {
    TKensaku2Conditions c;
    c.BuySell = EasySearchBuy;
    c.chkSisu[1] = true;
    c.SisuBox[1] = 31;  // code 32
    c.SisuUpDn[1] = 0;
    c.SisuRate[1] = "50";
    c.SisuANDOR = 0;
    c.chkKijitu = true;
    c.CalcKijitu = "5";
    RunConditions(state, c);
}
BENCHMARK(IndicatorLineOverFiveDays)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
