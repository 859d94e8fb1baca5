// The trade list: bookings of each action kind, open-trade search, results and the
// clipboard text, the mark on the chart and the profit curve.
#include "signals/sim_profit_curve.h"
#include "signals/sim_trades.h"

#include "core/color_table.h"
#include "core/sjis_text.h"
#include "state/sim_grids.h"
#include "sign_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Books trades into the shared grid with a 1 % commission. Display mode 8 is the chart display,
// which keeps one open trade a side; tests that need several open trades switch to mode 0. The
// grid, the tally and the editor flag are globals, so they are set anew for each test.
class SimTradesTest : public SignFixture {
public:
    void SetUp() override {
        SignFixture::SetUp();
        ResetTradeOutGrid();
        ResetSimTally();
        Settings.SimTesuryo = 1.0f;
        Settings.DispMode = 8;
        MacroEditorExists = true;
        UseCommaOn = false;
    }
    void TearDown() override {
        MacroEditorExists = false;
        SignFixture::TearDown();
    }
    static std::string Cell(int32_t col, int32_t row) { return std::string(TrimBlanks(TradeOutGrid.At(col, row))); }
    // Columns 0..10 of a row, trimmed.
    static std::vector<std::string> Row(int32_t r) {
        std::vector<std::string> cells;
        for (int32_t c = 0; c <= 10; ++c) cells.push_back(Cell(c, r));
        return cells;
    }
};

TEST_F(SimTradesTest, ChartDisplayBookingsCloseReverseAndSumUp) {
    RecordSimTrade(10, 20, 1000, SimBuy, "B");
    RecordSimTrade(11, 20, 1010, SimBuy, "B");  // a buy is open: no second one
    // A doten closes the open side and opens the opposite one on the same bar, so this call
    // completes row 1 and starts row 2 at 1,200.
    RecordSimTrade(12, 20, 1200, SimSellDoten, "S");
    RecordSimTrade(13, 20, 1100, SimCloseSells, "K");
    CalcSimTradeResults();
    EXPECT_EQ(CountClosedTrades(), 2);
    EXPECT_EQ(FindOpenTrade(0), 0);
    EXPECT_EQ(TradeOutGrid.Row, 2);
    const std::string d10 = DateOf(10), d12 = DateOf(12), d13 = DateOf(13);
    auto slashed = [](const std::string& d) { return d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4, 2); };
    // The commission is 1 % of the entry, 10 here, leaving 190 of the gain of 200.
    EXPECT_EQ(Row(1), (std::vector<std::string>{"1", slashed(d10), "買", "1,000", "売", slashed(d12), "1,200", "10", "190",
                                                "19.0", "190"}));
    // The percentage is taken of the price bought at, which for a short is the exit: 88 / 1,100 is
    // 8.0, where 88 / 1,200 would be 7.3.
    EXPECT_EQ(Row(2), (std::vector<std::string>{"2", slashed(d12), "売", "1,200", "買", slashed(d13), "1,100", "12", "88",
                                                "8.0", "278"}));
    // Columns 11 and 12 hold the entry and exit bar numbers, next to the dates in columns 1 and 5.
    EXPECT_EQ(Cell(11, 1), "10");
    EXPECT_EQ(Cell(12, 1), "12");
    EXPECT_EQ(Cell(12, 2), "13");
    EXPECT_EQ(Row(3), std::vector<std::string>(11));
    EXPECT_GE(TradeOutGrid.RowCount(), 4);
    EXPECT_EQ(SimTally.LastAction, SimCloseSells);
}

TEST_F(SimTradesTest, ActionKindsTable) {
    struct Case {
        const char* Name;
        uint8_t DispMode;
        std::vector<std::pair<uint8_t, float>> Steps;  // kind, price; one bar each from bar 5
        int32_t Rows;                                  // cursor row afterwards
        int32_t Closed;
        // The result is the side of the open trade: 0 for none, 1 for a buy, 2 for a sell.
        uint8_t Open0;  // FindOpenTrade(0)
    };
    const Case cases[] = {
        {"screening adds a second buy", 0, {{SimBuy, 100}, {SimBuy, 101}}, 2, 0, 1},
        {"chart display keeps one buy", 8, {{SimBuy, 100}, {SimBuy, 101}}, 1, 0, 1},
        {"buy doten closes both sells", 0, {{SimSell, 100}, {SimSell, 101}, {SimBuyDoten, 90}}, 3, 2, 1},
        {"close all closes both sides", 0, {{SimSell, 100}, {SimBuy, 101}, {SimCloseAll, 95}}, 2, 2, 0},
        {"tenbai leaves sells open", 0, {{SimSell, 100}, {SimBuy, 101}, {SimCloseBuys, 95}}, 2, 1, 2},
        {"loss cuts close their side", 0, {{SimBuy, 100}, {SimSell, 101}, {SimBuyLossCut, 95}, {SimSellLossCut, 96}}, 2, 2, 0},
        {"kinds 0 and 10 do nothing", 0, {{SimNone, 100}, {10, 101}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rows and open trades of the previous case would change what a booking does, so each case
        // begins with an empty list.
        ResetTradeOutGrid();
        Settings.DispMode = c.DispMode;
        int32_t bar = 5;
        for (const auto& [kind, price] : c.Steps) RecordSimTrade(bar++, 20, price, kind, "X");
        EXPECT_EQ(TradeOutGrid.Row, c.Rows);
        EXPECT_EQ(CountClosedTrades(), c.Closed);
        EXPECT_EQ(FindOpenTrade(0), c.Open0);
    }
    // An empty mark books nothing.
    ResetTradeOutGrid();
    RecordSimTrade(5, 20, 100, SimBuy, "");
    EXPECT_EQ(TradeOutGrid.Row, 0);
}

TEST_F(SimTradesTest, FindOpenTradeCountsFromTheBottom) {
    Settings.DispMode = 0;
    RecordSimTrade(5, 20, 100, SimBuy, "B");
    RecordSimTrade(6, 20, 200, SimSell, "S");
    float price = 0;
    int32_t dno = 0;
    // Index 0 is the open trade nearest the bottom and higher indexes go upwards. The side is
    // returned, and the entry price and bar come back through the two references. A negative index
    // finds nothing.
    EXPECT_EQ(FindOpenTrade(0, price, dno), 2);
    EXPECT_EQ(price, 200);
    EXPECT_EQ(dno, 6);
    EXPECT_EQ(FindOpenTrade(1, price, dno), 1);
    // More asked than open: the topmost one.
    EXPECT_EQ(FindOpenTrade(3, price, dno), 1);
    EXPECT_EQ(price, 100);
    EXPECT_EQ(dno, 5);
    EXPECT_EQ(FindOpenTrade(-1), 0);
}

TEST_F(SimTradesTest, ResultsOfEachSideAndRate) {
    struct Case {
        uint8_t Open, Close;
        float Entry, Exit, Rate;
        bool Comma;
        std::vector<std::string> Cols7to10;
    };
    // The commission follows the entry and is left blank at a rate of 0. For 250 at 1 % it is 2.5,
    // rounded to 2, so 50 - 2 = 48 remains, 19.2 % of 250.
    const Case cases[] = {
        {SimSell, SimCloseSells, 1000, 900, 1.0f, false, {"10", "90", "10.0", "90"}},
        {SimBuy, SimCloseBuys, 1000, 1000, 1.0f, false, {"10", "-10", "-1.0", "-10"}},
        {SimBuy, SimCloseBuys, 10000, 12345, 0.0f, false, {"", "2,345", "23.5", "2,345"}},
        {SimSell, SimCloseSells, 12345, 10000, 0.0f, false, {"", "2345", "23.5", "2,345"}},
        {SimSell, SimCloseSells, 12345, 10000, 0.0f, true, {"", "2,345", "23.5", "2,345"}},
        // Halves of the commission go to the even neighbour.
        {SimBuy, SimCloseBuys, 250, 300, 1.0f, false, {"2", "48", "19.2", "48"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        ResetTradeOutGrid();
        Settings.SimTesuryo = c.Rate;
        // In these cases the switch affects column 8 of a closed short: 2345 without it, 2,345
        // with it. The long and the running total in column 10 carry the comma either way.
        UseCommaOn = c.Comma;
        RecordSimTrade(5, 20, c.Entry, c.Open, "X");
        RecordSimTrade(6, 20, c.Exit, c.Close, "X");
        CalcSimTradeResults();
        EXPECT_EQ((std::vector<std::string>{Cell(7, 1), Cell(8, 1), Cell(9, 1), Cell(10, 1)}), c.Cols7to10);
    }
}

// A closed trade below a trade still open keeps the running total of the rows above it.
TEST_F(SimTradesTest, CumulativeCarriesOverAnOpenRow) {
    Settings.DispMode = 0;
    Settings.SimTesuryo = 0;
    RecordSimTrade(2, 20, 1000, SimBuy, "B");
    RecordSimTrade(3, 20, 1100, SimCloseBuys, "T");  // row 1: +100
    RecordSimTrade(4, 20, 1000, SimBuy, "B");        // row 2 stays open
    // Mode 0 lets the sell be booked beside the open buy, so a closed row ends up below an open
    // one: 100 + 50 = 150 in row 3, with row 2 left blank.
    RecordSimTrade(5, 20, 1000, SimSell, "S");
    RecordSimTrade(6, 20, 950, SimCloseSells, "K");  // row 3: +50
    CalcSimTradeResults();
    EXPECT_EQ(Cell(10, 1), "100");
    EXPECT_EQ(Cell(10, 2), "");
    EXPECT_EQ(Cell(10, 3), "150");
    EXPECT_EQ(FindOpenTrade(0), 1);
}

TEST_F(SimTradesTest, ClipboardTextHoldsColumnsOneToTen) {
    Settings.DispMode = 0;
    RecordSimTrade(10, 20, 1000, SimBuy, "B");
    RecordSimTrade(12, 20, 1200, SimCloseBuys, "T");
    RecordSimTrade(13, 20, 1100, SimSell, "S");
    CalcSimTradeResults();
    auto slashed = [](int32_t bar) {
        const std::string d = DateOf(bar);
        return d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4, 2);
    };
    // The row number in column 0 is left out, and prices keep their thousands comma, so "1,100" is
    // a single column. The open sell has empty exit and result fields but already shows its
    // commission of 11. No line break follows the last row.
    EXPECT_EQ(SimTradeClipboardText(), slashed(10) + ",買,1,000,売," + slashed(12) + ",1,200,10,190,19.0,190\r\n" + slashed(13) +
                                           ",売,1,100,,,,11,,,");
}

TEST_F(SimTradesTest, ChartDisplayMarksTheBarAndGrowsTheList) {
    MainState.ChartBox.SetSize(400, 200);
    MainState.ChartBox.Canvas().Brush.Color = clWhite;
    MainState.ChartBox.Canvas().FillRect(0, 0, 400, 200);
    Settings.RangeStartDno = 1;
    RecordSimTrade(10, 20, 1000, SimBuy, "B");
    const int32_t x = 6 * 10;  // candle width 6, bar 10 of a range starting at bar 1
    const TColor up = GetSettingColor(13);
    // TColor holds red in its lowest byte, whereas qRgb takes red, green and blue as separate
    // arguments, so the bytes are picked out one by one.
    const QRgb want = qRgb(up & 0xFF, (up >> 8) & 0xFF, (up >> 16) & 0xFF);
    EXPECT_EQ(MainState.ChartBox.Image().pixel(x, 50), want);
    EXPECT_EQ(MainState.ChartBox.Image().pixel(x, 70), qRgb(255, 255, 255));
    // Many trades: the list grows and always keeps an empty row under the cursor.
    Settings.DispMode = 0;
    // The first step adds a second buy below the one already open, and the next closes both. From
    // then on each step closes one trade and opens another, so 61 rows end with 60 closed and the
    // last sell open.
    for (int32_t i = 0; i < 60; ++i) RecordSimTrade(20 + i, 20, 100, i % 2 ? SimSellDoten : SimBuyDoten, "X");
    EXPECT_EQ(TradeOutGrid.Row, 61);
    EXPECT_GT(TradeOutGrid.RowCount(), 62);
    EXPECT_EQ(CountClosedTrades(), 60);
}

TEST(SimProfitValueStep, Table) {
    // Each band includes its upper bound, as the pairs 100 and 101 or 1,000 and 1,001 show, and a
    // range of 0 still gives the smallest step.
    const std::pair<double, int32_t> cases[] = {{0, 50},       {100, 50},      {101, 100},     {1000, 100},
                                                {1001, 200},   {2501, 500},    {5001, 1000},   {10001, 2000},
                                                {25001, 5000}, {50001, 10000}, {100001, 20000}, {250001, 50000},
                                                {500001, 100000}, {1000001, 200000}};
    for (const auto& [r, step] : cases) EXPECT_EQ(SimProfitValueStep(r), step) << r;
}

TEST_F(SimTradesTest, ProfitCurveDrawsOnlyWhenShownAndWithClosedTrades) {
    TBitmap graph(400, 300);
    auto blank = [&] {
        graph.Canvas().Brush.Color = clWhite;
        graph.Canvas().FillRect(0, 0, 400, 300);
    };
    // Counts pure blue pixels from x = 66 on, so anything at the left edge of the graph is left
    // out.
    auto countBlue = [&] {
        int32_t n = 0;
        const QImage& img = graph.Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 66; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(0, 0, 255)) ++n;
        return n;
    };
    Settings.DispMode = 0;
    RecordSimTrade(10, 20, 1000, SimBuy, "B");
    RecordSimTrade(20, 20, 1200, SimSellDoten, "S");
    RecordSimTrade(30, 20, 1300, SimBuyDoten, "B");
    RecordSimTrade(40, 20, 1500, SimCloseBuys, "T");
    CalcSimTradeResults();
    // The trades are booked in mode 0 and the curve is drawn in mode 8. The closed results are
    // 190, -112 and 187, a total of 265.
    Settings.DispMode = 8;
    blank();
    DrawSimProfitCurve(false, 1, 100, graph.Canvas());
    EXPECT_EQ(graph.Image().pixel(200, 150), qRgb(255, 255, 255)) << "no profit-chart menu item checked";
    // Drawing needs both the menu switch and the macro editor: with the switch on but no editor,
    // not one blue pixel appears.
    MainState.mnDispSimSonekizu = true;
    MacroEditorExists = false;
    DrawSimProfitCurve(false, 1, 100, graph.Canvas());
    EXPECT_EQ(countBlue(), 0);
    MacroEditorExists = true;
    DrawSimProfitCurve(false, 1, 100, graph.Canvas());
    EXPECT_GT(countBlue(), 50);  // the curve and the blue total
    // Saves the picture for viewing when the environment variable names a directory; the test
    // result does not depend on it.
    if (const char* out = std::getenv("QUELBA_RENDER_OUT")) graph.SaveToFile(std::string(out) + "/profit_curve.png");
    // Only open trades: nothing is drawn.
    ResetTradeOutGrid();
    // The menu switch and the editor flag are still on from above, so the missing closed trade is
    // what keeps the graph blank.
    RecordSimTrade(10, 20, 1000, SimBuy, "B");
    CalcSimTradeResults();
    blank();
    DrawSimProfitCurve(true, 1, 100, graph.Canvas());
    EXPECT_EQ(graph.Image().pixel(200, 150), qRgb(255, 255, 255));
}

}  // namespace
