// The screening window's searches over the generated 8,000-issue pack folder, against
// loading the 8,000 issues alone: one RSI row in turn-sign mode and the short-term signal
// 1 search, both over the last three days. The counter "hits" is the number of rows found.
#include "kensaku_bench.h"
#include "core/sisu_periods.h"
#include "data/price_loader.h"
#include "screening/kensaku_form_state.h"
#include "screening/kensaku_scan.h"
#include "screening/sign_kensaku.h"
#include "screening/sisu_kensaku.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pack_folder_8000;

using kensaku_bench::SetUp;

int32_t Rows(const TKensakuFormState& form) {
    int32_t n = 0;
    for (const TTextGrid* grid : {&form.BuyGrid, &form.SellGrid})
        for (int32_t r = 1; r < grid->RowCount(); ++r) n += grid->At(0, r).empty() ? 0 : 1;
    return n;
}

using kensaku_bench::LoadEveryIssue;
BENCHMARK(LoadEveryIssue)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg: workers of the scan (0 = one per core).
void RsiTurnSearch(benchmark::State& state) {
    SetUp();
    SetKensakuScanWorkers(static_cast<int32_t>(state.range(0)));
    TKensakuFormState form;
    form.RowCheck[0] = true;
    form.RowSisu[0] = 6;  // RSI
    form.KensakuKind1 = 0;
    form.KensakuKind2 = 0;
    form.BuySellKind = 2;
    for (auto _ : state) RunSisuKensaku(form, 3);
    state.counters["hits"] = Rows(form);
    state.counters["workers"] = KensakuScanWorkers();
    SetKensakuScanWorkers(0);
}
BENCHMARK(RsiTurnSearch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void TankiSignSearch(benchmark::State& state) {
    SetUp();
    Settings.SignFlags[FirstTankiSignIndex] = true;
    Settings.TankiSignOnFlag = true;
    TKensakuFormState form;
    form.BuySellKind = 2;
    form.CalcPriod = "3";
    for (auto _ : state) RunTankiSignKensaku(form, SignKensakuSearch, 3);
    state.counters["hits"] = Rows(form);
}
BENCHMARK(TankiSignSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
