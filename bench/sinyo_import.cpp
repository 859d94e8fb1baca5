// Margin data at full size: importing a vendor file of 4,000 issues into margin files of
// 4,000 records (Sinyo.Dat, Sinyo1.dat and Sinyo2.dat, 6 MB each, work copies and install
// included), and linking a list of 8,000 issues with 8,000 records.
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "packs/dpac_form_state.h"
#include "packs/sinyo_import.h"
#include "packs/sinyo_link.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 60;  // dated entries per record

// A fresh folder with a list of `issues` issues and margin files of `records` records, each
// with kEntries weekly entries of 2010 and 2011.
class TSinyoBench {
public:
    // Builds everything the import and the link read. The order matters: the blocks are allocated
    // and the tables cleared before the list is filled, and QUELBA_HOME and the settings point to
    // the new folder before the timed calls run.
    TSinyoBench(int issues, int records) {
        // A writable array, since mkdtemp replaces the six X in place with the unique part of the
        // name.
        char pattern[] = "/tmp/quelba_sinyo_bench_XXXXXX";
        folder_ = ::mkdtemp(pattern);
        fs::create_directories(folder_ / "sinyo");
        ::setenv("QUELBA_HOME", folder_.c_str(), 1);
        AllocateListBlocks();
        AllocatePriceBlocks();
        ClearMeigaraTables();
        Settings.DataKind = 3;
        Settings.SinyoDir = PathText(folder_ / "sinyo");
        Settings.SinyoDataSourceNo = 3;
        MainState.SinyoDataOpen = true;
        for (int i = 1; i <= issues; ++i) {
            MeigaraList->Rec[i].Code = static_cast<int16_t>(1000 + i);
            MeigaraList->Rec[i].Name = "ISSUE" + std::to_string(i);
            // Issues past the last record get 0 instead of a record number. With equal counts, as
            // in both benchmarks here, each issue i gets record i, and both carry code 1000 + i.
            MeigaraInfo->Rec[i].SinyoRecNo = i <= records ? i : 0;
        }
        MeigaraCount = issues;
        std::string bytes;
        for (int n = 1; n <= records; ++n) {
            // Value-initialised, because the whole struct goes into the file as raw bytes. Entries
            // are filled from index 1, so entry 0 keeps its initial value.
            TSinyoRec rec{};
            rec.Code = static_cast<int16_t>(1000 + n);
            for (int e = 1; e <= kEntries; ++e) {
                const int week = e - 1;
                // The date is YYMMDD, with 48 weeks to the year and four to the month, on days 1,
                // 8, 15 and 22, which exist in every month. Entry 1 gives "100101"; entry 60 is
                // week 59, so year 11, month 11 / 4 + 1 = 3 and day 3 * 7 + 1 = 22, "110322". The
                // dates therefore rise with e.
                rec.Entries[e].Date = "1" + std::to_string(week / 48) + Two(week % 48 / 4 + 1) + Two(week % 4 * 7 + 1);
                rec.Entries[e].KaiZan = n * 10 + e;
            }
            bytes.append(reinterpret_cast<const char*>(&rec), sizeof rec);
        }
        for (const char* name : {"Sinyo.Dat", "Sinyo1.Dat", "Sinyo2.Dat"})
            WriteFileAtomically(folder_ / "sinyo" / name, bytes);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor. The
    // global lists, the settings and QUELBA_HOME stay as they are; the next constructor sets them
    // again.
    ~TSinyoBench() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const fs::path& Folder() const { return folder_; }

private:
    static std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
    fs::path folder_;
};

void ImportVendorFile(benchmark::State& state) {
    const TSinyoBench bench(4000, 4000);
    std::string lines;
    // One line per issue, codes 1001 to 5000, dated after the newest entry built above (110322).
    for (int i = 1; i <= 4000; ++i)
        lines += "1," + std::to_string(1000 + i) + ",X,20120106,5,6,7,8," + std::to_string(i) + ",200\r\n";
    WriteFileAtomically(bench.Folder() / "Z20120106.TXT", lines);
    DpacFormState = TDpacFormState{};
    DpacFormState.SinyoInDir = PathText(bench.Folder());
    // Lower case, while the file was written as Z20120106.TXT, so on a case-sensitive file system
    // the run relies on the import matching names regardless of case.
    DpacFormState.SinyoFName1 = "z20120106.txt";
    // The margin files are built once, outside the loop, so from the second pass on the import
    // works on what the pass before left.
    for (auto _ : state) {
        // Preset to failure, so a call that returns without setting the flag is reported too.
        uint8_t failed = 1;
        ImportSinyoFiles(failed);
        if (failed) state.SkipWithError("the import failed");
    }
}
BENCHMARK(ImportVendorFile)->Unit(benchmark::kMillisecond);

void LinkList(benchmark::State& state) {
    const TSinyoBench bench(8000, 8000);
    for (auto _ : state) {
        uint8_t done = 0;
        LinkSinyoFile(true, done);
        if (!done) state.SkipWithError("the link failed");
        // Emptied in each pass so that recorded messages cannot pile up over the run; its small
        // cost is part of the timing.
        DefaultMessageRecorder().Clear();
    }
}
BENCHMARK(LinkList)->Unit(benchmark::kMillisecond);

}  // namespace
