// User chart A over 2,000 shown bars of a 12,000-bar issue, its macro setting UserSisu1..3
// on every bar: the whole display (reset, slot file read, check, wrap, run, value range,
// three series drawn) against the interpreter's run of the same wrapped macro alone (aim:
// the display adds under 2 ms). And 12,000 LineD calls against the same loop calling a
// built-in that draws nothing (aim: within 2.5 times).
#include "bench_bars.h"
#include "macro_run_loop.h"
#include "data/data_paths.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/graphlib/graph_functions.h"
#include "macro/macro_checker.h"
#include "macro/macro_loop_wrap.h"
#include "macro/macro_run_reset.h"
#include "macro/user_chart.h"
#include "state/sim_grids.h"
#include "state/sisu_series.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

constexpr int32_t kBars = 2000;

const char* const kMacro =
    "var a;\r\n"
    "begin\r\n"
    "  UserSisu1[Dno] := Close[Dno];\r\n"
    "  UserSisu2[Dno] := High[Dno];\r\n"
    "  UserSisu3[Dno] := Low[Dno];\r\n"
    "end;\r\n";

void PrepareChart(const std::string& folder) {
    AllocatePriceBlocks();
    AllocateSisuSeries();
    bench_bars::StartGuiApp("bench_user_chart");
    bench_bars::FillWaveBars();
    bench_bars::ShowLastBars();
    Settings.RangeStartDno = MaxBarCount - kBars + 1;
    Settings.DispMode = 8;
    Settings.DataDir = folder;
    bench_bars::PricePane(kBars, 1100);
    MainState.DispStartDno = Settings.RangeStartDno;
    MainState.DispEndDno = MaxBarCount;
    MacroEditorExists = true;
    std::ofstream(JoinPath(folder, "ChartA.sim"), std::ios::binary) << kMacro;
}

void Register(TBiMLp& biml) {
    biml.ProcMessages = false;
    biml.AllowPause = false;
    RegisterGraphFunctions(biml);
    RegisterKabuFunctions(biml);
    RegisterInitFinalFunctions(biml);
}

void BM_UserChartDisplay(benchmark::State& state) {
    QTemporaryDir dir;
    PrepareChart(dir.path().toStdString());
    TBiMLp biml;
    Register(biml);
    SetUserChartInterpreter(&biml);
    TSisuSeries* s = &UserSisuData[UserSisuSlot(1, 1)];
    for (auto _ : state) {
        DispUserChartPane(1, 0, 0, &MainState.ChartBox.Canvas(), nullptr, 1, &s[0], &s[1], &s[2], &s[3], &s[4]);
        if (!MainState.MacroErrorText.empty()) {
            state.SkipWithError(MainState.MacroErrorText.c_str());
            break;
        }
    }
    SetUserChartInterpreter(nullptr);
    state.SetLabel("aim: under 2 ms above BM_UserChartRunAlone");
}

// The same macro as the display runs it (checked and wrapped), run alone.
void BM_UserChartRunAlone(benchmark::State& state) {
    QTemporaryDir dir;
    PrepareChart(dir.path().toStdString());
    MainState.MacroText.Clear();
    for (const char* line : {"VAR A;", "BEGIN", "  USERSISU1[DNO] := CLOSE[DNO];", "  USERSISU2[DNO] := HIGH[DNO];",
                             "  USERSISU3[DNO] := LOW[DNO];", "END;"})
        MainState.MacroText.Add(line);
    ResetMacroRunState(nullptr, nullptr, nullptr, nullptr, nullptr);
    int32_t line = 0, length = 0;
    std::string message;
    CheckMacroSource(0, true, 1, line, length, message);
    WrapMacroLoop(MainState.MacroText, UserChartWrap, true, true, false, MainState.FirstFunctionLine);
    MainState.UserSisuNo = 1;
    TBiMLp biml;
    Register(biml);
    for (auto _ : state) {
        biml.Run(MainState.MacroText);
        if (!biml.ErrorText.empty()) {
            state.SkipWithError(biml.ErrorText.c_str());
            break;
        }
        biml.FreeRun();
    }
}

void NoDraw(TBaseBiML*, TArgs*, TValue*) {}

std::string LineLoop(const char* call) {
    return "var i; begin for i := 1 to " + std::to_string(MaxBarCount) + " do " + call + " end";
}

void BM_LineDLoop(benchmark::State& state) {
    QTemporaryDir dir;
    PrepareChart(dir.path().toStdString());
    RunMacroLoop<TBiMLp>(state, LineLoop("LineD(Red, 1, i mod 500, 10, i mod 500 + 20, 300);"), MaxBarCount,
                         [](TBiMLp& biml) { Register(biml); });
    state.SetLabel("aim: within 2.5 x BM_NoDrawLoop");
}

void BM_NoDrawLoop(benchmark::State& state) {
    QTemporaryDir dir;
    PrepareChart(dir.path().toStdString());
    RunMacroLoop<TBiMLp>(state, LineLoop("NoDraw(Red, 1, i mod 500, 10, i mod 500 + 20, 300);"), MaxBarCount,
                         [](TBiMLp& biml) {
                             Register(biml);
                             biml.AddFunction("NoDraw", NoDraw);
                         });
}

}  // namespace

BENCHMARK(BM_UserChartDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserChartRunAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineDLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoDrawLoop)->Unit(benchmark::kMillisecond);
