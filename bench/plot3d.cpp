// The 3-D plotter on a 600 x 400 canvas: GRID=50 in colour (aim: under 30 ms) and GRID=200
// as a mesh with hidden lines (aim: under 3 s), each with the equation compiled once per
// plot and evaluated at every grid point.
#include "macro/plot3d/plot3d_plot.h"
#include "platform/canvas.h"
#include "state/main_state.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void RunPlot(benchmark::State& state, const std::string& text, double aimMs) {
    MainState.MacroRunState.UseUserCanvas = 0;
    MainState.ChartBox.SetSize(600, 400);
    for (auto _ : state) {
        MainState.ChartBox.Canvas().Brush.Color = 0xFFFFFF;
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 400);
        Plot3DOnUserCanvas(text);
        benchmark::DoNotOptimize(MainState.ChartBox.Image());
    }
    state.SetLabel("aim " + std::to_string(static_cast<int>(aimMs)) + " ms per plot");
}

void BM_ColourGrid50(benchmark::State& state) { RunPlot(state, "sin(x)*cos(y),GRID=50", 30); }
void BM_MeshGrid200(benchmark::State& state) { RunPlot(state, "sin(x)*cos(y),GRID=200,COLOR=FALSE", 3000); }

}  // namespace

BENCHMARK(BM_ColourGrid50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshGrid200)->Unit(benchmark::kMillisecond)->Iterations(3);
