// A file of 12,000 dated lines read into an array aligned on 12,000 bars with
// gettextToArray(file, a, 1), set against reading the same file and cutting its lines;
// the aim is within 3 times that floor.
#include "bench_bars.h"
#include "data/text_lines.h"
#include "macro/biml.h"
#include "macro/extlib/ext_functions.h"
#include "platform/atomic_file.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Bars 1..MaxBarCount dated day by day from 1960 on (every month with 28 days is enough
// for a date order), and a file with one line "date,value" per bar.
struct TDatedFile {
    QTemporaryDir Folder;
    std::string Path;

    TDatedFile() {
        AllocatePriceBlocks();
        bench_bars::FillWaveBars();
        std::string text;
        for (int32_t i = 1; i <= MaxBarCount; ++i) {
            char date[8];
            std::snprintf(date, sizeof date, "%02d%02d%02d", 60 + (i - 1) / 336, 1 + (i - 1) / 28 % 12,
                          1 + (i - 1) % 28);
            KabukaData->Rec[i].Date = date;
            text += std::string(date) + "," + std::to_string(i) + "\r\n";
        }
        MainState.DispStartDno = 1;
        MainState.DispEndDno = MaxBarCount;
        Settings.DataDir = Folder.path().toStdString();
        Path = Settings.DataDir.Str() + "/dated.csv";
        WriteFileAtomically(Path, text);
    }
};

TDatedFile& DatedFile() {
    static TDatedFile file;
    return file;
}

void BM_ReadAndCutLines(benchmark::State& state) {
    const std::string& path = DatedFile().Path;
    for (auto _ : state) {
        std::vector<std::string> lines;
        ReadTextLines(path, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ReadAndCutLines)->Unit(benchmark::kMillisecond);

void BM_GetTextToArrayByDate(benchmark::State& state) {
    const std::string source = "var a; begin gettextToArray('" + DatedFile().Path + "', a, 1) end";
    TBiMLp biml;
    biml.AllowPause = false;
    RegisterExtFunctions(biml);
    for (auto _ : state) {
        biml.Run(source);
        if (!biml.ErrorText.empty()) state.SkipWithError(biml.ErrorText.c_str());
    }
}
BENCHMARK(BM_GetTextToArrayByDate)->Unit(benchmark::kMillisecond);

}  // namespace
