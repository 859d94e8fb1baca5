// Filling the issue list page with every issue of 8,000 in the detail view, a company file
// of 8,000 records open (trading unit and feature text read per issue).
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "lists/list_page.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Times filling the issue list from an empty grid, with a company file open that holds one record
// per issue. The folder object gives the run a directory of its own, named by process id, and
// removes it when the benchmark function returns. The file has to be written there before it is
// opened, and the issue tables have to be filled before the timed loop reads them.
class TBenchFolder {
public:
    TBenchFolder() : dir_(fs::temp_directory_path() / ("quelba_bench_list_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~TBenchFolder() {
        std::error_code ec;
        // The error_code overload reports a failed removal in ec instead of throwing, since an
        // exception leaving a destructor would end the process.
        fs::remove_all(dir_, ec);
    }
    const fs::path& Path() const { return dir_; }

private:
    fs::path dir_;
};

void BM_FillMarketListDetail(benchmark::State& state) {
    TBenchFolder folder;
    InitMainState();
    AllocateListBlocks();
    ClearMeigaraTables();
    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    Settings.SijoListNowNo = 0;
    Settings.ListGyoshuNo = 0;
    Settings.KigyoDataFlag = true;
    Settings.GyosekiDir = PathText(folder.Path());
    std::string kigyo(static_cast<size_t>(MaxMeigaraCount) * sizeof(TKigyoRec), '\0');
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        TMeigaraRec& rec = MeigaraList->Rec[i];
        rec.Code = static_cast<int16_t>(1000 + i);
        rec.Name = "見本銘柄";
        rec.FormalName = "見本銘柄工業株式会社";
        rec.GyoshuCode = static_cast<int8_t>(1 + i % 33);
        MeigaraInfo->Rec[i].Sijo = static_cast<int8_t>(i % 3);
        MeigaraInfo->Rec[i].NikkeiKind = static_cast<int8_t>(i % 4 == 0);
        // Record numbers count from 1 while the file image counts from 0: issue 1 has number 1 and
        // its bytes start at offset 0, issue 2 at sizeof(TKigyoRec).
        MeigaraInfo->Rec[i].KigyoRecNo = i;
        TKigyoRec k{};
        SetKigyoRecCode(k, static_cast<int16_t>(1000 + i));
        SetKigyoRecTradingUnit(k, 100);
        k.Tokushoku = "精密機器の大手。海外売上比率が高い";
        std::memcpy(&kigyo[static_cast<size_t>(i - 1) * sizeof(TKigyoRec)], &k, sizeof k);
    }
    MeigaraCount = MaxMeigaraCount;
    WriteFileAtomically(folder.Path() / "Kigyo.Dat", kigyo);
    bool kigyo2 = false, kigyo3 = false;
    MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    // There is no return here: the library skips the timed loop after the error, and the closing
    // and freeing below still run.
    if (!MainState.KigyoDataOpen) state.SkipWithError("Kigyo.Dat did not open");
    ListPageState = TListPageState();
    ListPageState.ListKindCaption = kDetailViewCaption;
    int32_t rows = 0;
    for (auto _ : state) {
        ListPageState.Grid = TListGrid();  // from an empty grid, as after a reset
        FillMarketList(0, -1, -1, 0);
        rows = ListPageState.Grid.RowCount;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    // The file is closed before the folder's destructor deletes it at the end of the function.
    CloseKigyoFiles();
    ListPageState = TListPageState();
    FreeListBlocks();
    FreeMainState();
}
BENCHMARK(BM_FillMarketListDetail)->Unit(benchmark::kMillisecond);

}  // namespace
