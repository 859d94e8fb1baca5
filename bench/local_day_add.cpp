// Adding one vendor day of 4,000 lines to a QPAC file of 4,000 issues and 300 day slots
// (about 17 MB) as a local day file, the atomic install included, beside the day import
// of the same file for comparison.
#include "day_pack_bench.h"

#include "state/settings_record.h"
#include "download/day_import.h"
#include "download/kabuka_data_state.h"
#include "packs/dpac_form_state.h"
#include "packs/local_day_add.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void ImportDay(benchmark::State& state) { RunSourceOneDayImport(state, "local_import"); }
BENCHMARK(ImportDay)->Unit(benchmark::kMillisecond);

void AddLocalDay(benchmark::State& state) {
    const TDayPackBench bench("local_add");
    // The run saves Rank.ini and the indicator table into the program folder.
    ::setenv("QUELBA_HOME", bench.Folder().c_str(), 1);
    Settings.KabukaSourceNo = 1;
    DpacFormState = TDpacFormState{};
    DpacFormState.DpacFname1 = TDayPackBench::kDayFile;
    DpacFormState.DpacInDir = bench.DayFolder();
    DpacFormState.DpacOutdir = bench.Folder();
    DpacFormState.DpacOutName = "Q01";
    DpacFormState.DpacErrDir = bench.Folder() + "/QPACERR.LST";
    for (auto _ : state) {
        bool failed = true;
        AddLocalDayFiles('C', failed, false);
        if (failed) state.SkipWithError("the add failed");
    }
    state.counters["pack_MB"] = bench.PackMegabytes();
}
BENCHMARK(AddLocalDay)->Unit(benchmark::kMillisecond);

}  // namespace
