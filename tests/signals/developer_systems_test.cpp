// The developer-mode systems on small bar fixtures: the reaction points, the defaults the
// systems store, the developer switch, and no booking on a forecast bar's prices.
#include "signals/developer_systems.h"

#include "core/sisu_periods.h"
#include "platform/window_services.h"
#include "signals/sim_trades.h"
#include "signals/system_signs.h"
#include "state/sim_grids.h"
#include "sign_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class DeveloperSystemsTest : public SignFixture {
public:
    void SetUp() override {
        SignFixture::SetUp();
        periods_ = SisuPeriodTable;
        ResetTradeOutGrid();
        ResetSimTally();
        Settings.DispMode = 8;
        Settings.SimTesuryo = 0;
        MainState.ChartBox.SetSize(600, 300);
        MainState.GraphBox.SetSize(200, 100);
        MainState.ChartRect = TRect{0, 0, 600, 300};
        Wave(300);
    }
    void TearDown() override {
        SetCommandLineParams({});
        SisuPeriodTable = periods_;
        SignFixture::TearDown();
    }

    // n bars on a slow wave with wide bars, so that every system finds its turns.
    static void Wave(int32_t n) {
        ClearBlock(*KabukaData);
        float previous = 1000;
        for (int32_t i = 1; i <= n; ++i) {
            const float close = 1000 + 200 * std::sin(i / 9.0f) + 15 * std::sin(i * 1.7f);
            Bar(i, previous, std::max(previous, close) + 8 + i % 7, std::min(previous, close) - 8 - i % 5, close);
            previous = close;
        }
        KabukaCount = n;
        MainState.YosoDays = 0;
        MainState.DispStartDno = Settings.RangeStartDno = 1;
        MainState.DispEndDno = Settings.RangeEndDno = n;
    }
    static void AllSystemsOn() {
        TMainState& m = MainState;
        m.mnSwingIndex = m.mnBollingerSign = m.mnReactionTrend = m.mnDirectionalMovement = true;
        m.mnVolaSign = m.mnTFBreakOut = m.mnTrendSMA = m.mnPattern = true;
        Settings.DispCrossIdoHeikinWithStopFlag = Settings.KingKeltnerFlag = Settings.ThermostatFlag = true;
        Settings.ChartTrendSmaPara1 = 20;
        Settings.CrossIdoHeikin[1] = 5;
        Settings.CrossIdoHeikin[2] = 20;
    }
    static void RunChecked(int32_t endDno) {
        DrawCheckedSigns(1, endDno, &MainState.ChartBox.Canvas(), *KabukaData, 1);
    }

private:
    TSisuPeriodTable periods_{};
};

TEST_F(DeveloperSystemsTest, ReactionPoints) {
    Bar(5, 104, 110, 100, 105);
    const TReactionPoints p = CalcReactionPoints(*KabukaData, 5);
    EXPECT_FLOAT_EQ(105, p.X);
    EXPECT_FLOAT_EQ(100, p.B1);
    EXPECT_FLOAT_EQ(110, p.S1);
    EXPECT_FLOAT_EQ(120, p.HBOP);
    EXPECT_FLOAT_EQ(90, p.LBOP);
}

TEST_F(DeveloperSystemsTest, ReactionTrendNeedsFiftyOneBars) {
    const QImage before = MainState.ChartBox.Image().copy();
    DrawReactionTrend(1, 50, &MainState.ChartBox.Canvas(), *KabukaData);
    EXPECT_EQ(0, TradeOutGrid.Row);
    EXPECT_EQ(before, MainState.ChartBox.Image());
    DrawReactionTrend(1, 300, &MainState.ChartBox.Canvas(), *KabukaData);
    EXPECT_GT(TradeOutGrid.Row, 0);
}

TEST_F(DeveloperSystemsTest, UnsetParametersRunWithTheirDefaultsAndKeepThem) {
    Settings.ChartVolaSignPara1 = 0;
    Settings.ChartVolaSignPara2 = 0;
    TSisuSeries atr;
    DrawVolatilitySign(1, 300, nullptr, *KabukaData, atr);
    EXPECT_EQ(7, Settings.ChartVolaSignPara1);
    EXPECT_FLOAT_EQ(3.0f, Settings.ChartVolaSignPara2);
    EXPECT_GT(atr.Value[300], 0);
    EXPECT_EQ(0, atr.Value[6]);  // before the first full window

    SisuPeriodTable.KingKeltnerPeriods[0] = 0;
    SisuPeriodTable.KingKeltnerPeriods[1] = -3;
    DrawKingKeltner(1, 300, nullptr, *KabukaData, 2);
    EXPECT_EQ(40, SisuPeriodTable.KingKeltnerPeriods[0]);
    EXPECT_EQ(40, SisuPeriodTable.KingKeltnerPeriods[1]);
}

// The volatility system: a low under the highest close less the range sells, a high over
// the lowest close plus the range buys.
TEST_F(DeveloperSystemsTest, VolatilityBooksBothSides) {
    Settings.ChartVolaSignPara1 = 3;
    Settings.ChartVolaSignPara2 = 0.5f;
    TSisuSeries atr;
    DrawVolatilitySign(1, 300, nullptr, *KabukaData, atr);
    const std::string trades = SimTradeClipboardText();
    EXPECT_NE(std::string::npos, trades.find(",買,")) << trades;
    EXPECT_NE(std::string::npos, trades.find(",売,")) << trades;
}

TEST_F(DeveloperSystemsTest, OnlyTheDeveloperRunRunsThem) {
    AllSystemsOn();
    const QImage before = MainState.ChartBox.Image().copy();
    SetCommandLineParams({});
    RunChecked(300);
    EXPECT_EQ(0, TradeOutGrid.Row);
    EXPECT_EQ(before, MainState.ChartBox.Image());

    SetCommandLineParams({"qorvamp"});
    RunChecked(300);
    EXPECT_GT(TradeOutGrid.Row, 0);
    EXPECT_NE(before, MainState.ChartBox.Image());
    // The average switch the TrendSMA and the cross turn on for their computation goes back.
    EXPECT_FALSE(MainState.mnKabukaido);
    EXPECT_FALSE(Settings.DispCrossIdoHeikinFlag);
}

// Forecast bars after the last real bar add no trade: the systems that trade at the next
// bar's prices skip the last real bar and the forecast bars.
TEST_F(DeveloperSystemsTest, ForecastBarsBookNothing) {
    SetCommandLineParams({"qorvamp"});
    AllSystemsOn();
    MainState.mnReactionTrend = false;  // books at its own bar's prices
    Wave(295);
    RunChecked(295);
    const std::string realOnly = SimTradeClipboardText();
    ASSERT_FALSE(realOnly.empty());

    // Five forecast bars that leap far up and down.
    Wave(300);
    for (int32_t i = 296; i <= 300; ++i) Bar(i, i % 2 ? 5000 : 100, 6000, 50, i % 2 ? 100 : 5000);
    MainState.YosoDays = 5;
    ResetTradeOutGrid();
    RunChecked(300);
    EXPECT_EQ(realOnly, SimTradeClipboardText());
}

}  // namespace
