#include "data/chart_globals.h"
#include "chart/price_scale.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/text_series_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PriceScaleTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ClearBlock(*KabukaData);
        TextSpec = "";
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 10;
    }
    void TearDown() override {
        TextSpec = "";
        ChartFixture::TearDown();
    }
    // Bars 1..10 between low and high (bar 1 the low, bar 2 the high).
    static void SetRange(float low, float high, float volume = 1000.0f) {
        for (int32_t i = 1; i <= 10; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            r.Open = r.Close = (low + high) / 2;
            r.Low = i == 1 ? low : r.Open;
            r.High = i == 2 ? high : r.Open;
            r.Dekidaka = volume;
        }
    }
    static std::string Messages() {
        std::string all;
        for (const std::string& t : MainState.ChartMsgRowText) all += t;
        return all;
    }
};

TEST_F(PriceScaleTest, ComputedScales) {
    struct Case {
        const char* Name;
        float Low, High;
        bool Log;
        float ScaleLow, ScaleHigh, Step;
    };
    const std::vector<Case> cases = {
        // Seven steps of 50, moved up in whole steps until they cover the data.
        {"linear", 1000, 1350, false, 1050, 1400, 50},
        // Steps below 1 put the low on a grid of 0.05; the window moves up one step at the end.
        {"linear small", 101, 103, false, 101.29f, 103.32f, 0.29f},
        // Only the ends are rounded: the high onto 50 (seed step below 50 and a span
        // below 600), the low onto 1,000.
        {"log", 12000, 12345, true, 12000, 12350, 345.0f / 7},
        // A high just above 10,000 becomes 10,000 itself.
        {"log near 10,000", 9000, 10100, true, 9000, 10000, 157},
        // Equal rounded ends fall back to the linear rules.
        {"log flat", 5, 5, true, 5, 75, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetRange(c.Low, c.High);
        Settings.DispLogChartFlag = c.Log;
        CalcPriceScale(true, 1);
        EXPECT_NEAR(c.ScaleLow, ScaleLow, 1e-3);
        EXPECT_NEAR(c.ScaleHigh, ScaleHigh, 1e-3);
        EXPECT_NEAR(c.Step, ScaleStep, 1e-4);
        EXPECT_FLOAT_EQ(ScaleHigh - ScaleLow, ScaleRange);
        EXPECT_EQ(c.Low, DataLow);
        EXPECT_EQ(c.High, DataHigh);
    }
}

TEST_F(PriceScaleTest, NoBarGivesZeroToSeventy) {
    // Bars whose Low is 0 are passed over, including their volume.
    KabukaData->Rec[3].High = 500;
    KabukaData->Rec[3].Dekidaka = 99;
    CalcPriceScale(true, 1);
    EXPECT_EQ(0.0f, ScaleLow);
    EXPECT_EQ(70.0f, ScaleHigh);
    EXPECT_EQ(10.0f, ScaleStep);
    EXPECT_EQ(0.0f, DataLow);
    EXPECT_EQ(0.0f, DataMaxVolume);
}

TEST_F(PriceScaleTest, LogRulesOnlyForStocksOutsideTheMultiIssueDisplay) {
    Settings.DispLogChartFlag = true;
    SetRange(12000, 12345);
    for (const uint8_t kind : {uint8_t{5}, uint8_t{6}}) {
        Settings.DataKind = kind;
        CalcPriceScale(true, 1);
        EXPECT_EQ(50.0f, ScaleStep) << int(kind);
    }
    Settings.DataKind = 3;
    Settings.DispMode = 4;
    CalcPriceScale(true, 1);
    EXPECT_EQ(50.0f, ScaleStep);
}

TEST_F(PriceScaleTest, FixedScales) {
    struct Case {
        const char* All;
        bool AllFlag;
        const char* IssueLow;
        const char* IssueHigh;
        float Low, High, Step;
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"1000,2200", true, "", "", 1000, 2400, 200, "全銘柄目盛固定(1000,2200)"},
        {"1000,5%", true, "", "", 1000, 1350, 50, "全銘柄目盛固定(1000,5%)"},
        // "H" as the lower end reads as 0: refused, the computed scale stays.
        {"H,L", true, "", "", 1050, 1400, 50, ""},
        // The issue's own pair when the all-issue text is off or refused.
        {"1000,2200", false, "900", "1600", 900, 1719, 117, "銘柄毎目盛固定(900,1600)"},
        {"H,L", true, "L", "10%", 1050, 1785, 105, "銘柄毎目盛固定(L,10%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.All);
        Reset();
        ClearBlock(*KabukaData);
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 10;
        SetRange(1000, 1350);
        SetSettingColor(2, clWhite);
        SetSettingColor(10, clBlack);
        MainState.mnFixMemoriAll = true;
        Settings.FixMemoriAll = c.All;
        Settings.FixMemoriAllFlag = c.AllFlag;
        MeigaraList->Rec[1].MemoriLow = c.IssueLow;
        MeigaraList->Rec[1].MemoriHigh = c.IssueHigh;
        CalcPriceScale(true, 1);
        EXPECT_FLOAT_EQ(c.Low, ScaleLow);
        EXPECT_FLOAT_EQ(c.High, ScaleHigh);
        EXPECT_FLOAT_EQ(c.Step, ScaleStep);
        EXPECT_EQ(std::string(c.Message), Messages());
    }
    // Neither menu item checked, or another data kind: no fixed scale.
    MainState.mnFixMemoriAll = false;
    Settings.FixMemoriAll = "1000,2200";
    CalcPriceScale(true, 1);
    EXPECT_EQ(1050.0f, ScaleLow);
    MainState.mnFixMemori = true;
    Settings.DataKind = 0;
    CalcPriceScale(true, 1);
    EXPECT_EQ(1050.0f, ScaleLow);
}

TEST_F(PriceScaleTest, VolumeUnit) {
    struct Case {
        float Max;
        int32_t Digits;
        float ScaleMax;
    };
    const std::vector<Case> cases = {
        {2345678, 4, 235.0678f}, {999, 0, 999.5f}, {1000, 1, 100.5f}, {0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SetRange(1000, 1350, c.Max);
        CalcPriceScale(true, 1);
        EXPECT_EQ(c.Max, DataMaxVolume);
        EXPECT_EQ(c.Digits, VolumeDigits) << c.Max;
        EXPECT_FLOAT_EQ(c.ScaleMax, VolumeScaleMax) << c.Max;
    }
}

TEST_F(PriceScaleTest, FreeColumnSeriesScanEveryColumn) {
    // The four columns are free series: every column counts, values of 65,535 and more
    // lower the low too, and a bar whose Low is 0 still counts.
    TextSpec = "AAAA";
    for (int32_t i = 1; i <= 10; ++i) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.Open = 70000.0f + 100.0f * i;
        r.High = 71000;
        r.Low = 90000;
        r.Close = 72000;
    }
    KabukaData->Rec[5].Low = 0;
    KabukaData->Rec[5].Open = 66000;
    CalcPriceScale(true, 1);
    EXPECT_EQ(90000.0f, DataHigh);
    EXPECT_EQ(66000.0f, DataLow);

    // Without the free columns only Low and High of bars with a Low count.
    TextSpec = "";
    CalcPriceScale(true, 1);
    EXPECT_EQ(71000.0f, DataHigh);
    EXPECT_EQ(90000.0f, DataLow);
}

TEST_F(PriceScaleTest, WithoutRecomputeTheCallersExtremesAreUsed) {
    SetRange(1, 2, 5);
    ScaleLow = 1000;
    ScaleHigh = 1350;
    DataMaxVolume = 2345678;
    CalcPriceScale(false, 1);
    EXPECT_EQ(1050.0f, ScaleLow);
    EXPECT_EQ(1400.0f, ScaleHigh);
    EXPECT_EQ(4, VolumeDigits);
}

TEST_F(PriceScaleTest, RangeOutsideTheBarsKeepsTheScale) {
    SetRange(1000, 1350);
    CalcPriceScale(true, 1);
    Settings.RangeEndDno = MaxBarCount + 5;
    CalcPriceScale(true, 1);
    EXPECT_EQ(1050.0f, ScaleLow);
    EXPECT_EQ(1400.0f, ScaleHigh);
}

}  // namespace
