#pragma once
// The generated 8,000-issue pack folder of the loading and screening benchmarks: 12 files
// of 100 days (about 136 MB), generated once under the build tree and kept for later runs.
#include "pack_image.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pack_folder_8000 {

namespace fs = std::filesystem;

constexpr int32_t kIssues = MaxMeigaraCount;
constexpr int32_t kFiles = 12;
constexpr int32_t kDaysPerFile = 100;
constexpr int32_t kFirstCode = 1300;

inline int32_t CodeOf(int32_t issue) { return kFirstCode + issue; }

// One file of the series, built in memory and written in one go. Every issue trades on
// most days; a few have quiet days and a few are missing from some files.
inline bool WriteFolderFile(const fs::path& path, int32_t file) {
    const TPackLayout layout(kIssues, kDaysPerFile, PackFixRecSize, GetDayRecSize(3));
    std::vector<uint8_t> bytes = pack_image::EmptyImage(layout, kIssues, kDaysPerFile);
    // Weekdays only, from the start of 1995.
    for (int32_t t = 1; t <= kDaysPerFile; ++t)
        pack_image::PutWeekdayDate(bytes, layout, t, file * kDaysPerFile + t - 1, 1995);
    bool fix = false;
    TPackFixCodes fixCodes{};
    for (int32_t k = 1; k <= kIssues; ++k) {
        // Issues whose number is a multiple of 97 joined in the fourth file.
        const bool listed = k % 97 != 0 || file >= 3;
        uint8_t* entry = &bytes[static_cast<std::size_t>(layout.CodeEntryPos(k))];
        pack_image::PutWord(entry, listed ? CodeOf(k) : 0);
        entry[2] = static_cast<uint8_t>(1 + k % 3);
        if (!listed) continue;
        uint8_t* block = &bytes[static_cast<std::size_t>(layout.BlockPos(k))];
        for (int32_t t = 1; t <= kDaysPerFile; ++t) {
            const int32_t d = file * kDaysPerFile + t;
            if ((k + d) % 53 == 0) continue;  // a quiet day
            const float low = 100.0f + static_cast<float>((k * 37 + d * 11) % 9000);
            EncodeDayRecord(fix, fixCodes, block, static_cast<std::size_t>(layout.BlockSize()),
                            static_cast<int32_t>(1 + layout.DayRecOffset(t)), low + 3, low + 9,
                            low, low + 5, 100.0f * static_cast<float>((k + d) % 5000 + 1), 3);
        }
    }
    return pack_image::WriteImage(path, bytes);
}

// The folder, generated when its stamp is missing.
inline std::string EnsureFolder() {
    return pack_image::EnsurePackFiles(pack_image::BenchDataPath("pack_folder_8000"), kFiles, WriteFolderFile);
}

// The folder selected for loading, with every issue's code in the issue list.
inline void SetUpFolderLoad() {
    const std::string folder = EnsureFolder();
    char list[16];
    std::snprintf(list, sizeof list, "Q01-Q%02d", kFiles);
    pack_image::SetUpPackLoad(folder, list);
    for (int32_t n = 1; n <= kIssues; ++n) MeigaraList->Rec[n].Code = static_cast<int16_t>(CodeOf(n));
}

}  // namespace pack_folder_8000
