/*
 * Prepares files and global state for a timed day import, then runs it. The constructor resets
 * Settings, fills the issue list and writes the pack and the day file; RunSourceOneDayImport then
 * points KabukaDataState at them and times ImportDayFile. The destructor removes the folder, so
 * the object must outlive the timed loop. Since the state is global, a second object built
 * meanwhile would redirect the first one's settings.
 */
#pragma once
// A QPAC file of 4,000 issues and 300 day slots with 299 used (about 17 MB) and a vendor
// day file of those 4,000 issues for the next day, in a temporary folder, for the day
// import and the local add.
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "download/day_import.h"
#include "download/kabuka_data_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

class TDayPackBench {
public:
    static constexpr int32_t kIssues = 4000;
    static constexpr int32_t kSlots = 300;
    static constexpr const char* kDayFile = "20240611.txt";

    explicit TDayPackBench(const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() /
               ("quelba_bench_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_ / "day");
        Settings = TSettingsRec{};
        Settings.DataKind = 3;
        Settings.RankFlag = true;
        Settings.QpacDir = PathText(dir_);
        Settings.TextDir = PathText(dir_);
        Settings.DataDir = PathText(dir_);
        AllocateListBlocks();
        ClearMeigaraTables();
        const std::string pack = PathText(dir_ / "Q01");
        if (!CreatePackFile(3, pack, kIssues, kSlots, 13 * 10)) std::abort();
        std::string bytes;
        if (!ReadWholeFile(SysPath(pack), bytes)) std::abort();
        // These sizes must match those given to CreatePackFile, or the entries below land in the
        // wrong places. The last one is the day record's size: 4,000 * 300 * 14 bytes is 16.8
        // million, nearly the whole file.
        const TPackLayout layout(kIssues, kSlots, 13 * 10, 14);
        auto* b = reinterpret_cast<uint8_t*>(bytes.data());
        // Stops one short of kSlots, which leaves slot 300 free for the imported day.
        for (int32_t t = 1; t < kSlots; ++t) {  // 299 days from 2023-01-01 on
            uint8_t* e = b + layout.DateEntryPos(t);
            e[0] = 53;
            // Months of 28 days keep the dates valid and ascending: slot 29 is February 1 and slot
            // 299 is November 19, before the day file's date.
            e[1] = static_cast<uint8_t>(1 + (t - 1) / 28);
            e[2] = static_cast<uint8_t>(1 + (t - 1) % 28);
        }
        std::string day;
        for (int32_t i = 1; i <= kIssues; ++i) {
            const int32_t code = 1300 + i;
            MeigaraList->Rec[i].Code = static_cast<int16_t>(code);
            uint8_t* e = b + layout.CodeEntryPos(i);
            // The code is stored low byte first: 1301 becomes 0x15, 0x05.
            e[0] = static_cast<uint8_t>(code & 0xFF);
            e[1] = static_cast<uint8_t>(code >> 8);
            for (int32_t t = 1; t < kSlots; ++t) {
                bool needsFix = false;
                TPackFixCodes fix{};
                // The position passed counts from 1, hence the 1 added to the layout's offset from
                // 0.
                EncodeDayRecord(needsFix, fix, b, bytes.size(),
                                static_cast<int32_t>(layout.DayRecPos(i, t) + 1), 100, 110, 90,
                                105, 1000, 3);
            }
            day += "20240611," + std::to_string(code) + ",t1,100,112,95,108," +
                   std::to_string(i * 10) + "\r\n";
        }
        MeigaraCount = kIssues;
        if (!WriteFileAtomically(SysPath(pack), bytes)) std::abort();
        if (!WriteFileAtomically(dir_ / "day" / kDayFile, day)) std::abort();
        packBytes_ = bytes.size();
    }
    ~TDayPackBench() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TDayPackBench(const TDayPackBench&) = delete;
    TDayPackBench& operator=(const TDayPackBench&) = delete;

    std::string Folder() const { return PathText(dir_); }
    std::string DayFolder() const { return PathText(dir_ / "day"); }
    double PackMegabytes() const { return static_cast<double>(packBytes_) / 1e6; }

private:
    std::filesystem::path dir_;
    std::size_t packBytes_ = 0;
};

// Imports the bench's day file as source 1 into "Q01" once per iteration; the day import's
// bench and the local add's comparison both time this.
inline void RunSourceOneDayImport(benchmark::State& state, const char* folderName) {
    // Built ahead of the loop, so writing the files is not timed.
    const TDayPackBench bench(folderName);
    KabukaDataState.SourceNo = 1;
    KabukaDataState.DayFolder = bench.DayFolder();
    KabukaDataState.PackFileName = "Q01";
    // The pack is not rebuilt between iterations, so from the second one on the same day is
    // imported again.
    for (auto _ : state) {
        std::string error;
        if (!ImportDayFile(TDayPackBench::kDayFile, error, false))
            state.SkipWithError(KabukaDataState.RunMessage.c_str());
    }
    state.counters["pack_MB"] = bench.PackMegabytes();
}
