#include "chart/tenzoko_tracking.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "core/sisu_periods.h"
#include "data/chart_globals.h"
#include "state/tenzoko_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TBarHL {
    float High, Low;
};

class TenzokoTrackingTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        UseThreeHundredRowPanes();
        ClearBlock(*KabukaData);
    }
    void TearDown() override {
        ScaleLow = ScaleHigh = ScaleRange = 0;
        ChartFixture::TearDown();
    }
    // Bars 1.. with these highs and lows (closes halfway), tracked from bar 1 as the price
    // pane does, at x = 10 i.
    static void Track(const std::vector<TBarHL>& bars, TCanvas* canvas = nullptr) {
        int32_t i = 0;
        for (const TBarHL& b : bars) {
            TKabukaRec& r = KabukaData->Rec[++i];
            r.High = b.High;
            r.Low = b.Low;
            r.Open = r.Close = (b.High + b.Low) / 2;
        }
        KabukaCount = i;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = i;
        BeginTenzokoTracking(canvas != nullptr, canvas, *KabukaData, 1, 6);
        for (int32_t k = 1; k <= i; ++k) {
            const TKabukaRec& r = KabukaData->Rec[k];
            TraceTenzoko(k, 10 * k, 0, r.Close, r.High, r.Low);
        }
    }
};

TEST_F(TenzokoTrackingTest, WeeklyBarsConfirmABottomAtThirtyPercentWhateverTheRatioHolds) {
    Settings.AshiKind = 1;
    for (float ratio : {0.0f, 10.0f, 50.0f}) {
        SisuPeriodTable.SpTenzokoRatio = ratio;
        // 340 x 230 / 170 = 460
        Track({{350, 340}, {459.5f, 400}});
        EXPECT_EQ(TenzokoOther, TenzokoTable.Rec[1].Kind) << ratio;
        Track({{350, 340}, {459.5f, 400}, {460.5f, 420}});
        EXPECT_EQ(TenzokoBottom, TenzokoTable.Rec[1].Kind) << ratio;
        // The confirmation bar keeps the low recorded while the bottom was tracked, though it
        // is now the top candidate.
        EXPECT_EQ(420.0f, static_cast<float>(TenzokoTable.Rec[3].Price));
        EXPECT_EQ(TenzokoOther, TenzokoTable.Rec[3].Kind);
    }
}

TEST_F(TenzokoTrackingTest, DailyBarsFollowTheRatioAndConfirmTopsAndBottomsInTurn) {
    SisuPeriodTable.SpTenzokoRatio = 10;  // up by 210/190, down by 190/210
    Track({{105, 100}, {108, 103}, {111, 104}, {150, 140}, {140, 120}, {125, 110}, {130, 120}});
    // Bottom 100 (bar 1) confirmed by bar 3's 111 > 110.53, top 150 (bar 4) by bar 5's
    // 120 < 135.71, bottom 110 (bar 6) by bar 7's 130 > 121.58.
    EXPECT_EQ(TenzokoBottom, TenzokoTable.Rec[1].Kind);
    EXPECT_EQ(TenzokoTop, TenzokoTable.Rec[4].Kind);
    EXPECT_EQ(TenzokoBottom, TenzokoTable.Rec[6].Kind);
    EXPECT_EQ(103.0f, static_cast<float>(TenzokoTable.Rec[2].Price));  // a bottom tracked: the bar's low
    EXPECT_EQ(140.0f, static_cast<float>(TenzokoTable.Rec[5].Price));  // a top tracked: the bar's high
    for (int i : {2, 3, 5, 7}) EXPECT_EQ(TenzokoOther, TenzokoTable.Rec[i].Kind) << i;
}

TEST_F(TenzokoTrackingTest, MultiIssueDisplayNeverConfirms) {
    Settings.DispMode = 4;
    SisuPeriodTable.SpTenzokoRatio = 10;
    Track({{105, 100}, {300, 250}, {120, 50}, {400, 380}, {60, 40}});
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(TenzokoOther, TenzokoTable.Rec[i].Kind) << i;
}

TEST_F(TenzokoTrackingTest, MarksAndZigzagOnScreenAndTheConfirmedLevelsForMacros) {
    SetSettingColor(2, 0xFFFFFF);
    SetSettingColor(13, 0x0000C0);
    SetSettingColor(14, 0xC00000);
    SetSettingColor(39, 0x00C0C0);
    SisuPeriodTable.SpTenzokoRatio = 10;
    Settings.SpTenzokoFlag = Settings.ZigzagFlag = true;
    Settings.DispTenzokoDataFlag = Settings.DispTenzokoMarkFlag = true;
    TBitmap& chart = MainState.ChartBox;
    chart.Canvas().Brush.Color = 0xFFFFFF;
    chart.Canvas().FillRect(0, 0, 600, 500);
    // Bars at x = 10 i: a bottom at 120 (bar 2), a top at 300 (bar 4), a bottom at 150 (bar 6).
    Track({{130, 125}, {125, 120}, {200, 190}, {300, 280}, {250, 200}, {170, 150}, {260, 240}},
          &chart.Canvas());
    EXPECT_EQ(0.0f, MainState.MacroRunState.EminSeries[2]);
    EXPECT_EQ(120.0f, MainState.MacroRunState.EminSeries[3]);
    EXPECT_EQ(300.0f, MainState.MacroRunState.EmaxSeries[5]);
    EXPECT_EQ(150.0f, MainState.MacroRunState.EminSeries[12000]);
    auto count = [&](TColor c, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += QRgbToTColor(chart.Image().pixel(x, y)) == c;
        return n;
    };
    // The up arrow of the first confirmation (bar 3, x 30) between rows 40 and 60, the
    // circle around the bottom (bar 2, 120 at row 290), the zigzag in colour 39.
    EXPECT_GT(count(0xC00000, 25, 38, 36, 61), 15);
    EXPECT_GT(count(0xC00000, 15, 285, 26, 296), 6);
    EXPECT_GT(count(0x00C0C0, 0, 0, 600, 500), 40);
}

}  // namespace
