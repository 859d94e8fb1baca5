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
        ScaleLow = ScaleHigh = ScaleStep = ScaleRange = PricePaneHeight = 0;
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
    ScaleRange = 700;
    PricePaneHeight = 350;
    EXPECT_FLOAT_EQ(YToPrice(0), 800);
    EXPECT_FLOAT_EQ(YToPrice(175), 450);
    EXPECT_FLOAT_EQ(YToPrice(400), 0);  // below 0: no price
    Settings.ReverseChartFlag = true;
    EXPECT_FLOAT_EQ(YToPrice(1), 100);  // the low price at the top
    EXPECT_FLOAT_EQ(YToPrice(351), 800);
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

// The measure between two grid lines read 3605-4115 where the lines said 3600 and 4200:
// rows were read back as if the pane spanned 7 steps from its top, not by the scale the
// chart was drawn with. Every grid line now reads its price within one pixel's worth.
TEST_F(ChartPixelsTest, GridRowsReadTheirPricesBackOnTheScaleInUse) {
    struct Case {
        const char* What;
        float Low, Range, Height;
        int32_t Top, Bottom;
        float Margin;
        bool Reverse;
    };
    const Case cases[] = {
        {"seven steps", 100, 700, 350, 0, 350, 0, false},
        {"pane below a title, range not seven steps", 3400, 1000, 300, 40, 340, 0, false},
        {"with a margin", 3400, 1000, 300, 40, 340, 12, false},
        {"upside down", 3400, 1000, 300, 40, 340, 12, true},
    };
    for (const Case& c : cases) {
        ScaleLow = c.Low;
        ScaleRange = c.Range;
        ScaleHigh = c.Low + c.Range;
        ScaleStep = c.Range / 5;
        PricePaneHeight = c.Height;
        PricePaneTop = c.Top;
        PricePaneBottom = c.Bottom;
        PriceAreaMargin = c.Margin;
        Settings.ReverseChartFlag = c.Reverse;
        const float pixel = c.Range / c.Height;
        for (float grid = c.Low + ScaleStep; grid < ScaleHigh; grid += ScaleStep) {
            const int32_t y = PriceToY(grid);
            EXPECT_NEAR(YToPrice(y), grid, pixel) << c.What << " at " << grid;
        }
        // A measure from one grid line to the next reads their ratio.
        const float a = c.Low + ScaleStep, b = c.Low + 2 * ScaleStep;
        EXPECT_NEAR(YToPrice(PriceToY(b)) / YToPrice(PriceToY(a)), b / a, 0.002) << c.What;
    }
    PriceAreaMargin = 0;
    Settings.ReverseChartFlag = false;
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
