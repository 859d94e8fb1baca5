#pragma once
// The bar set-up the indicator and chart benchmarks share: a full series of daily bars
// whose close follows a slow wave with a short swing on it, the last 1,000 bars shown,
// a price pane over that range, and the application object that text drawing needs.
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace bench_bars {

constexpr int32_t kShownBars = 1000;

inline float WaveClose(int32_t i) {
    return std::round(1000.0f + 200.0f * std::sin(i / 40.0f) + 30.0f * std::sin(i / 3.0f));
}

// The date text of bar i with twenty-one bars a month, so a thousand bars cross some
// fifty months.
inline std::string MonthlyBarDate(int32_t i) {
    char date[8];
    const int32_t month = (i - 1) / 21;
    std::snprintf(date, sizeof date, "%02d%02d%02d", static_cast<int>(month / 12 % 100),
                  static_cast<int>(month % 12 + 1), static_cast<int>((i - 1) % 21 + 1));
    return date;
}

// MaxBarCount bars closing on WaveClose, 10 above and below the close, opening
// `openBelow` under it, 10,000 traded each.
inline void FillWaveBars(float openBelow = 0) {
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        TKabukaRec& bar = KabukaData->Rec[i];
        const float c = WaveClose(i);
        bar.Open = c - openBelow;
        bar.High = c + 10;
        bar.Low = c - 10;
        bar.Close = c;
        bar.Dekidaka = 10000;
    }
    KabukaCount = MaxBarCount;
}

// Daily bars of the first issue, one dot a bar, the last kShownBars of them shown.
inline void ShowLastBars() {
    Settings.DataKind = 3;
    Settings.AshiDot = 1;
    Settings.RangeStartDno = MaxBarCount - kShownBars + 1;
    Settings.RangeEndDno = MaxBarCount;
    std::memset(AshiDotTable->Dot, 1, sizeof AshiDotTable->Dot);
    MainState.MeigaraIndex = 1;
}

// A chart image of width x height whose price pane spans 600 to 1400.
inline void PricePane(int32_t width, int32_t height) {
    MainState.ChartRect = TRect{0, 0, width, height};
    MainState.ChartBox.SetSize(width, height);
    ScaleLow = 600;
    ScaleHigh = 1400;
    ScaleRange = 800;
    PricePaneHeight = 1000;
    PricePaneBottom = 1040;
}

// Six distinct colours for the six price moving averages.
inline void SetSixAverageColors() {
    const uint8_t indexes[6] = {16, 17, 18, 40, 41, 42};
    const TColor colors[6] = {clBlue, clGreen, clPurple, clTeal, clMaroon, clOlive};
    for (int k = 0; k < 6; ++k) SetSettingColor(indexes[k], colors[k]);
}

// Pane titles, scale texts and messages need fonts, which need an application object.
inline void StartGuiApp(const char* name) {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::string stored = name;
    static int argc = 1;
    static char* argv[] = {stored.data(), nullptr};
    static QGuiApplication app(argc, argv);
}

// A copy of the bars setUp loads, for calculations that read a working copy: made on the
// first call, the same one after. The bars have no rights-off, so one copy serves every run.
inline TKabukaDataBlock& LoadedWorkCopy(void (*setUp)()) {
    static const auto work = [setUp] {
        setUp();
        auto w = std::make_unique<TKabukaDataBlock>();
        std::memcpy(w.get(), KabukaData, sizeof(TKabukaDataBlock));
        return w;
    }();
    return *work;
}

// Two series for the outputs of a calculation under test.
inline TSisuSeries& ScratchSeries(int n) {
    static std::unique_ptr<TSisuSeries> series[2] = {std::make_unique<TSisuSeries>(),
                                                     std::make_unique<TSisuSeries>()};
    return *series[n];
}

}  // namespace bench_bars
