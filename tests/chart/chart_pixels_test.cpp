#include "data/chart_pixels.h"

#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart_fixture.h"
#include "data/chart_units.h"

#include <gtest/gtest.h>

namespace {

class ChartPixelsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Settings.RangeStartDno = 401;
        Settings.RangeEndDno = 500;
        ScaleLow = 100;
        ScaleHigh = 800;
        ScaleStep = 100;
        PricePaneTop = 0;
        PricePaneBottom = 350;
    }
    void TearDown() override {
        ScaleLow = ScaleHigh = ScaleStep = 0;
        PricePaneTop = PricePaneBottom = 0;
        ChartFixture::TearDown();
    }
};

TEST_F(ChartPixelsTest, DateTextsFindTheirBars) {
    // Bar 5 is dated 1 January 2001 + 4 days.
    EXPECT_EQ(FindBarByDateText("010105"), 5);
    EXPECT_EQ(FindBarByDateText("01/01/05"), FindBarByDateText("010105"));
    EXPECT_EQ(FindBarByDateText(" 010105 "), 5);
    EXPECT_EQ(FindBarByDateText("3"), KabukaCount + 3);
    EXPECT_EQ(FindBarByDateText(""), 0);
    EXPECT_EQ(FindBarByDateText("991231"), 0);
    Settings.AshiKind = 3;  // yearly bars find nothing
    EXPECT_EQ(FindBarByDateText("010105"), 0);
}

TEST_F(ChartPixelsTest, OnWeeklyBarsADailyDateFindsItsWeek) {
    ClearBlock(*KabukaData);
    KabukaData->Rec[1].Date = "240105";
    KabukaData->Rec[2].Date = "240112";
    KabukaData->Rec[3].Date = "240119";
    KabukaCount = 3;
    Settings.AshiKind = 1;
    EXPECT_EQ(FindBarByDateText("240110"), 2);  // a Wednesday
    EXPECT_EQ(FindBarByDateText("240112"), 2);
    EXPECT_EQ(FindBarByDateText("240113"), 3);
    EXPECT_EQ(FindBarByDateText("240101"), 0);  // before the first week: no earlier bar
}

TEST_F(ChartPixelsTest, BarAndDatePixelsDifferByOnePitch) {
    const int32_t w = CandleDotWidth();
    const std::string date = KabukaData->Rec[450].Date.Str();
    EXPECT_EQ(BarToChartX(450, false), w * 50);
    EXPECT_EQ(DateToChartX(date, false), BarToChartX(450, false) - w);
    MainState.ChartRect.Left = 30;
    EXPECT_EQ(BarToChartX(450, true), w * 50 + 30);
    EXPECT_EQ(BarToChartX(450, false), w * 50);
    // On the graph area: w x (b - S + 1) + L - round(SisuBoxShiftX x ScaleX).
    SisuBoxShiftX = 121;
    MainState.ScaleX = 1.5f;
    EXPECT_EQ(BarToChartX(450, true), w * 50 + 30 - 182);
    EXPECT_EQ(DateToChartX(date, true), w * 49 + 30 - 182);
    EXPECT_EQ(BarToChartX(450, false), w * 50);
    SisuBoxShiftX = 0;
    MainState.ScaleX = 1;
    Settings.DispMode = 6;
    EXPECT_EQ(DateToChartX(date, false), w * 49 + 30);
    EXPECT_EQ(BarToChartX(2000000000, false), 0);  // out of range: 0
}

TEST_F(ChartPixelsTest, PixelColumnsGiveDateTextsAndPitchOffsets) {
    const int32_t w = CandleDotWidth();
    EXPECT_EQ(XToDateText(w * 10), KabukaData->Rec[XToBarIndex(w * 10)].Date.Str());
    // Two bars past the newest one.
    const int32_t x = w * (KabukaCount + 2 - Settings.RangeStartDno + 1);
    ASSERT_EQ(XToBarIndex(x), KabukaCount + 2);
    EXPECT_EQ(XToDateText(x), "2");
    Settings.RangeStartDno = -5;
    EXPECT_EQ(XToDateText(0), "");
    EXPECT_EQ(XToBarOffset(w * 3 + w / 2), 4);
    EXPECT_EQ(XToBarOffset(w * 3 + w / 2 - 1), 3);
    EXPECT_EQ(XToBarOffset(-50), 0);
}

TEST_F(ChartPixelsTest, RowsGivePricesOnEveryScale) {
    EXPECT_FLOAT_EQ(YToPrice(0), 800);
    EXPECT_FLOAT_EQ(YToPrice(175), 450);
    EXPECT_FLOAT_EQ(YToPrice(400), 0);  // below 0: no price
    Settings.ReverseChartFlag = true;
    EXPECT_FLOAT_EQ(YToPrice(0), 0);  // Lo - 2U is below 0
    EXPECT_FLOAT_EQ(YToPrice(175), 250);  // 175 / 350 x 700 + 100 - 200
    Settings.ReverseChartFlag = false;
    Settings.SisuPaneMode = 1;  // no price pane
    EXPECT_FLOAT_EQ(YToPrice(100), 0);
    Settings.SisuPaneMode = 2;
    PricePaneBottom = 0;
    EXPECT_FLOAT_EQ(YToPrice(100), 0);

    // Logarithmic: 100..1000 over 300 rows below a margin of 50.
    PricePaneBottom = 350;
    PriceAreaMargin = 50;
    ScaleHigh = 1000;
    Settings.DispLogChartFlag = true;
    EXPECT_NEAR(YToPrice(350), 100, 0.01);
    EXPECT_NEAR(YToPrice(50), 1000, 0.1);
    ScaleLow = 0;
    EXPECT_FLOAT_EQ(YToPrice(50), 0);
    PriceAreaMargin = 0;
}

}  // namespace

namespace {

// While lines are drawn, daily dates are looked up in an index: it must answer exactly as
// the scan does, on ascending dates and on dates that are not (a century turn, holes, a
// repeated date).
TEST_F(ChartPixelsTest, IndexedLookupsAnswerAsTheScan) {
    std::vector<std::string> texts = {"010105", "010228", "3", "991231", "000101", "", "01/01/07"};
    for (int i = 1; i <= KabukaCount + 6; i += 7) texts.push_back(KabukaData->Rec[i].Date.Str());
    auto check = [&] {
        for (const std::string& t : texts) {
            const int32_t scanned = FindBarByDateText(t);
            const TScopedBarDateIndex index;
            EXPECT_EQ(FindBarByDateText(t), scanned) << t;
        }
    };
    check();
    // A series that runs from 1998 into 2001.
    for (int i = 1; i <= 100; ++i) KabukaData->Rec[i].Date = "98" + KabukaData->Rec[i].Date.Str().substr(2);
    for (int i = 101; i <= 200; ++i) KabukaData->Rec[i].Date = "99" + KabukaData->Rec[i].Date.Str().substr(2);
    for (int i = 1; i <= 200; i += 9) texts.push_back(KabukaData->Rec[i].Date.Str());
    check();
    KabukaData->Rec[200].Date = "991231";  // out of order
    KabukaData->Rec[300].Date = "";        // a hole
    KabukaData->Rec[310].Date = KabukaData->Rec[305].Date.Str();
    texts.push_back(KabukaData->Rec[305].Date.Str());
    check();
}

}  // namespace
