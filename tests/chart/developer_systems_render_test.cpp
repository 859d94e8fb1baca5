// The developer-mode systems drawn by the whole-chart redraw: each switched-on system leaves
// its lines, marks or mode bars on the chart, and the trading ones fill the trade list.
#include "chart/redraw_chart.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "core/sisu_periods.h"
#include "platform/window_services.h"
#include "state/sim_grids.h"
#include "state/tanki_sign_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

// Gives each test a fixed price wave and a chart of two colours, so that a system's drawing shows
// up as changed pixels.
class DeveloperSystemsRenderTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Black drawings on a white chart (the cleared colour table is all black).
        for (int k = 0; k < ColorIndexCount; ++k) SetSettingColor(static_cast<uint8_t>(k), clBlack);
        // Must follow the loop above, which would turn these three entries black again.
        for (uint8_t k : {uint8_t{2}, uint8_t{3}, uint8_t{89}}) SetSettingColor(k, clWhite);
        SetCommandLineParams({"qorvamp"});
        Wave(500);
    }
    void TearDown() override {
        // The parameters are global, so they are cleared before the base fixture is taken down.
        SetCommandLineParams({});
        ChartFixture::TearDown();
    }

    // Fills bars 1 to n with a slow swing of about 44 bars plus a small ripple, which keeps closes
    // between 214 and 386. Each bar opens at the previous close, and its high and low lie at least
    // 3 outside the body. Bar 1 opens at 300, closes near 317.3, and has a high near 321.3 and a
    // low of 296.
    static void Wave(int32_t n) {
        float previous = 300;
        for (int32_t i = 1; i <= n; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            const float close = 300 + 80 * std::sin(i / 7.0f) + 6 * std::sin(i * 1.7f);
            r.Open = previous;
            r.High = std::max(previous, close) + 3 + i % 4;
            r.Low = std::min(previous, close) - 3 - i % 3;
            r.Close = close;
            previous = close;
        }
        KabukaCount = n;
    }

    static QImage Draw() {
        Settings.RangeStartDno = 0;
        RedrawChart(true, MainState.MeigaraIndex);
        // A deep copy, so the next redraw cannot alter a picture kept for comparison.
        return MainState.ChartBox.Image().copy();
    }
};

TEST_F(DeveloperSystemsRenderTest, EachSystemShowsOnTheChart) {
    struct TCase {
        const char* Name;
        std::function<void()> SwitchOn;
        bool Trades;
        // Runs before the plain picture is taken, so changed prices appear in both pictures and
        // only the switch can make them differ.
        std::function<void()> Prepare = [] {};
    };
    TMainState& m = MainState;
    const TCase cases[] = {
        {"swing index", [&] { m.mnSwingIndex = true; }, false},
        {"Bollinger sign", [&] { m.mnBollingerSign = true; }, false, [] {
             // A leap over the upper band near the end.
             for (int32_t i = 480; i <= 500; ++i) KabukaData->Rec[i].Close = KabukaData->Rec[i].High = 700;
         }},
        {"reaction trend", [&] { m.mnReactionTrend = true; }, true},
        {"directional movement", [&] { m.mnDirectionalMovement = true; }, true},
        {"volatility", [&] { m.mnVolaSign = true; }, true},
        {"TF breakout", [&] { m.mnTFBreakOut = true; }, false},
        {"TrendSMA", [&] { m.mnTrendSMA = true; Settings.ChartTrendSmaPara1 = 20; }, true},
        {"cross with stop", [] {
             Settings.DispCrossIdoHeikinWithStopFlag = true;
             // Both periods are well below the wave's swing of about 44 bars, which gives the two
             // averages room to cross repeatedly.
             Settings.CrossIdoHeikin[1] = 5;
             Settings.CrossIdoHeikin[2] = 20;
         }, true},
        {"King Keltner", [] {
             Settings.KingKeltnerFlag = true;
             SisuPeriodTable.KingKeltnerPeriods[0] = SisuPeriodTable.KingKeltnerPeriods[1] = 10;
         }, true},
        {"thermostat", [] { Settings.ThermostatFlag = true; }, true},
        {"pattern sign", [&] {
             m.mnPattern = true;
             SisuPeriodTable.PatternPeriods[1] = 5;
             // 1000 lies above every price of the wave, whose highs stay below 392.
             for (int32_t i = 0; i <= MaxBarCount; ++i) TankiSignWork->IdoSeries[2].Value[i] = 1000;
         }, false},
    };
    for (const TCase& c : cases) {
        // Drops the switches of the case before, so each system is compared with a chart of its
        // own. The parameters and the wave are then set again.
        Reset();
        SetCommandLineParams({"qorvamp"});
        Wave(500);
        c.Prepare();
        const QImage plain = Draw();
        c.SwitchOn();
        const QImage drawn = Draw();
        EXPECT_NE(plain, drawn) << c.Name;
        if (c.Trades) {
            // Checked after the second redraw, since it is the redraw that fills the list.
            EXPECT_GT(TradeOutGrid.Row, 0) << c.Name;
        }
    }
}

}  // namespace
