// Does exactly one load of a 12,000-bar series from three pack files, for a look at its
// system calls:
//
//     pack_load_once DIR          (the first run writes Q01-Q03 into DIR)
//     strace -f -e trace=openat,read,pread64 pack_load_once DIR
//
// A load opens each file the pack list names once (the missing "Q00" included, which
// the list parse must look for), reads its header, then its date and code tables and the
// issue's block with one pread each.
#include "../pack_image.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFiles = 3;
constexpr int32_t kDays = MaxBarCount / kFiles;
constexpr int32_t kIssues = 200;
constexpr int32_t kCode = 1301;

// Weekdays only; the loaded issue has the last block of the file.
bool WriteFile(const fs::path& path, int32_t file) {
    const TPackLayout layout(kIssues, kDays, PackFixRecSize, GetDayRecSize(3));
    std::vector<uint8_t> bytes = pack_image::EmptyImage(layout, kIssues, kDays);
    for (int32_t t = 1; t <= kDays; ++t)
        pack_image::PutWeekdayDate(bytes, layout, t, file * kDays + t - 1, 1975);
    for (int32_t k = 1; k <= kIssues; ++k) {
        uint8_t* entry = &bytes[static_cast<std::size_t>(layout.CodeEntryPos(k))];
        pack_image::PutWord(entry, k == kIssues ? kCode : 2000 + k);
        entry[2] = 1;
    }
    uint8_t* block = &bytes[static_cast<std::size_t>(layout.BlockPos(kIssues))];
    bool fix = false;
    TPackFixCodes codes{};
    for (int32_t t = 1; t <= kDays; ++t) {
        const float low = 200.0f + static_cast<float>((file * kDays + t) % 600);
        EncodeDayRecord(fix, codes, block, static_cast<std::size_t>(layout.BlockSize()),
                        static_cast<int32_t>(1 + layout.DayRecOffset(t)), low + 10, low + 30,
                        low, low + 20, 1000.0f, 3);
    }
    return pack_image::WriteImage(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const fs::path dir(argv[1]);
    fs::create_directories(dir);
    for (int32_t f = 0; f < kFiles; ++f) {
        const fs::path path = dir / ("Q0" + std::to_string(f + 1));
        if (!fs::exists(path) && !WriteFile(path, f)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    pack_image::SetUpPackLoad(PathText(dir), "Q01-Q03");
    MeigaraList->Rec[1].Code = kCode;

    std::fprintf(stderr, "one load begins\n");
    bool ok = false;
    const int32_t bars = LoadKabukaData(1, "", 1, ok);
    std::fprintf(stderr, "one load ends: %d bars\n", bars);
    return bars == MaxBarCount ? 0 : 1;
}
