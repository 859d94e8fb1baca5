#include "data/chart_globals.h"
#include "chart/price_overlays.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/market_stats.h"
#include "data/text_series_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr TColor Bk = 0xFFFFFF;

// Prices 100..400 on rows 310..10 (one row a yen) of a 600 x 500 chart.
class PriceOverlaysTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SetSettingColor(2, Bk);
        UseThreeHundredRowPanes();
        ScaleStepPixels = 300.0f / 7.0f;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 500;
        savedPeriod_ = SisuPeriodTable.NValuePeriod;
        std::memset(&SijoStatTable, 0, sizeof SijoStatTable);
        Clear();
    }
    void TearDown() override {
        ScaleLow = ScaleHigh = ScaleRange = ScaleStepPixels = 0;
        SisuPeriodTable.NValuePeriod = savedPeriod_;
        std::memset(&SijoStatTable, 0, sizeof SijoStatTable);
        ChartFixture::TearDown();
    }
    static void Clear() {
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush.Color = Bk;
        c.Brush.Style = bsSolid;
        c.FillRect(0, 0, 600, 500);
    }
    static void SetBar(int32_t i, float o, float h, float l, float c) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.Open = o;
        r.High = h;
        r.Low = l;
        r.Close = c;
    }
    static TColor Pixel(int x, int y) {
        return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y));
    }
    // Pixels of smoothed text: strongly red, or dark.
    static int CountRedInk(int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int x = x1; x < x2; ++x)
            for (int y = y1; y < y2; ++y) {
                const QRgb p = MainState.ChartBox.Image().pixel(x, y);
                if (qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100) ++n;
            }
        return n;
    }
    static int CountDarkInk(int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int x = x1; x < x2; ++x)
            for (int y = y1; y < y2; ++y)
                if (qGray(MainState.ChartBox.Image().pixel(x, y)) < 100) ++n;
        return n;
    }
    static int CountIn(TColor colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int x = x1; x < x2; ++x)
            for (int y = y1; y < y2; ++y)
                if (Pixel(x, y) == colour) ++n;
        return n;
    }
    TCanvas& Chart() { return MainState.ChartBox.Canvas(); }

private:
    int32_t savedPeriod_ = 0;
};

TEST_F(PriceOverlaysTest, NValueReachesOverGapsToThePreviousBody) {
    SetBar(1, 100, 104, 98, 102);
    SetBar(2, 103, 106, 103, 105);  // gap up: 106 - 102
    SetBar(3, 104, 105, 101, 102);  // inside: 105 - 101
    SetBar(4, 99, 100, 97, 98);     // gap down: 102 - 97
    SisuPeriodTable.NValuePeriod = 3;
    EXPECT_NEAR(CalcNValue(*KabukaData, 4), 13.0f / 3.0f, 1e-4);
    // Bar 1 has no previous bar: only bar 2 counts at bar 2.
    EXPECT_NEAR(CalcNValue(*KabukaData, 2), 4.0f / 3.0f, 1e-4);
    // A period below 1 gives 0 once and is 15 from then on.
    SisuPeriodTable.NValuePeriod = 0;
    EXPECT_EQ(CalcNValue(*KabukaData, 4), 0.0f);
    EXPECT_EQ(SisuPeriodTable.NValuePeriod, 15);
    EXPECT_NEAR(CalcNValue(*KabukaData, 4), 13.0f / 15.0f, 1e-4);

    // The pass keeps the value of each bar.
    Settings.NValueFlag = true;
    SisuPeriodTable.NValuePeriod = 3;
    TPriceOverlayState s;
    BeginPriceOverlays(s, true, 1, Chart());
    for (int32_t i = 1; i <= 4; ++i) DrawBarOverlays(s, *KabukaData, i, 6 * i, 6, Chart());
    EXPECT_NEAR(NValueSeries[4], 4.3333f, 1e-4);
}

TEST_F(PriceOverlaysTest, PanelRows) {
    PricePaneBottom = 350;
    ScaleStepPixels = 49.857f;
    Settings.SisuPaneMode = 2;
    EXPECT_EQ(TorakuRatioToY(120), 330);
    Settings.SisuPaneMode = 1;
    EXPECT_EQ(TorakuRatioToY(120), 310);  // 350 - 20 / 49.857 x 100
    EXPECT_EQ(SanShijoZanToY(1), 348);    // 350 - 100 / 49.857
    ScaleStepPixels = 0;
    EXPECT_EQ(TorakuRatioToY(120), 0);
    EXPECT_EQ(SanShijoZanToY(1), 0);
    // 裁定残: the volume area's middle for half the maximum.
    EXPECT_EQ(SaiteiZanToY(500, 1000), 350);
    EXPECT_EQ(SaiteiZanToY(0, 1000), 400);
    EXPECT_EQ(SaiteiZanToY(500, 0), 0);
    // N value: six times the value in price rows (300 rows for 300 yen).
    PricePaneBottom = 310;
    EXPECT_EQ(NValueToY(10), 250);
    ScaleRange = 0;
    EXPECT_EQ(NValueToY(10), 0);
}

TEST_F(PriceOverlaysTest, PriceBandsAndTheirHistogram) {
    Settings.DispRuisekiDekidakaFlag = true;
    ScaleLow = 100;
    ScaleHigh = 310;  // bands of 10 yen, bounds 80, 90 .. 290
    TPriceOverlayState s;
    BeginPriceOverlays(s, true, 1, Chart());
    struct Case { float price; int bin; };
    const Case cases[] = {{50, 0}, {80, 0}, {85, 1}, {200, 12}, {290, 21}};
    for (const Case& c : cases) {
        std::fill(std::begin(s.Sums), std::end(s.Sums), 0.0);
        AddPriceBandVolume(s, c.price, 7);
        EXPECT_EQ(s.Sums[c.bin], 7.0) << c.price;
    }
    std::fill(std::begin(s.Sums), std::end(s.Sums), 0.0);
    AddPriceBandVolume(s, 295, 7);  // above the top bound: nowhere
    for (double v : s.Sums) EXPECT_EQ(v, 0.0);

    // Histogram: the largest band 150 pixels long, the others in proportion; band 0 can be
    // longer.
    SetSettingColor(33, 0x00FF00);
    s.Sums[1] = 2000000;
    s.Sums[5] = 1000000;
    s.Sums[0] = 4000000;
    DrawPriceBandHistogram(s, Chart());
    // Bands are 300 / 21 rows apart from 310 + 3 x 14.29 = 352.9 upward.
    const auto rowOf = [](int bin) { return 352 - static_cast<int>(bin * 300.0 / 21.0) - 6; };
    EXPECT_EQ(Pixel(149, rowOf(1)), 0x00FF00u);
    EXPECT_NE(Pixel(151, rowOf(1)), 0x00FF00u);
    EXPECT_EQ(Pixel(74, rowOf(5)), 0x00FF00u);
    EXPECT_NE(Pixel(76, rowOf(5)), 0x00FF00u);
    EXPECT_EQ(Pixel(299, rowOf(0)), 0x00FF00u);
}

TEST_F(PriceOverlaysTest, AdvanceDeclinePanelOverItsRows) {
    Settings.TorakuRatioFlag = true;
    Settings.ChartTorakuRatioHeikatuNum = 2;
    Settings.ChartTorakuKindNo = 1;
    const struct { const char* date; float a, b, c; } rows[] = {
        {"010104", 10, 5, 2}, {"010105", 6, 6, 1}, {"010106", 9, 3, 3}};
    for (int32_t i = 1; i <= 3; ++i) KabukaData->Rec[i].Date = rows[i - 1].date;
    // The table is loaded at the set-up (no file here); the rows come after it.
    TPriceOverlayState s;
    BeginPriceOverlays(s, true, 1, Chart());
    for (int r = 0; r < 3; ++r) {
        TSijoStatRow& row = SijoStatTable.Row(r + 1);
        row.Date = rows[r].date;
        row.A = rows[r].a;
        row.B = rows[r].b;
        row.C = rows[r].c;
    }
    s.StatRow = 1;
    for (int32_t i = 1; i <= 3; ++i) DrawBarOverlays(s, *KabukaData, i, 20 * i, 6, Chart());
    EXPECT_EQ(SijoStatSeries[1], 0.0f);  // bars 1 and 2 are within the smoothing count
    EXPECT_EQ(SijoStatSeries[2], 0.0f);
    EXPECT_NEAR(SijoStatSeries[3], 15.0f / 9.0f * 100.0f, 1e-3);
    Settings.ChartTorakuKindNo = 2;  // the mean of the third values
    s.StatRow = 1;
    DrawBarOverlays(s, *KabukaData, 3, 60, 6, Chart());
    EXPECT_NEAR(SijoStatSeries[3], 200.0f, 1e-3);
}

TEST_F(PriceOverlaysTest, FaultsEndOnlyTheirOverlay) {
    // Bars past the end of the array, a search row past the table and a comparison start
    // past the series: nothing is read outside, and the stop line still draws.
    Settings.PLDotFlag = true;
    Settings.ChartPLDotNum = 2;
    Settings.NValueFlag = true;
    SisuPeriodTable.NValuePeriod = 3;
    Settings.TorakuRatioFlag = true;
    Settings.ChartTorakuRatioHeikatuNum = 1;
    Settings.DispCompMeigaraChartFlag = true;
    TPriceOverlayState s;
    BeginPriceOverlays(s, true, MaxBarCount + 5, Chart());
    s.StatRow = SijoStatRowCount + 10;
    for (int32_t i = 1; i <= 3; ++i) SetBar(i, 200, 200, 200, 200);
    EXPECT_NO_THROW(DrawBarOverlays(s, *KabukaData, MaxBarCount + 1, 30, 6, Chart()));
    EXPECT_NO_THROW(DrawBarOverlays(s, *KabukaData, 3, 30, 6, Chart()));
    EXPECT_NO_THROW(DrawBarOverlays(s, *KabukaData, 4, 40, 6, Chart()));
    EXPECT_GT(CountIn(clRed, 30, 200, 41, 220), 0);  // PLdot at 200: row 210
}

TEST_F(PriceOverlaysTest, PLdotAndStopLines) {
    for (int32_t i = 1; i <= 10; ++i) SetBar(i, 200, 220, 180, 200);
    Settings.PLDotFlag = true;
    Settings.ChartPLDotNum = 3;
    Settings.AshiDot = 6;
    TPriceOverlayState s;
    BeginPriceOverlays(s, true, 1, Chart());
    for (int32_t i = 1; i <= 5; ++i) DrawBarOverlays(s, *KabukaData, i, 12 * i, 6, Chart());
    // Mean of (o + h + l + c) / 4 = 200: row 210, from bar 4 (x 48) to bar 5 (x 60).
    EXPECT_EQ(Pixel(54, 210), clRed);
    EXPECT_NE(Pixel(42, 210), clRed);  // bar 3 gives no point
    // Stop line: true range 40 over 3 bars, a = 80; closes above the previous stop: H - a.
    Clear();
    Settings.PLDotFlag = false;
    Settings.SarFlag = true;
    Settings.ChartSarNum = 3;
    TPriceOverlayState t;
    BeginPriceOverlays(t, true, 1, Chart());
    for (int32_t i = 1; i <= 5; ++i) DrawBarOverlays(t, *KabukaData, i, 12 * i, 6, Chart());
    EXPECT_NEAR(t.PrevStop, 120.0f, 1e-4);
    EXPECT_EQ(Pixel(54, 290), clRed);  // 120: row 290
}

TEST_F(PriceOverlaysTest, MarksOfABar) {
    TKabukaRec bar{};
    bar.Date = "050107";
    bar.Open = bar.Close = 200;
    // Weekday ticks: day number mod 7 as the setting says, each in its own colour.
    const TColor tickColours[7] = {0, 0x000011, 0x000022, 0x000033, 0x000044, 0x000055, 0x000066};
    for (int d = 1; d <= 6; ++d)
        SetSettingColor(static_cast<uint8_t>(d == 6 ? 51 : 27 + d), tickColours[d]);
    TPriceOverlayState s;
    BeginPriceOverlays(s, true, 1, Chart());
    std::vector<int> hit;
    for (int32_t want = 1; want <= 6; ++want) {
        Clear();
        Settings.ChartDispYobiLine = want;
        DrawBarMarks(s, bar, 1, 100, 1, Chart());
        if (CountIn(tickColours[want], 100, 38, 101, 48) == 10)
            hit.push_back(want);
    }
    ASSERT_EQ(hit.size(), 1u);
    Settings.ChartDispYobiLine = 0;

    // Rights-off: a red dot and "落" + kind + ":" + ratio above it.
    Clear();
    MainState.KenriList.Add("1301=20050107:1:100");
    bar.KenriDate = "050107";
    DrawBarMarks(s, bar, 1, 100, 1, Chart());
    EXPECT_EQ(Pixel(100, 42), clRed);
    EXPECT_GT(CountRedInk(70, 12, 130, 30), 10);
    bar.KenriDate = "";

    // Moon: the new moon of 10 January 2005 in black, once only.
    Clear();
    Settings.MonthFlag = true;
    Settings.AshiKind = 0;
    bar.Date = "050110";
    DrawBarMarks(s, bar, 1, 100, 1, Chart());
    EXPECT_EQ(Pixel(100, 42), clBlack);
    EXPECT_EQ(s.MoonState, 1);
    Clear();
    DrawBarMarks(s, bar, 2, 110, 1, Chart());
    EXPECT_EQ(Pixel(110, 42), Bk);

    // "G" of a text series.
    Clear();
    Settings.MonthFlag = false;
    Settings.DataKind = 7;
    bar.Mark = 0x80;
    DrawBarMarks(s, bar, 1, 100, 1, Chart());
    EXPECT_GT(CountDarkInk(95, 32, 110, 50), 5);
}

}  // namespace

namespace {

TEST_F(PriceOverlaysTest, ComparisonLineAndItsSpreadBars) {
    MeigaraList->Rec[2].Code = 1332;
    MeigaraList->Rec[2].Name = "ニッスイ";
    Settings.DispCompMeigaraChartFlag = true;
    Settings.CompMeigaraNo = 1332;
    const float comp[6] = {0, 50, 50, 55, 60, 60};  // scaled to 200, 200, 220, 240, 240
    for (int32_t i = 1; i <= 5; ++i) {
        SetBar(i, 200, 200, 200, 200);
        CompSeries[i] = comp[i];
    }
    TPriceOverlayState s;
    BeginPriceOverlays(s, true, 1, Chart());
    for (int32_t i = 1; i <= 5; ++i) DrawBarOverlays(s, *KabukaData, i, 12 * i, 12, Chart());
    EXPECT_EQ(Pixel(300, 310), clRed);   // the panel line under the price pane
    EXPECT_EQ(Pixel(18, 210), clBlue);   // bars 1 and 2 at 200
    EXPECT_EQ(Pixel(48, 315), clBlue);   // bar 4 is 40 yen above the close: 13 rows down
    EXPECT_NE(Pixel(48, 325), clBlue);

    // The comparison issue itself gets no comparison line.
    Clear();
    Settings.CompMeigaraNo = 1301;
    TPriceOverlayState own;
    BeginPriceOverlays(own, true, 1, Chart());
    for (int32_t i = 1; i <= 5; ++i) DrawBarOverlays(own, *KabukaData, i, 12 * i, 12, Chart());
    EXPECT_EQ(CountIn(clBlue, 0, 0, 600, 500), 0);
    for (float& v : CompSeries) v = 0;
}

}  // namespace

namespace {

TEST_F(PriceOverlaysTest, ThreeMarketPanelFollowsItsRowsAndRestartsOnAMiss) {
    Settings.ThreeSijoZanFlag = true;
    const char* dates[4] = {"", "010104", "010105", "010109"};
    for (int32_t i = 1; i <= 3; ++i) KabukaData->Rec[i].Date = dates[i];
    TPriceOverlayState s;
    BeginPriceOverlays(s, true, 1, Chart());  // no file: the panel stays off
    EXPECT_FALSE(MainState.SanShijoZanLoaded);
    MainState.SanShijoZanLoaded = true;
    const struct { const char* date; float a; } rows[] = {{"010104", 10.4f}, {"010105", 12.6f}};
    for (int r = 0; r < 2; ++r) {
        SijoStatTable.Row(r + 1).Date = rows[r].date;
        SijoStatTable.Row(r + 1).A = rows[r].a;
    }
    s.StatRow = 1;
    for (int32_t i = 1; i <= 3; ++i) DrawBarOverlays(s, *KabukaData, i, 20 * i, 6, Chart());
    EXPECT_EQ(SijoStatSeries[1], 10.0f);
    EXPECT_EQ(SijoStatSeries[2], 13.0f);
    EXPECT_EQ(SijoStatSeries[3], 0.0f);  // no row of that date
    EXPECT_EQ(s.StatRow, 1);             // the search starts again from the top
}

}  // namespace
