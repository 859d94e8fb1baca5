#pragma once
// A QPAC pack series Q01-Q03 of one issue's 12,000 daily bars in a temporary folder, for
// the benchmarks that load or write it, and the settings that select it.
#include "pack_image.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/price_model.h"
#include "platform/sys_path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench_series {

namespace fs = std::filesystem;

constexpr int32_t kFiles = 3;
constexpr int32_t kDaysPerFile = MaxBarCount / kFiles;
// The loaded issue has the last block of each file. Daily loads pass over files of
// 100,000 blocks of 128 bytes or more, which bounds the issues of a 4,000-day file.
constexpr int32_t kIssues = 200;
constexpr int32_t kCode = 1301;

struct TCalendar {
    int32_t Year = 1980, Month = 1, Day = 1;
    void Next() {
        static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
        if (++Day > (Month == 2 && leap ? 29 : kDays[Month - 1])) {
            Day = 1;
            if (++Month > 12) {
                Month = 1;
                ++Year;
            }
        }
    }
};

inline void PutAt(std::fstream& file, int64_t pos, const std::vector<uint8_t>& bytes) {
    file.seekp(pos);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One pack file of the series: every issue slot registered, the loaded issue's days filled.
inline void WriteSeriesFile(const fs::path& path, TCalendar& calendar, int32_t firstDay) {
    const TPackLayout layout(kIssues, kDaysPerFile, PackFixRecSize, GetDayRecSize(3));
    if (!CreatePackFile(3, PathText(path), kIssues, kDaysPerFile, PackFixRecSize)) std::abort();
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);

    std::vector<uint8_t> dates;
    for (int32_t t = 0; t < kDaysPerFile; ++t, calendar.Next()) {
        dates.push_back(static_cast<uint8_t>(calendar.Year - 1970));
        dates.push_back(static_cast<uint8_t>(calendar.Month));
        dates.push_back(static_cast<uint8_t>(calendar.Day));
    }
    PutAt(file, layout.DateTablePos(), dates);

    std::vector<uint8_t> codes;
    for (int32_t k = 1; k <= kIssues; ++k) {
        const int32_t code = k == kIssues ? kCode : 2000 + k;
        codes.insert(codes.end(), {static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8), 1});
    }
    PutAt(file, layout.CodeTablePos(), codes);

    std::vector<uint8_t> block(static_cast<std::size_t>(layout.BlockSize()));
    bool fix = false;
    TPackFixCodes fixCodes{};
    for (int32_t t = 1; t <= kDaysPerFile; ++t) {
        const float low = 200.0f + static_cast<float>((firstDay + t) % 600);
        EncodeDayRecord(fix, fixCodes, block.data(), block.size(),
                        static_cast<int32_t>(1 + layout.DayRecOffset(t)), low + 10, low + 30, low,
                        low + 20, 1000.0f * static_cast<float>(t % 900 + 1), 3);
    }
    PutAt(file, layout.BlockPos(kIssues), block);
}

// A QPAC folder with the series Q01-Q03, set up once for the whole program.
class TSeriesFolder {
public:
    TSeriesFolder() : dir_(fs::temp_directory_path() / ("quelba_bench_series_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        TCalendar calendar;
        for (int32_t f = 1; f <= kFiles; ++f)
            WriteSeriesFile(dir_ / ("Q0" + std::to_string(f)), calendar, (f - 1) * kDaysPerFile);
    }
    ~TSeriesFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Text() const { return PathText(dir_); }

private:
    fs::path dir_;
};

inline void SetUpSeries(const TSeriesFolder& folder) {
    pack_image::SetUpPackLoad(folder.Text(), "Q01-Q03");
    MeigaraList->Rec[1].Code = kCode;
}

}  // namespace bench_series
