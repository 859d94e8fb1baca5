// Writing an issue's 12,000 daily bars back over its three pack files, beside a plain read
// of those files plus one atomic write of each.
#include "data/pack_series.h"
#include "data/pack_table.h"
#include "data/pack_writer.h"
#include "data/price_loader.h"
#include "platform/sys_path.h"

#include "pack_series_folder.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bench_series;

const TSeriesFolder& Series() {
    static const TSeriesFolder folder;
    return folder;
}

void WriteBackFullDailySeries(benchmark::State& state) {
    SetUpSeries(Series());
    MeigaraInfo->Rec[1].Sijo = 1;  // as the code tables hold it
    bool ok = false;
    LoadKabukaData(0, "", 1, ok);
    int32_t bars = 0;
    for (int32_t j = 0; j <= MaxPackFileCount; ++j) bars += PackTable->BarsOfFile[j];
    if (bars != MaxBarCount) {
        state.SkipWithError("not every bar was loaded");
        return;
    }
    for (auto _ : state) {
        KabukaData->Rec[MaxBarCount].Close += 1;  // a change on every write
        if (!WritePackKabuka(1, 1)) {
            state.SkipWithError("the write-back failed");
            break;
        }
    }
}
BENCHMARK(WriteBackFullDailySeries)->Unit(benchmark::kMicrosecond);

void PlainReadPlusAtomicWrite(benchmark::State& state) {
    const fs::path dir = SysPath(Series().Text());
    for (auto _ : state)
        for (int32_t f = 1; f <= kFiles; ++f) {
            const fs::path path = dir / ("Q0" + std::to_string(f));
            pack_image::PlainReadPlusAtomicWrite(path, path);
        }
}
BENCHMARK(PlainReadPlusAtomicWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
