// Loading one issue's full 12,000 daily bars from a pack series of three files, and
// building weekly bars from 12,000 daily bars.
#include "core/settings_record.h"
#include "data/bar_aggregation.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/pack_table.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "platform/sys_path.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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

void PutAt(std::fstream& file, int64_t pos, const std::vector<uint8_t>& bytes) {
    file.seekp(pos);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One pack file of the series: every issue slot registered, the loaded issue's days filled.
void WriteSeriesFile(const fs::path& path, TCalendar& calendar, int32_t firstDay) {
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

void SetUpSeries(const TSeriesFolder& folder) {
    AllocatePriceBlocks();
    AllocateListBlocks();
    Settings = TSettingsRec{};
    Settings.DataKind = 3;
    Settings.DispMode = 8;
    Settings.AshiDot = 5;
    Settings.QpacDir = folder.Text();
    Settings.QpacDayFile = "Q01-Q03";
    MeigaraList->Rec[1].Code = kCode;
}

void LoadFullDailySeries(benchmark::State& state) {
    static const TSeriesFolder folder;
    SetUpSeries(folder);
    bool ok = false;
    for (auto _ : state) {
        const int32_t count = LoadKabukaData(1, "", 1, ok);
        if (count != MaxBarCount) {
            state.SkipWithError("not every bar was loaded");
            break;
        }
        benchmark::DoNotOptimize(KabukaData->Rec[count].Close);
    }
}
BENCHMARK(LoadFullDailySeries)->Unit(benchmark::kMicrosecond);

// The floor for the load above: open, pread and close of the bytes it needs (the header,
// the date and code tables and the issue's block of each file) from the page cache.
void RawReadOfSeriesBytes(benchmark::State& state) {
    static const TSeriesFolder folder;
    const TPackLayout layout(kIssues, kDaysPerFile, PackFixRecSize, GetDayRecSize(3));
    std::vector<uint8_t> bytes(static_cast<std::size_t>(layout.BlockSize()));
    std::vector<std::string> paths;
    for (int32_t f = 1; f <= kFiles; ++f) paths.push_back(folder.Text() + "/Q0" + std::to_string(f));
    for (auto _ : state) {
        for (const std::string& path : paths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) std::abort();
            const auto tables = static_cast<std::size_t>(layout.FixLengthPos());
            const auto block = static_cast<std::size_t>(layout.BlockSize());
            if (::pread(fd, bytes.data(), tables, 0) != static_cast<ssize_t>(tables) ||
                ::pread(fd, bytes.data(), block, layout.BlockPos(kIssues)) != static_cast<ssize_t>(block))
                std::abort();
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(RawReadOfSeriesBytes)->Unit(benchmark::kMicrosecond);

void WeeklyBarsOfFullSeries(benchmark::State& state) {
    auto daily = std::make_unique<TKabukaDataBlock>();
    auto work = std::make_unique<TKabukaDataBlock>();
    std::memset(daily.get(), 0, sizeof *daily);
    TCalendar calendar;
    for (int32_t i = 1; i <= MaxBarCount; ++i, calendar.Next()) {
        char date[32];
        std::snprintf(date, sizeof date, "%02d%02d%02d", calendar.Year % 100, calendar.Month, calendar.Day);
        TKabukaRec& bar = daily->Rec[i];
        bar.Date = date;
        bar.Low = 200.0f + static_cast<float>(i % 600);
        bar.Open = bar.Low + 10;
        bar.High = bar.Low + 30;
        bar.Close = bar.Low + 20;
        bar.Dekidaka = 1000.0f * static_cast<float>(i % 900 + 1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.get(), daily.get(), sizeof *work);
        state.ResumeTiming();
        benchmark::DoNotOptimize(AggregateKabukaBars(1, *work, MaxBarCount));
    }
}
BENCHMARK(WeeklyBarsOfFullSeries)->Unit(benchmark::kMicrosecond);

}  // namespace
