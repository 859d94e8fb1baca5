// The screening window's shared scan over the generated 8,000-issue pack folder, deciding
// each issue by one RSI turn test (code 7, mode 2) on the worker's own series, against
// loading the 8,000 issues alone. Counters: "hits" (the same for every worker count) and
// "pump_gap_ms", the longest time the window went without its events.
#include "kensaku_bench.h"
#include "core/sisu_periods.h"
#include "data/price_loader.h"
#include "lists/kensaku_codes.h"
#include "screening/kensaku_scan.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using namespace pack_folder_8000;

using kensaku_bench::SetUp;

using kensaku_bench::LoadEveryIssue;
BENCHMARK(LoadEveryIssue)->Unit(benchmark::kMillisecond)->Iterations(3);

TKensakuWorkerDecide RsiTurnWorker() {
    std::shared_ptr<TSisuSeriesTable> series(new TSisuSeriesTable());
    return [series](const TKensakuIssueBars& issue, TKensakuDecision& decision) {
        const int32_t end = std::min(issue.Count, MaxBarCount);
        const int32_t start = end > 500 ? end - 500 : 1;
        TKensakuSisuTarget target;
        target.Bars = issue.Bars;
        target.Series = series.get();
        const int32_t r = CalcKensakuSisu(issue.Index, 7, KensakuModeTurn, start, end, 0, target);
        if (r == 1 || r == 2) decision.Results.push_back(r);
    };
}

// Arg: workers (0 = one per core).
void RsiTurnScan(benchmark::State& state) {
    SetUp();
    SetKensakuScanWorkers(static_cast<int32_t>(state.range(0)));
    TKensakuFormState form;
    form.BuySellKind = 2;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;
    double gap = 0;
    form.Pump = [&] {
        const Clock::time_point now = Clock::now();
        gap = std::max(gap, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    TKensakuScanCounts counts;
    for (auto _ : state) {
        last = Clock::now();
        counts = RunKensakuScanParallel(form, TKensakuScanKind::Sisu, RsiTurnWorker);
    }
    state.counters["hits"] = counts.Buy + counts.Sell;
    state.counters["workers"] = KensakuScanWorkers();
    state.counters["pump_gap_ms"] = gap;
    SetKensakuScanWorkers(0);
}
BENCHMARK(RsiTurnScan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
