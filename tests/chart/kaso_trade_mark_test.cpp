#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart/chart_surfaces.h"
#include "chart/kaso_trade_mark.h"
#include "chart/price_pane.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "state/kaso_trade.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr TColor Bk = 0xFFFFFF;

// Ten dated bars six dots wide (bar i at x = 6 i), prices 100..400 on rows 310..10; every
// bar a doji at 390 so that the marks below row 20 stand on the background.
class KasoTradeMarkTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        *savedKaso_ = KasoTradeState;
        KasoTradeState = TKasoTradeState{};
        SetSettingColor(2, Bk);
        LoadBars(10);
        for (int32_t i = 1; i <= 10; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            r.Open = r.High = r.Low = r.Close = 390;
            r.Dekidaka = 0;
        }
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 10;
        MainState.DispStartDno = 1;
        MainState.DispEndDno = 10;
        MainState.ChartRect = TRect{0, 0, 600, 500};
        PricePaneTop = 10;
        PricePaneBottom = 310;
        PricePaneHeight = 300;
        ScaleLow = 100;
        ScaleHigh = 400;
        ScaleRange = 300;
        MainState.mnKasoTrade = true;
        Clear();
    }
    void TearDown() override {
        ScaleLow = ScaleHigh = ScaleRange = 0;
        KasoTradeState = *savedKaso_;
        ChartFixture::TearDown();
    }
    static void Clear() {
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush = TBrush{Bk, bsSolid};
        c.FillRect(0, 0, 600, 500);
    }
    static std::string Date(int32_t bar) { return KabukaData->Rec[bar].Date.Str(); }
    static TColor Pixel(int x, int y) {
        return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y));
    }
    static void Draw() {
        DrawKabukaChart(true, 1, 10, KabukaData, &MainState.ChartBox.Canvas(),
                        &MainState.YYMMDateBox.Canvas(), false, MainState.MeigaraIndex);
    }
    static int CountColour(int x1, int x2, TColor c) {
        int n = 0;
        for (int x = x1; x < x2; ++x)
            for (int y = 0; y < 500; ++y) n += Pixel(x, y) == c;
        return n;
    }
    static TKasoTradeRec& Trade(int k, int32_t code) {
        TKasoTradeRec& r = KasoTradeState.Trades[k];
        r.Code = code;
        return r;
    }

private:
    std::unique_ptr<TKasoTradeState> savedKaso_ = std::make_unique<TKasoTradeState>();
};

// Any pixel off the background in the rectangle (text is smoothed).
int Inked(int top, int bottom, int left, int right) {
    int n = 0;
    for (int row = std::max(top, 0); row < std::min(bottom, 500); ++row)
        for (int col = std::max(left, 0); col < std::min(right, 600); ++col)
            n += QRgbToTColor(MainState.ChartBox.Image().pixel(col, row)) != Bk;
    return n;
}

TEST_F(KasoTradeMarkTest, TriangleAboveThePriceWithTheLabelsAboveIt) {
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Pen = TPen{0x123456, 3, psDot, pmCopy};
    c.Font.Size = 14;
    DrawKasoTradeMark(clRed, Date(4), "新", "買", KasoMarkFilled, 200);
    // The canvas is left as it was found.
    EXPECT_EQ((TPen{0x123456, 3, psDot, pmCopy}), c.Pen);
    EXPECT_EQ(14, c.Font.Size);
    const int x = 24;
    ASSERT_EQ(210, PriceToY(200));
    const int y = 180;  // the tip, 30 rows above the price
    EXPECT_EQ(clRed, Pixel(x, y - 1));
    EXPECT_EQ(clRed, Pixel(x, y - 4));  // filled
    EXPECT_EQ(clRed, Pixel(x - 5, y - 7));
    EXPECT_EQ(0, Inked(y + 2, 500, 0, 600));
    // The first label over the second, both above the triangle around the bar's column.
    EXPECT_GT(Inked(y - 34, y - 22, x - 12, x + 13), 10);
    EXPECT_GT(Inked(y - 22, y - 9, x - 12, x + 13), 10);
    EXPECT_EQ(0, Inked(0, y - 34, 0, 600));
    EXPECT_EQ(0, Inked(0, 500, 0, x - 12));
    EXPECT_EQ(0, Inked(0, 500, x + 13, 600));
}

TEST_F(KasoTradeMarkTest, OutlinedByTheFlagAndBelowThePriceWithoutRoomAbove) {
    const int x = 24, y = 180;
    DrawKasoTradeMark(clRed, Date(4), "ド", "買", KasoMarkOutlined, 200);
    EXPECT_EQ(Bk, Pixel(x, y - 4));  // the inside stays clear
    EXPECT_TRUE(Pixel(x, y - 8) == clRed || Pixel(x, y - 9) == clRed);
    EXPECT_TRUE(Pixel(x - 3, y - 4) == clRed || Pixel(x - 4, y - 4) == clRed);
    Clear();
    // At 390 the price's row is 20: the tip goes 80 rows below it.
    DrawKasoTradeMark(clRed, Date(4), "新", "買", KasoMarkFilled, 390);
    EXPECT_EQ(clRed, Pixel(x, 100 - 4));
    EXPECT_EQ(0, Inked(102, 500, 0, 600));
    EXPECT_EQ(0, Inked(0, 100 - 34, 0, 600));
}

TEST_F(KasoTradeMarkTest, NoMarkWithoutABarOrAPrice) {
    DrawKasoTradeMark(clRed, "990101", "新", "買", 1, 200);
    DrawKasoTradeMark(clRed, Date(4), "新", "買", 1, 0);
    EXPECT_EQ(0, CountColour(0, 600, clRed));
}

// Each leg's mark by its order code, drawn by the candle of its date: the chart with the
// trades must equal the chart without them plus the marks drawn one by one.
TEST_F(KasoTradeMarkTest, CandlesDrawTheMarksOfTheShownIssuesTrades) {
    TKasoTradeRec& a = Trade(1, 1301);  // a long: new buy on bar 2, closed by a sell on bar 3
    a.BuyKind = 1, a.BuyDate = Date(2), a.BuyPrice = 150;
    a.SellKind = 2, a.SellDate = Date(3), a.SellPrice = 180;
    TKasoTradeRec& b = Trade(5, 1301);  // a short: new sell on bar 4, bought back on bar 5
    b.SellKind = 1, b.SellDate = Date(4), b.SellPrice = 200;
    b.BuyKind = 2, b.BuyDate = Date(5), b.BuyPrice = 190;
    TKasoTradeRec& c = Trade(7, 1301);  // reversals: a bought on bar 6, a sold on bar 7
    c.BuyKind = 4, c.BuyDate = Date(6), c.BuyPrice = 220;
    TKasoTradeRec& d = Trade(99, 1301);
    // Not bought back yet: the reversal's sell stands at its own price (its buy price is
    // still 0, which would put the mark nowhere).
    d.SellKind = 4, d.SellDate = Date(7), d.SellPrice = 240;
    TKasoTradeRec& other = Trade(9, 7203);                    // another issue draws nothing
    other.BuyKind = 1, other.BuyDate = Date(8), other.BuyPrice = 150;
    Draw();
    const QImage withTrades = MainState.ChartBox.Image();

    const TKasoTradeState trades = KasoTradeState;
    KasoTradeState = TKasoTradeState{};
    Clear();
    Draw();
    EXPECT_NE(withTrades, MainState.ChartBox.Image());
    DrawKasoTradeMark(clRed, Date(2), "新", "買", 1, 150);
    DrawKasoTradeMark(clGreen, Date(3), "転", "売", 1, 180);
    DrawKasoTradeMark(clGreen, Date(4), "新", "売", 1, 200);
    DrawKasoTradeMark(clRed, Date(5), "買", "戻", 1, 190);
    DrawKasoTradeMark(clRed, Date(6), "ド", "買", 1, 220);
    DrawKasoTradeMark(clRed, Date(7), "ド", "売", 1, 240);
    EXPECT_EQ(withTrades, MainState.ChartBox.Image());
    // Under bar 8, where the other issue's trade would stand, only the background.
    for (int x = 44; x < 53; ++x)
        for (int y = 250; y < 500; ++y) ASSERT_EQ(Bk, Pixel(x, y)) << x << "," << y;
    KasoTradeState = trades;
}

TEST_F(KasoTradeMarkTest, NoMarksOutsideVirtualTradingOrOnItsFirstBar) {
    TKasoTradeRec& a = Trade(1, 1301);
    a.BuyKind = 1, a.BuyDate = Date(1), a.BuyPrice = 150;  // the first bar is left alone
    a.SellKind = 2, a.SellDate = Date(3), a.SellPrice = 180;
    Draw();
    EXPECT_EQ(0, CountColour(0, 600, clRed));
    EXPECT_GT(CountColour(0, 600, clGreen), 0);
    MainState.mnKasoTrade = false;
    Clear();
    Draw();
    EXPECT_EQ(0, CountColour(0, 600, clGreen));
}

}  // namespace
