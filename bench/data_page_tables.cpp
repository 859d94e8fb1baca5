// The data page's tables at full size against plain loops over the same numbers:
// - the price table's rows of a 12,000-bar issue against snprintf of the same nine cells;
// - its CSV file against snprintf of the same lines and one fwrite;
// - "全銘柄削除" of one date over 8,000 issues against reading and writing the three
//   margin files whole.
// Each should take no more than three times its plain loop; the counters "plain_s",
// "page_s" and "ratio" give both figures measured in the same run.
#include "data/meigara_list.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "pages/data_page_tables.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kBars = 12000;
constexpr int32_t kIssues = 8000;

// Creating a directory that already exists is not an error, so each caller can ask for the folder
// again without a check.
fs::path Folder() {
    const fs::path folder = fs::path(QUELBA_BENCH_DATA_DIR) / "data_page";
    fs::create_directories(folder);
    return folder;
}

double Seconds(const std::chrono::steady_clock::time_point& from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Records count from 1, and the price blocks must be allocated before the first one is written.
// Pack entry j spans year j from 0101 to 1231, so "Q07" runs from 070101 to 071231.
void FillBars() {
    AllocatePriceBlocks();
    Settings.DataKind = 3;
    Settings.QpacDayFile = "Q01-Q30";
    for (int32_t j = 1; j <= 30; ++j) {
        char first[8], last[8];
        std::snprintf(first, sizeof first, "%02d0101", j);
        std::snprintf(last, sizeof last, "%02d1231", j);
        PackTable->FirstDate[j] = first;
        PackTable->LastDate[j] = last;
    }
    for (int32_t b = 1; b <= kBars; ++b) {
        TKabukaRec& r = KabukaData->Rec[b];
        char date[8];
        // The year moves on every 400 bars while month and day cycle on their own, so the dates do
        // not ascend. Bar 400 becomes 020509. Days stop at 28, which keeps each date valid in any
        // month.
        std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + b / 400, 1 + b % 12, 1 + b % 28);
        r.Date = date;
        // The low stays between 100 and 9,099, and the fixed offsets keep low < open < close <
        // high. Bar 1 gets 140, 146, 137 and 142; whole numbers print exactly with "%.0f".
        const float low = 100.0f + static_cast<float>((b * 37) % 9000);
        r.Open = low + 3;
        r.High = low + 9;
        r.Low = low;
        r.Close = low + 5;
        r.Dekidaka = 100.0f * static_cast<float>(b % 5000 + 1);
    }
}

// The same nine cells per bar, formatted by snprintf.
void PlainRows(std::vector<std::string>& cells) {
    // The caller must have sized the vector to nine cells a bar, because the cells are assigned by
    // a running index and nothing grows here.
    char text[32];
    std::size_t n = 0;
    for (int32_t b = 1; b <= kBars; ++b) {
        const TKabukaRec& r = KabukaData->Rec[b];
        // The fifth value is the change from the previous close, so bar 1 reads record 0, which
        // FillBars does not set.
        const double values[7] = {r.Open, r.High, r.Low, r.Close, r.Close - KabukaData->Rec[b - 1].Close, r.Dekidaka, 0};
        std::snprintf(text, sizeof text, " %4d", b);
        cells[n++] = text;
        std::snprintf(text, sizeof text, " Q%02d", 1 + b / 400);
        cells[n++] = text;
        // The precision of two cuts the six digits into pairs: 020509 becomes " 02/05/09".
        std::snprintf(text, sizeof text, " %.2s/%.2s/%.2s", r.Date.Str().c_str(), r.Date.Str().c_str() + 2,
                      r.Date.Str().c_str() + 4);
        cells[n++] = text;
        for (int k = 0; k < 6; ++k) {
            std::snprintf(text, sizeof text, "%10.0f", values[k]);
            cells[n++] = text;
        }
    }
}

// The loop gives the benchmark's own time. The counters come from one further run of each form,
// taken back to back after the loop, so both see the same bars and an already used grid.
void PriceTableRows(benchmark::State& state) {
    FillBars();
    // Sized before the clock starts, so that growing the vector is not charged to the plain loop.
    std::vector<std::string> cells(static_cast<std::size_t>(kBars) * 9);
    for (auto _ : state) FillKabukaRows(DataGrid);
    auto start = std::chrono::steady_clock::now();
    PlainRows(cells);
    const double plain = Seconds(start);
    start = std::chrono::steady_clock::now();
    FillKabukaRows(DataGrid);
    const double page = Seconds(start);
    state.counters["plain_s"] = plain;
    state.counters["page_s"] = page;
    state.counters["ratio"] = page / plain;
}
BENCHMARK(PriceTableRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Builds the whole text in memory and writes it once. Bar 1 gives "20010202,140,146,137,142,200";
// binary mode leaves the CR LF as written.
void PlainCsv(const fs::path& path) {
    std::string text;
    char line[128];
    for (int32_t b = 1; b <= kBars; ++b) {
        const TKabukaRec& r = KabukaData->Rec[b];
        const int n = std::snprintf(line, sizeof line, "20%s,%.0f,%.0f,%.0f,%.0f,%.0f\r\n", r.Date.Str().c_str(),
                                    r.Open, r.High, r.Low, r.Close, r.Dekidaka);
        text.append(line, static_cast<std::size_t>(n));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void PriceCsvFile(benchmark::State& state) {
    FillBars();
    const fs::path plainPath = Folder() / "plain.csv";
    const std::string pagePath = PathText(Folder() / "page.csv");
    // These runs leave page.csv in place, so the single run timed below writes over an existing
    // file.
    for (auto _ : state) WriteKabukaCsvFile(pagePath);
    auto start = std::chrono::steady_clock::now();
    PlainCsv(plainPath);
    const double plain = Seconds(start);
    start = std::chrono::steady_clock::now();
    WriteKabukaCsvFile(pagePath);
    const double page = Seconds(start);
    state.counters["plain_s"] = plain;
    state.counters["page_s"] = page;
    state.counters["ratio"] = page / plain;
}
BENCHMARK(PriceCsvFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Three margin files of 8,000 records, every issue holding the deleted date.
void WriteMarginFiles() {
    // The list blocks have to exist before the loop stores codes and record numbers in them.
    AllocateListBlocks();
    Settings.SinyoDir = PathText(Folder());
    MainState.SinyoDataOpen = true;
    std::string bytes(static_cast<std::size_t>(kIssues) * sizeof(TSinyoRec), '\0');
    for (int32_t i = 1; i <= kIssues; ++i) {
        MeigaraList->Rec[i].Code = static_cast<int16_t>(1000 + i);
        // Ties issue i to record i of the files. Records count from 1, so record i starts at byte
        // (i - 1) * sizeof(TSinyoRec).
        MeigaraInfo->Rec[i].SinyoRecNo = i;
        TSinyoRec rec{};
        rec.Code = static_cast<int16_t>(1000 + i);
        for (int n = 1; n <= 100; ++n) {
            char date[8];
            std::snprintf(date, sizeof date, "%02d%02d%02d", 20 + n / 50, 1 + n % 12, 1 + n % 28);
            rec.Entries[n].Date = date;
            rec.Entries[n].KaiZan = n;
            rec.Entries[n].UriZan = n;
        }
        // The loop's dates only reach years 20 to 22, so this entry, 210323 until now, is the one
        // match for the deleted date in each record.
        rec.Entries[50].Date = "240312";
        std::memcpy(bytes.data() + (i - 1) * sizeof rec, &rec, sizeof rec);
    }
    for (const char* name : {"Sinyo.Dat", "Sinyo1.Dat", "Sinyo2.Dat"}) WriteFileAtomically(Folder() / name, bytes);
}

// Puts the same bytes back, so the files are unchanged and the deletion timed after it starts from
// the same contents.
void PlainMarginReadWrite() {
    for (const char* name : {"Sinyo.Dat", "Sinyo1.Dat", "Sinyo2.Dat"}) {
        std::string bytes;
        ReadWholeFile(Folder() / name, bytes);
        WriteFileAtomically(Folder() / name, bytes);
    }
}

void MarginDeleteFromAll(benchmark::State& state) {
    double plain = 0, page = 0;
    int32_t changed = 0;
    for (auto _ : state) {
        // The deletion alters the files, so each iteration needs fresh ones; the pause keeps
        // writing them out of the measured time.
        state.PauseTiming();
        WriteMarginFiles();
        state.ResumeTiming();
        changed = DeleteSinyoDateFromAll("240312");
    }
    // The last iteration has already removed the date. Without new files the deletion timed below
    // would have nothing left to delete.
    WriteMarginFiles();
    auto start = std::chrono::steady_clock::now();
    PlainMarginReadWrite();
    plain = Seconds(start);
    start = std::chrono::steady_clock::now();
    DeleteSinyoDateFromAll("240312");
    page = Seconds(start);
    // This is the result of the last loop iteration, not of the separately timed deletion.
    state.counters["changed"] = changed;
    state.counters["plain_s"] = plain;
    state.counters["page_s"] = page;
    state.counters["ratio"] = page / plain;
}
BENCHMARK(MarginDeleteFromAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
