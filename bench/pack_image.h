#pragma once
// Pack files built in memory for the benchmarks and drivers: an image with its header,
// weekday dates from a first year on, written out in one go.
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/price_model.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pack_image {

inline void PutWord(uint8_t* b, int32_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

// A zeroed image of the layout's size with the header and the correction area's length.
inline std::vector<uint8_t> EmptyImage(const TPackLayout& layout, int32_t numP, int32_t numQ) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(layout.FileSize()));
    PutWord(&bytes[0], numP);
    PutWord(&bytes[2], numQ);
    PutWord(&bytes[4], PackFixRecSize);
    PutWord(&bytes[static_cast<std::size_t>(layout.FixLengthPos())], PackFixRecSize);
    return bytes;
}

// Date entry t of the image: weekday number `day` counted from the first day of
// `firstYear` (months of 28 days, years of 12 months: enough for ordered, valid dates).
inline void PutWeekdayDate(std::vector<uint8_t>& bytes, const TPackLayout& layout, int32_t t,
                           int32_t day, int32_t firstYear) {
    const int32_t calendarDay = day / 5 * 7 + day % 5;
    uint8_t* entry = &bytes[static_cast<std::size_t>(layout.DateEntryPos(t))];
    entry[0] = static_cast<uint8_t>(firstYear + calendarDay / 336 - 1970);
    entry[1] = static_cast<uint8_t>(1 + calendarDay / 28 % 12);
    entry[2] = static_cast<uint8_t>(1 + calendarDay % 28);
}

inline bool WriteImage(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A whole pack file of `issues` issues and `days` used day slots as bytes: weekday dates
// from 1990 on, codes 1000 up, every block's days filled with a pattern.
inline std::string PatternPackBytes(int32_t issues, int32_t days, int32_t recSize, int32_t numW) {
    const TPackLayout layout(issues, days, numW, recSize);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(layout.FileSize()));
    PutWord(&bytes[0], issues);
    PutWord(&bytes[2], days);
    PutWord(&bytes[4], numW);
    PutWord(&bytes[static_cast<std::size_t>(layout.FixLengthPos())], numW);
    for (int32_t t = 1; t <= days; ++t) PutWeekdayDate(bytes, layout, t, t - 1, 1990);
    for (int32_t k = 1; k <= issues; ++k) {
        uint8_t* code = &bytes[static_cast<std::size_t>(layout.CodeEntryPos(k))];
        PutWord(code, 1000 + k - 1);
        code[2] = 1;
        uint8_t* block = &bytes[static_cast<std::size_t>(layout.BlockPos(k))];
        std::memcpy(block, "ISSUE       ", 12);
        for (int64_t d = PackBlockHeadSize; d < layout.BlockSize(); ++d) block[d] = static_cast<uint8_t>((k + d) % 200 + 1);
    }
    return std::string(bytes.begin(), bytes.end());
}

// The yardstick of the pack rewrites: a plain read of `source` and one atomic write of
// `contents` (of the bytes read when null) to `target`.
inline void PlainReadPlusAtomicWrite(const std::filesystem::path& source, const std::filesystem::path& target,
                                     const std::string* contents = nullptr) {
    std::string read;
    ReadWholeFile(source, read);
    WriteFileAtomically(target, contents ? *contents : read);
}

// The blocks allocated and the settings of a daily stock chart that loads from the pack
// files `packList` ("Q01-Q03") of `folder`.
inline void SetUpPackLoad(const std::string& folder, const std::string& packList) {
    AllocatePriceBlocks();
    AllocateListBlocks();
    Settings = TSettingsRec{};
    Settings.DataKind = 3;
    Settings.DispMode = 8;
    Settings.AshiDot = 5;
    Settings.QpacDir = folder;
    Settings.QpacDayFile = packList;
}

// A benchmark's data folder, under the build tree where the build names one.
inline std::filesystem::path BenchDataPath(const char* name) {
#ifdef QUELBA_BENCH_DATA_DIR
    return std::filesystem::path(QUELBA_BENCH_DATA_DIR) / name;
#else
    return std::filesystem::temp_directory_path() / (std::string("quelba_bench_") + name);
#endif
}

// Pack files Q01..Qnn of `folder`, written by writeFile(path, file index from 0) the first
// time and kept for later runs; a stamp file marks a folder that was written completely.
template <class WriteFile>
inline std::string EnsurePackFiles(const std::filesystem::path& folder, int32_t files, WriteFile writeFile) {
    const std::filesystem::path stamp = folder / "complete";
    if (!std::filesystem::exists(stamp)) {
        std::filesystem::create_directories(folder);
        for (int32_t f = 0; f < files; ++f) {
            char name[8];
            std::snprintf(name, sizeof name, "Q%02d", f + 1);
            if (!writeFile(folder / name, f)) std::abort();
        }
        std::ofstream(stamp) << "ok\n";
    }
    return PathText(folder);
}

}  // namespace pack_image
