// The HL band, the moving-average cross, the unified sign's votes and the bar windows on
// small bar fixtures.
#include "signals/bar_series.h"
#include "signals/hl_band.h"
#include "signals/sim_trades.h"
#include "signals/system_signs.h"

#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "state/hl_band_series.h"
#include "state/sim_grids.h"
#include "sign_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class SystemSignsTest : public SignFixture {
public:
    void SetUp() override {
        SignFixture::SetUp();
        periods_ = SisuPeriodTable;
        ResetTradeOutGrid();
        Settings.DispMode = 8;
        Settings.SimTesuryo = 0;
        MainState.ChartBox.SetSize(300, 200);
    }
    void TearDown() override {
        SisuPeriodTable = periods_;
        SignFixture::TearDown();
    }
    // Bars 1..n with the given highs and lows; open and close halfway.
    static void Bars(const std::vector<float>& highs, const std::vector<float>& lows) {
        ClearBlock(*KabukaData);
        const int32_t n = static_cast<int32_t>(highs.size());
        for (int32_t i = 1; i <= n; ++i) {
            const float mid = (highs[i - 1] + lows[i - 1]) / 2;
            Bar(i, mid, highs[i - 1], lows[i - 1], mid);
        }
        KabukaCount = n;
    }
    static void Closes(const std::vector<float>& closes) {
        ClearBlock(*KabukaData);
        const int32_t n = static_cast<int32_t>(closes.size());
        for (int32_t i = 1; i <= n; ++i) Bar(i, closes[i - 1], closes[i - 1] + 1, closes[i - 1] - 1, closes[i - 1]);
        KabukaCount = n;
    }
    static std::string Cell(int32_t col, int32_t row) { return std::string(TrimBlanks(TradeOutGrid.At(col, row))); }

private:
    TSisuPeriodTable periods_{};
};

TEST_F(SystemSignsTest, HlBandValuesAndNoStaleBarsBeforeThePeriod) {
    Settings.HLBandFlag = true;
    Bars({10, 12, 11, 9, 8}, {5, 6, 7, 4, 3});
    for (int32_t j = 0; j <= 10; ++j) HLBandHigh.Value[j] = HLBandLow.Value[j] = 999;  // another issue's band
    EXPECT_EQ(DrawSignalMarks(1, 5, HLBandHigh, HLBandLow, 3, 1, nullptr, *KabukaData), 0);
    const float hi[6] = {999, 0, 0, 0, 12, 11}, lo[6] = {999, 0, 0, 0, 4, 3};
    for (int32_t j = 1; j <= 5; ++j) {
        EXPECT_EQ(HLBandHigh.Value[j], hi[j]) << j;
        EXPECT_EQ(HLBandLow.Value[j], lo[j]) << j;
    }
    EXPECT_EQ(TradeOutGrid.Row, 0);  // computing alone books nothing
    // With the band, the simulations and the own signs all off there is no band.
    Settings.HLBandFlag = false;
    DrawSignalMarks(1, 5, HLBandHigh, HLBandLow, 3, 1, nullptr, *KabukaData);
    EXPECT_EQ(HLBandHigh.Value[5], 0);
    EXPECT_EQ(HLBandLow.Value[5], 2147483648.0f);
}

TEST_F(SystemSignsTest, HlBandReversesAnOpenBuyOnAFallingLowerBand) {
    Settings.HLBandFlag = true;
    Settings.SisuTenkanFlag = false;
    Bars({10, 12, 11, 9, 8, 8}, {5, 6, 7, 4, 3, 3});
    RecordSimTrade(2, 20, 9, SimBuy, "B");
    EXPECT_EQ(DrawSignalMarks(1, 6, HLBandHigh, HLBandLow, 3, 0, &MainState.ChartBox.Canvas(), *KabukaData), 2);
    // The lower band fell at bar 5: the buy is closed and a sell opened at bar 6's open.
    EXPECT_EQ(Cell(6, 1), "5.5");
    EXPECT_EQ(Cell(12, 1), "6");
    EXPECT_EQ(Cell(2, 2), "売");
    EXPECT_EQ(Cell(11, 2), "6");
    EXPECT_EQ(FindOpenTrade(0), 2);
}

TEST_F(SystemSignsTest, HlBandBooksNothingPastTheLastRealBar) {
    Settings.HLBandFlag = true;
    Bars({10, 12, 11, 9, 8, 8}, {5, 6, 7, 4, 3, 3});
    KabukaCount = 6;
    MainState.YosoDays = 1;  // bar 6 is a forecast bar
    RecordSimTrade(2, 20, 9, SimBuy, "B");
    EXPECT_EQ(DrawSignalMarks(1, 6, HLBandHigh, HLBandLow, 3, 0, &MainState.ChartBox.Canvas(), *KabukaData), 0);
    EXPECT_EQ(TradeOutGrid.Row, 1);
    EXPECT_EQ(FindOpenTrade(0), 1);
}

TEST_F(SystemSignsTest, HlBandTurnUpBuysWithTheTurnSwitch) {
    Settings.HLBandFlag = true;
    Settings.SisuTenkanFlag = true;
    // Highs fall out of the band, then a new high turns the upper band up at bar 8.
    Bars({20, 18, 16, 14, 12, 12, 12, 25, 25}, {6, 6, 6, 6, 6, 6, 6, 6, 6});
    EXPECT_EQ(DrawSignalMarks(1, 9, HLBandHigh, HLBandLow, 2, 0, &MainState.ChartBox.Canvas(), *KabukaData), 1);
    EXPECT_EQ(Cell(2, 1), "買");
    EXPECT_EQ(Cell(11, 1), "9");
}

TEST_F(SystemSignsTest, IdoCrossNeedsTheMomentumConfirmation) {
    SisuPeriodTable.IdoKind = 1;
    Settings.CrossIdoHeikin[1] = 2;
    Settings.CrossIdoHeikin[2] = 4;
    // Fast (2) crosses above slow (4) at bar 11; Close[10] against Close[9] decides.
    Closes({100, 100, 100, 100, 100, 100, 100, 100, 90, 90, 120, 130});
    DrawIdoCrossSign(1, 12, *KabukaData);
    EXPECT_EQ(TradeOutGrid.Row, 0);
    ResetTradeOutGrid();
    Closes({100, 100, 100, 100, 100, 100, 100, 100, 90, 95, 120, 130});
    DrawIdoCrossSign(1, 12, *KabukaData);
    EXPECT_EQ(TradeOutGrid.Row, 1);
    EXPECT_EQ(Cell(2, 1), "買");
    EXPECT_EQ(Cell(11, 1), "11");
    // Periods below 1 fall back to 13 and 39 and are stored.
    Settings.CrossIdoHeikin[1] = 0;
    Settings.CrossIdoHeikin[2] = -1;
    DrawIdoCrossSign(1, 12, *KabukaData);
    EXPECT_EQ(Settings.CrossIdoHeikin[1], 13);
    EXPECT_EQ(Settings.CrossIdoHeikin[2], 39);
}

TEST_F(SystemSignsTest, UnifySignSwitchesPickTheComponents) {
    std::vector<float> closes;
    for (int i = 1; i <= 60; ++i) closes.push_back(100.0f + i);  // rising closes, rising bars
    Closes(closes);
    // 2-bar average above the 5-bar one: one vote down, and nothing else with "10000000".
    EXPECT_EQ(UnifySignVotes(*KabukaData, 60, "10000000"), -1);
    // The close at the 50-bar high: down; above the 40-bar average: up.
    EXPECT_EQ(UnifySignVotes(*KabukaData, 60, "01000000"), -1);
    EXPECT_EQ(UnifySignVotes(*KabukaData, 60, "00000001"), 1);
    EXPECT_EQ(UnifySignVotes(*KabukaData, 60, "00000000"), 0);
    // A cup: the middle bar closes lowest with the lowest low.
    Bar(58, 100, 105, 95, 100);
    Bar(59, 96, 99, 90, 96);
    Bar(60, 98, 106, 97, 104);
    EXPECT_EQ(UnifySignVotes(*KabukaData, 60, "00000100"), 1);
    Bar(59, 104, 110, 101, 104);
    Bar(60, 100, 104, 95, 96);
    EXPECT_EQ(UnifySignVotes(*KabukaData, 60, "00000100"), -1);
}

TEST_F(SystemSignsTest, BarWindows) {
    Closes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Seeded with the mean of bars 3 and 4 (3.5), then 2/3 of each step: 4.5, 5.5.
    EXPECT_DOUBLE_EQ(EmaOfField(*KabukaData, bfClose, 6, 2), 5.5);
    EXPECT_EQ(EmaOfField(*KabukaData, bfClose, 4, 2), 0);  // i - 2n < 1
    EXPECT_DOUBLE_EQ(AvgOfField(*KabukaData, bfClose, 5, 5), 3);
    EXPECT_EQ(AvgOfField(*KabukaData, bfClose, 4, 5), 0);  // window does not fit
    EXPECT_DOUBLE_EQ(StdDevClose(*KabukaData, 3, 3), std::sqrt(2.0 / 3.0));
    EXPECT_DOUBLE_EQ(HighestOfField(*KabukaData, bfHigh, 10, 3), 11);
    EXPECT_DOUBLE_EQ(LowestOfField(*KabukaData, bfLow, 3, 3), 1);  // bar 1's low 0 is no low
    EXPECT_DOUBLE_EQ(RangeAt(*KabukaData, 5, 1), 2);
    Bar(6, 6, 7, 5, 6);
    Bar(7, 10, 12, 9, 11);  // gap up: true range 12 - 6
    EXPECT_DOUBLE_EQ(TrueRangeAt(*KabukaData, 7, 0), 6);
    EXPECT_DOUBLE_EQ(AvgTrueRange(*KabukaData, 7, 2), (6.0 + 2.0) / 2);
    // |11 - close of bar 5| / (12 - 3) x 100 over bars 4..7 = 66.7.
    EXPECT_EQ(ChoppinessAt(*KabukaData, 7, 4), 67);
    const TBollingerBands b = CalcBollingerBands(*KabukaData, 4, 3, 1, 2, 3);
    EXPECT_DOUBLE_EQ(b.Mid, 3);
    EXPECT_DOUBLE_EQ(b.Up2, 5);
    EXPECT_DOUBLE_EQ(b.Dn1, 2);
    EXPECT_EQ(CalcBollingerBands(*KabukaData, 3, 3, 1, 2, 3).Mid, 0);
}

}  // namespace

namespace {

class OscillatorSignsTest : public SystemSignsTest {
public:
    void SetUp() override {
        SystemSignsTest::SetUp();
        AllocateSisuSeries();
        ASSERT_NE(SumSisuSeries, nullptr);
        SumSisuSeries->Clear();
        std::vector<float> closes;
        for (int i = 1; i <= 60; ++i) closes.push_back(100.0f + i);
        Closes(closes);
    }
};

TEST_F(OscillatorSignsTest, TripleMomentumSeriesAndDefaults) {
    Settings.TripleMomentum[1] = Settings.TripleMomentum[2] = Settings.TripleMomentum[3] = 0;
    DrawTripleMomentum(1, 60, &MainState.ChartBox.Canvas(), *KabukaData, 6);
    EXPECT_EQ(Settings.TripleMomentum[1], 5);
    EXPECT_EQ(Settings.TripleMomentum[2], 15);
    EXPECT_EQ(Settings.TripleMomentum[3], 25);
    // 100 x ((C - C[i-5]) + (C - C[i-15]) + (C - C[i-25])) / C[i-5] = 4,500 / 135 at bar 40.
    EXPECT_NEAR(SumSisuSeries->Value[40], 4500.0f / 135.0f, 1e-3);
    EXPECT_EQ(SumSisuSeries->Value[25], 0);
    // A first period longer than the third starts where all three reach back.
    Settings.TripleMomentum[1] = 40;
    DrawTripleMomentum(1, 60, &MainState.ChartBox.Canvas(), *KabukaData, 6);
    EXPECT_EQ(SumSisuSeries->Value[40], 0);
    EXPECT_NEAR(SumSisuSeries->Value[41], 100.0f * (40 + 15 + 25) / 101.0f, 1e-3);
}

TEST_F(OscillatorSignsTest, CompositeSeriesDividedAndSmoothed) {
    for (int32_t i = 1; i <= 60; ++i) SumSisuSeries->Value[i] = static_cast<float>(i % 2 ? 10 : 20);
    Settings.SimMaxDispSumSisu = 0;
    DrawSumSisuSign(1, 60, &MainState.ChartBox.Canvas(), *KabukaData, 6);
    EXPECT_EQ(SumSisuSeries->Value[7], 10) << "no divisor: nothing";
    Settings.SimMaxDispSumSisu = 2;
    SisuPeriodTable.SumSisuHeikatu = 2;
    DrawSumSisuSign(1, 60, &MainState.ChartBox.Canvas(), *KabukaData, 6);
    EXPECT_EQ(SumSisuSeries->Value[2], 0);  // before start + n
    EXPECT_FLOAT_EQ(SumSisuSeries->Value[7], 7.5f);  // (10 + 5) / 2 after halving
}

TEST_F(OscillatorSignsTest, CompositeTurnsBookAtTheNextOpen) {
    Settings.DispSumSisuFlag = true;
    Settings.DispSumSisuMarkFlag = true;
    Settings.SisuMarkPara2[24] = 2;   // buy level
    Settings.SisuMarkPara1[24] = 50;  // sell level
    const float v[8] = {9, 8, 7, 5, 3, 1, 2, 4};  // bars 30..37: the turn up at bar 36
    for (int k = 0; k < 8; ++k) SumSisuSeries->Value[30 + k] = v[k];
    TOscillatorLine line;
    line.BarWidth = 6;
    line.EndDno = 40;
    line.StartDno = 30;
    line.Scale = 1;
    DrawOscillatorSign(line, MainState.ChartBox.Canvas(), *SumSisuSeries, *KabukaData);
    EXPECT_EQ(TradeOutGrid.Row, 1);
    EXPECT_EQ(Cell(2, 1), "買");
    EXPECT_EQ(Cell(11, 1), "37");
}

}  // namespace
