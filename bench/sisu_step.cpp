// One virtual-trade step of six indicator panes over a 12,000-bar series, the scale scans
// of the auto-scaled panes included.
#include "data/chart_globals.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/sisu_step.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void StepSixPanes(benchmark::State& state) {
    AllocatePriceBlocks();
    AllocateSisuSeries();
    // Starts from default settings, so the pane fields have to be set after this line.
    Settings = TSettingsRec{};
    Settings.SisuPaneMode = 2;
    Settings.MaxSisu = 6;
    Settings.SisuLineWidth = "111111";
    const int32_t kinds[6] = {7, 11, 29, 10, 8, 12};
    // Panes count from 1 and the array from 0: pane 1 shows kind 7, pane 6 kind 12.
    for (int pane = 1; pane <= 6; ++pane) Settings.SisuKinds[pane] = kinds[pane - 1];
    // Gives these table entries periods from 9 to 13, for example 13 at index 79 and 9 at index
    // 80.
    for (int n : {79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 93, 94, 95})
        SisuPeriodTable.SetIntAt(n, 9 + n % 5);
    MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
    MainState.SisuRect = TRect{0, 0, 1000, 600};
    MainState.SisuBox = TBitmap(1000, 600);
    MainState.SisuMemoriBox = TBitmap(60, 600);
    // About 31.5 pixels; nineteen steps come to about 598 and stay within the 600-pixel box.
    SisuStepPixels = 600.0f / 19 - 0.1f;
    KabukaCount = MaxBarCount;
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        KabukaData->Rec[i].Close = 500;
        // Each series swings between 10 and 90, shifted by its slot number, so the scale scans
        // meet differing data.
        for (int32_t slot = 50; slot < SisuSeriesSlotCount; ++slot)
            SisuSeriesSlot(slot)[i] = 50 + 40 * std::sin(0.05f * static_cast<float>(i + slot));
    }
    KasoTradeState.NowDno = 1;
    KasoTradeState.Trades[1].StartDno = 1;
    // Every pass repeats the step at the last bar, so passes do equal work.
    for (auto _ : state) {
        StepKasoSisuPanes(MaxBarCount, 5, 900);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StepSixPanes)->Unit(benchmark::kMicrosecond);

}  // namespace
