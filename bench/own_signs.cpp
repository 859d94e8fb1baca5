// The Chugen-sen over 1,000 shown bars (its copy of the bars, the machine and its marks
// on an image) and the weekly own sign F1 over 12,000 bars: its channel of 18-bar highs
// and 9-bar lows drawn over the price pane, then its compute-only pass.
#include "data/chart_globals.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "signals/chugensen.h"
#include "signals/hl_band.h"
#include "signals/sign_engine.h"
#include "signals/sign_trades.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/tanki_sign_work.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

void SetUpBars() {
    static bool done = false;
    if (done) return;
    done = true;
    InitMainState();
    AllocateTankiSignWork();
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        TKabukaRec& bar = KabukaData->Rec[i];
        const float c = std::round(1000.0f + 200.0f * std::sin(i / 40.0f) + 30.0f * std::sin(i / 3.0f));
        char date[8];
        const int32_t week = i - 1;
        std::snprintf(date, sizeof date, "%02d%02d%02d", week / 48 % 100, week / 4 % 12 + 1, week % 4 * 7 + 1);
        bar.Date = date;
        bar.Open = c + static_cast<float>(i * 7 % 11) - 5;
        bar.High = c + 10 + static_cast<float>(i % 9);
        bar.Low = c - 10 - static_cast<float>(i % 7);
        bar.Close = c;
        AshiDotTable->Dot[i] = 1;
    }
    KabukaCount = MaxBarCount;
    MeigaraCount = 1;
    MeigaraList->Rec[1].Name = "BENCH";
    MeigaraList->Rec[1].Kizami = "1/650";
    Settings.DataKind = 3;
    Settings.AshiKind = 1;
    Settings.AshiDot = 1;
    Settings.DispMode = 8;
    MainState.ChartRect = TRect{0, 0, 1850, 700};
    MainState.ChartBox.SetSize(1850, 700);
    PricePaneTop = 1;
    PricePaneBottom = 490;
    ScaleLow = 700;
    ScaleHigh = 1300;
    ScaleRange = 600;
}

void BM_Chugensen(benchmark::State& state) {
    SetUpBars();
    auto series = std::make_unique<TSisuSeries>();
    Settings.RangeStartDno = MaxBarCount - 999;
    Settings.RangeEndDno = MaxBarCount;
    int32_t turns = 0;
    for (auto _ : state) {
        DrawChugensen(MaxBarCount - 999, MaxBarCount, *KabukaData, 1, &MainState.ChartBox.Canvas(), *series);
        MainState.ChartBox.Canvas().EndPaint();
        turns = 0;
        for (int32_t i = 0; i <= MaxBarCount; ++i) turns += (*series)[i] != 0.0f;
    }
    // The series holds only the signal bars, which a smooth made-up curve may never give.
    state.counters["signals"] = turns;
}
BENCHMARK(BM_Chugensen)->Unit(benchmark::kMillisecond);

void BM_OwnSignF1WithChannel(benchmark::State& state) {
    SetUpBars();
    TTankiSignWork& w = *TankiSignWork;
    Settings.RangeStartDno = 1;
    Settings.RangeEndDno = MaxBarCount;
    MainState.CalcStartDno = 2;
    MainState.CalcEndDno = MaxBarCount;
    Settings.SignFlags[0] = true;
    for (auto _ : state) {
        ClearSimResults();
        DrawOwnSignChannel(1, MaxBarCount, w.Channel[0], w.Channel[1], 18, 9, &MainState.ChartBox.Canvas(),
                           *KabukaData);
        MainState.ChartBox.Canvas().EndPaint();
        CalcTankiSigns(0, 1, nullptr, 1);
    }
    if (SignTradeNo <= 1) state.SkipWithError("no trade");
}
BENCHMARK(BM_OwnSignF1WithChannel)->Unit(benchmark::kMillisecond);

}  // namespace
