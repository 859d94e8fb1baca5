// User chart A over 2,000 shown bars of a 12,000-bar issue, its macro setting UserSisu1..3
// on every bar: the whole display (reset, slot file read, check, wrap, run, value range,
// three series drawn) against the interpreter's run of the same wrapped macro alone (aim:
// the display adds under 2 ms). User indicator 1 computed only, as the easy screening
// calls it once per issue, with a 20-line macro, against that macro's run alone (aim: the
// call adds under 0.2 ms). And 12,000 LineD calls against the same loop calling a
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
#include "indicators/sisu_kinds.h"
#include "macro/user_chart.h"
#include "macro/user_sisu.h"
#include "state/sim_grids.h"
#include "state/sisu_series.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cctype>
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

// Twenty lines: the header, the declarations and a body of sixteen lines.
const char* const kSisuMacro =
    "SisuName:=Osc;\r\n"
    "SisuMemori:=100,50,0;\r\n"
    "var h, l, r;\r\n"
    "begin\r\n"
    "  h := High[Dno];\r\n"
    "  l := Low[Dno];\r\n"
    "  r := 0;\r\n"
    "  if h > l then\r\n"
    "    r := (Close[Dno] - l) / (h - l) * 100;\r\n"
    "  UserSisu1[Dno] := r;\r\n"
    "  UserSisu2[Dno] := 50;\r\n"
    "  if r > 80 then\r\n"
    "    UserSisu3[Dno] := 80\r\n"
    "  else\r\n"
    "    UserSisu3[Dno] := 20;\r\n"
    "  UserSisu4[Dno] := h;\r\n"
    "  UserSisu5[Dno] := l;\r\n"
    "  / done\r\n"
    "  r := 0;\r\n"
    "end;\r\n";

void PrepareChart(const std::string& folder) {
    AllocatePriceBlocks();
    AllocateSisuSeries();
    bench_bars::StartGuiApp("bench_user_chart");
    bench_bars::FillWaveBars();
    // The run range starts at the first bar with a date.
    for (int32_t i = 1; i <= MaxBarCount; ++i) KabukaData->Rec[i].Date = bench_bars::MonthlyBarDate(i);
    bench_bars::ShowLastBars();
    Settings.RangeStartDno = MaxBarCount - kBars + 1;
    Settings.RangeEndDno = MaxBarCount;
    Settings.DispMode = 8;
    Settings.DataDir = folder;
    bench_bars::PricePane(kBars, 1100);
    MainState.DispStartDno = Settings.RangeStartDno;
    MainState.DispEndDno = MaxBarCount;
    MacroEditorExists = true;
    std::ofstream(JoinPath(folder, "ChartA.sim"), std::ios::binary) << kMacro;
    std::ofstream(JoinPath(folder, "SisuA.sim"), std::ios::binary) << kSisuMacro;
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

// A macro as the display runs it (checked and wrapped), run alone.
void RunAlone(benchmark::State& state, const char* macro, int32_t kind, const TLoopWrapVariant& wrap) {
    QTemporaryDir dir;
    PrepareChart(dir.path().toStdString());
    // The slot reader's form: one entry per line, upper-cased (the macros hold no texts).
    MainState.MacroText.Clear();
    std::string text = macro;
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::size_t from = 0, to; from < text.size(); from = to + 2) {
        to = text.find("\r\n", from);
        if (to == std::string::npos) to = text.size();
        MainState.MacroText.Add(text.substr(from, to - from));
    }
    ResetMacroRunState(nullptr, nullptr, nullptr, nullptr, nullptr);
    int32_t line = 0, length = 0;
    std::string message;
    CheckMacroSource(0, true, kind, line, length, message);
    WrapMacroLoop(MainState.MacroText, wrap, true, true, false, MainState.FirstFunctionLine);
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

void BM_UserChartRunAlone(benchmark::State& state) { RunAlone(state, kMacro, 1, UserChartWrap); }

// User indicator 1 computed only (pane 0), as the easy screening calls it.
void BM_UserSisuComputeOnly(benchmark::State& state) {
    QTemporaryDir dir;
    PrepareChart(dir.path().toStdString());
    Settings.UserSisuNo1 = 1;
    TBiMLp biml;
    Register(biml);
    SetUserSisuInterpreter(&biml);
    const int32_t kind = FirstUserSisuKind;
    for (auto _ : state) {
        const TSisuPaneArgs args = SisuKindArgs(kind, MainState.DispStartDno, MainState.DispEndDno, 2, nullptr, 0, 0);
        CallSisuEntry(kind, args);
        if (!MainState.MacroErrorText.empty()) {
            state.SkipWithError(MainState.MacroErrorText.c_str());
            break;
        }
    }
    SetUserSisuInterpreter(nullptr);
    state.SetLabel("aim: under 0.2 ms above BM_UserSisuRunAlone");
}

void BM_UserSisuRunAlone(benchmark::State& state) { RunAlone(state, kSisuMacro, 2, UserSisuWrap); }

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
BENCHMARK(BM_UserSisuComputeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserSisuRunAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineDLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoDrawLoop)->Unit(benchmark::kMillisecond);
