// Company records brought up to date from the financial records at full size: 4,000 issues
// with records in Kigyo.Dat, Kigyo2.Dat, Kigyo3.Dat and Zaimu.Dat (about 24 MB), against
// reading and writing the same four files once, record by record, in plain loops.
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/record_files.h"
#include "data/zaimu_fields.h"
#include "download/zaimu_to_kigyo.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kIssues = 4000;

// A fresh folder with a list of 4,000 issues (the last is the reference issue 6701) and the
// four company files of 4,000 records; the financial records carry a year and figures.
class TZaimuBench {
public:
    TZaimuBench() {
        char pattern[] = "/tmp/quelba_zaimu_bench_XXXXXX";
        folder_ = ::mkdtemp(pattern);
        fs::create_directories(folder_ / "gyoseki");
        ::setenv("QUELBA_HOME", folder_.c_str(), 1);
        AllocateListBlocks();
        AllocatePriceBlocks();
        ClearMeigaraTables();
        Settings.DataKind = 3;
        Settings.GyosekiDir = PathText(folder_ / "gyoseki");
        for (int i = 1; i <= kIssues; ++i) {
            MeigaraList->Rec[i].Code = static_cast<int16_t>(2701 + i);
            MeigaraList->Rec[i].Name = "ISSUE";
            MeigaraInfo->Rec[i].KigyoRecNo = i;
        }
        MeigaraCount = kIssues;
        std::string kigyo, sub, zaimu;
        for (int n = 1; n <= kIssues; ++n) {
            TKigyoRec k{};
            k.Code = static_cast<int16_t>(2701 + n);
            kigyo.append(reinterpret_cast<const char*>(&k), sizeof k);
            const TKigyoSubRec s{};
            sub.append(reinterpret_cast<const char*>(&s), sizeof s);
            TZaimuRec z{};
            SetZaimuPeriodLabel(z, 1, "2023年9月");
            SetZaimuText(z, ZaimuField::Tokushoku, 120, "見本の特色");
            for (int32_t item : {ZaimuItem::TandokuUriage, ZaimuItem::TandokuKeijo, ZaimuItem::RenketuUriage,
                                 ZaimuItem::RenketuKeijo})
                SetZaimuItemValues(z, item, {1000.0 + n, 0, 900, 800, 700});
            SetZaimuElement(z, ZaimuItem::TandokuYosoUriage, 1, 1100.0 + n);
            SetZaimuElement(z, ZaimuItem::RenketuYosoUriage, 1, 2100.0 + n);
            SetZaimuElement(z, ZaimuItem::TandokuKabusu, 1, 25000);
            zaimu.append(reinterpret_cast<const char*>(&z), sizeof z);
        }
        WriteFileAtomically(folder_ / "gyoseki" / "Kigyo.Dat", kigyo);
        WriteFileAtomically(folder_ / "gyoseki" / "Kigyo2.Dat", sub);
        WriteFileAtomically(folder_ / "gyoseki" / "Kigyo3.Dat", sub);
        WriteFileAtomically(folder_ / "gyoseki" / "Zaimu.Dat", zaimu);
        bool kigyo2 = false, kigyo3 = false;
        MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        MainState.Kigyo2DataOpen = kigyo2;
        MainState.Kigyo3DataOpen = kigyo3;
        MainState.ZaimuDataOpen = OpenZaimuFile();
    }
    ~TZaimuBench() {
        CloseKigyoFiles();
        CloseZaimuFile();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string File(const char* name) const { return PathText(folder_ / "gyoseki" / name); }

private:
    fs::path folder_;
};

void CopyZaimuToKigyoAll(benchmark::State& state) {
    const TZaimuBench bench;
    std::string error;
    for (auto _ : state) {
        CopyZaimuToKigyo(1, kIssues, error, false);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    state.counters["issues"] = kIssues;
}
BENCHMARK(CopyZaimuToKigyoAll)->Unit(benchmark::kMillisecond);

// The floor: every record of the four files read once and the three company records
// written back, with the same record files.
void ReadWriteFourFiles(benchmark::State& state) {
    const TZaimuBench bench;
    CloseKigyoFiles();
    CloseZaimuFile();
    TRecordFile kigyo(sizeof(TKigyoRec)), kigyo2(sizeof(TKigyoSubRec)), kigyo3(sizeof(TKigyoSubRec)),
        zaimu(sizeof(TZaimuRec));
    kigyo.Open(bench.File("Kigyo.Dat"), true);
    kigyo2.Open(bench.File("Kigyo2.Dat"), true);
    kigyo3.Open(bench.File("Kigyo3.Dat"), true);
    zaimu.Open(bench.File("Zaimu.Dat"), true);
    TKigyoRec k{};
    TKigyoSubRec s2{}, s3{};
    TZaimuRec z{};
    for (auto _ : state) {
        for (int n = 1; n <= kIssues; ++n) {
            kigyo.ReadRecord(n, &k);
            kigyo2.ReadRecord(n, &s2);
            kigyo3.ReadRecord(n, &s3);
            zaimu.ReadRecord(n, &z);
            kigyo.WriteRecord(n, &k);
            kigyo2.WriteRecord(n, &s2);
            kigyo3.WriteRecord(n, &s3);
        }
        benchmark::DoNotOptimize(z.Bytes[0]);
    }
    state.counters["issues"] = kIssues;
}
BENCHMARK(ReadWriteFourFiles)->Unit(benchmark::kMillisecond);

}  // namespace
