// The sign engine: the tick, the pass gates, booking limits, the position stacks, the
// trade and hit tables, the market count, and the mark on the price pane.
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "signals/tanki_signals.h"
#include "sign_fixture.h"

#include <vector>

namespace {

// Bookings made directly share one context, so the entry price, stop price and Result that a
// booking leaves in ctx can be read after the call. IssueIndex 1 matches the single issue the
// fixture lists, and Mode 1 books without drawing.
class SignEngineTest : public SignFixture {
protected:
    TSignEngineContext ctx;
    void SetUp() override {
        SignFixture::SetUp();
        ctx.IssueIndex = 1;
        ctx.Mode = 1;
    }
    // A signal-2 buy setup on bar 60 (entry 1,062).
    static void BreakoutAt60() {
        // Signal 2 takes settings slot 3 + 2 = 5 and is run as kind 11. The quiet highs before bar
        // 60 reach at most 1,039.5 (bar 59: 1,000 + 29.5 + 10), so the high of 1,060 clears them.
        // Quiet() wipes the bars, so this setup has to come after it.
        Signal(2, 40, 9);
        Bar(60, 1020, 1060, 1010, 1055);
    }
};

TEST_F(SignEngineTest, TickBandsKeepEachBoundInTheLowerBand) {
    const struct {
        float Close;
        int32_t Tick;
    } cases[] = {{1500, 1},    {2000, 1},     {2000.5f, 5},  {2500, 5},      {3000, 5},
                 {20000, 10},  {30000, 10},   {40000, 50},   {50000, 50},    {75000, 100},
                 {100000, 100}, {500000, 1000}, {1000000, 1000}, {5000000, 10000}};
    // Each band includes its upper bound: 2,000 still gives 1 while 2,000.5 gives 5. The tick
    // follows from the close of the bar whose index is passed, so one record is rewritten for each
    // case.
    for (const auto& c : cases) {
        KabukaData->Rec[10].Close = c.Close;
        EXPECT_EQ(GetYobine(10), c.Tick) << c.Close;
    }
    // An index past the end of the bar array raises an error instead of reading beyond it.
    EXPECT_THROW(GetYobine(MaxBarCount + 1), ERangeError);
}

TEST_F(SignEngineTest, PassRunsOnlyOnNonMonthlyBarsOfTheFourDataKinds) {
    const struct {
        uint8_t AshiKind, DataKind;
        bool Books;
    } cases[] = {{0, 3, true}, {1, 0, true}, {0, 6, true}, {0, 7, true},
                 {2, 3, false}, {0, 2, false}, {0, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.AshiKind) << "/" << int(c.DataKind));
        // Results and bars are rebuilt for each case, because a trade left on bar 60 by an
        // accepted case would make the next refused one look booked.
        ClearSimResults();
        Quiet(100, 1000);
        BreakoutAt60();
        Settings.AshiKind = c.AshiKind;
        Settings.DataKind = c.DataKind;
        // The return value is -1 for accepted and refused kinds alike, so the trade table is what
        // tells the cases apart.
        EXPECT_EQ(CalcTankiSigns(11, 1, nullptr, 1), -1);
        EXPECT_EQ(TradeOn(60) != nullptr, c.Books);
    }
}

TEST_F(SignEngineTest, CalcStartRaisedToTwoAndUnknownKindsComputeNothing) {
    BreakoutAt60();
    MainState.CalcStartDno = 0;
    for (uint8_t kind : {5, 9, 29, 30, 32, 255}) EXPECT_EQ(CalcTankiSigns(kind, 1, nullptr, 1), -1);
    EXPECT_EQ(MainState.CalcStartDno, 2);
    // SignTradeNo is the number of the record the next booking will fill. It starts at 1, and a
    // TradeNo of 0 marks a record as unused, so both values together show that nothing was booked.
    EXPECT_EQ(SignTradeNo, 1);
    EXPECT_EQ(+SignTradeTable.Rec[1].TradeNo, 0);
}

TEST_F(SignEngineTest, BookingLimits) {
    // With the calculation starting at bar 10, a buy is refused on bar 12 and taken on 13, and a
    // sell is refused on 13 and taken on 14.
    MainState.CalcStartDno = 10;
    BookBuySign(ctx, 1, 12, 11, 1, 1000, 990);
    BookSellSign(ctx, 1, 13, 11, 2, 1000, 1010);
    EXPECT_EQ(+SignTradeTable.Rec[1].TradeNo, 0) << "a buy needs three bars, a sell four";
    BookBuySign(ctx, 1, 13, 11, 1, 1000, 990);
    EXPECT_EQ(+SignTradeTable.Rec[1].Side, 1);
    // A booking does not advance SignTradeNo; settling does. The sell therefore lands in record 1
    // again and replaces the unsettled buy, which is why Side changes from 1 to 2.
    BookSellSign(ctx, 1, 14, 11, 2, 1000, 1010);
    EXPECT_EQ(+SignTradeTable.Rec[1].Side, 2);

    ClearSimResults();
    BookBuySign(ctx, 1, KabukaCount + 1, 11, 1, 1000, 990);
    EXPECT_EQ(+SignTradeTable.Rec[1].TradeNo, 0) << "beyond the last bar";
    Bar(30, 400, 501, 390, 400);
    // The limit is held against the high of the signal bar, not the entry price: the entry is
    // 1,000 in both bookings, yet a high of 501 is refused and a high of 500 passes.
    MainState.TradeAmount = 500;
    ClearSimResults();  // a limit outlives the reset of the results
    BookBuySign(ctx, 1, 30, 11, 1, 1000, 990);
    EXPECT_EQ(+SignTradeTable.Rec[1].TradeNo, 0) << "high above the buy limit";
    Bar(30, 400, 500, 390, 400);
    BookBuySign(ctx, 1, 30, 11, 1, 1000, 990);
    EXPECT_EQ(+SignTradeTable.Rec[1].TradeNo, 1) << "a high at the limit is booked";
    // The sell limit works from below: the low of 390 is under 391, so the sell is refused and
    // record 1 keeps the buy booked just before.
    MainState.SellAndBuyAmount = 391;
    BookSellSign(ctx, 1, 30, 11, 2, 380, 400);
    EXPECT_EQ(+SignTradeTable.Rec[1].Side, 1) << "low below the sell limit";

    ClearSimResults();
    // One past the capacity there is no record left to fill. The booking must then leave the
    // position stack alone as well, so its top stays 0.
    SignTradeNo = SignTradeCapacity + 1;
    BookBuySign(ctx, 1, 30, 11, 1, 1000, 990);
    EXPECT_EQ(MainState.MacroRunState.SimWorkA[1], 0);
}

TEST_F(SignEngineTest, StacksTradeRecordAndSettlement) {
    TMacroRunState& rs = MainState.MacroRunState;
    // The two stacks move differently. The price 7 is overwritten by 1,020 before the push and is
    // lost, while the bar number 9 survives in element 2.
    rs.SimValueA[1] = 7;  // an older position is pushed down
    rs.SimWorkA[1] = 9;
    BookBuySign(ctx, 1, 20, 11, 1, 1020, 1000);
    EXPECT_EQ(rs.SimValueA[1], 1020);
    EXPECT_EQ(rs.SimValueA[2], 1020) << "element 1 was written before the push";
    // The stack holds the execution bar, one after the signal bar: 20 + 1 = 21. The entry date of
    // the record follows the same rule.
    EXPECT_EQ(rs.SimWorkA[1], 21);
    EXPECT_EQ(rs.SimWorkA[2], 9);
    EXPECT_EQ(rs.SimWorkB[1], 0);
    EXPECT_EQ(ctx.EntryPrice, 1020);
    EXPECT_EQ(ctx.StopPrice, 1000);
    // A reference, so the checks after the settlement see the exit fields being filled in place.
    const TSignTradeRec& t = SignTradeTable.Rec[1];
    EXPECT_EQ(+t.TradeNo, 1);
    EXPECT_EQ(t.SignalDate, DateOf(20));
    EXPECT_EQ(t.EntryDate, DateOf(21));
    EXPECT_TRUE(t.CheckDate.Empty());

    // The position is closed at the close of the bar passed to SettleBuy, so the bar has to be set
    // first. The profit is a percentage of the entry: 10.6 / 1,020 x 100, about 1.04.
    Bar(21, 1020, 1040, 1015, 1030.6f);
    SettleBuy(ctx, 21);
    EXPECT_EQ(SignTradeNo, 2);
    EXPECT_FLOAT_EQ(static_cast<float>(+t.ExitPrice), 1030.6f);
    EXPECT_NEAR(+t.Profit, (1030.6 - 1020) / 1020 * 100, 1e-4);
    EXPECT_EQ(t.ExitDate, DateOf(21));
    EXPECT_EQ(rs.SimValueA[1], 0);
    EXPECT_EQ(rs.SimWorkA[1], 0);
    // Settling pushes a zero instead of clearing the top in place: the 21 that was on top is now
    // in element 2, where the 9 had been.
    EXPECT_EQ(rs.SimWorkA[2], 21);

    BookSellSign(ctx, 1, 30, 11, 2, 1030, 1040);
    Bar(31, 1030, 1035, 1010, 1020);
    SettleSell(ctx, 31);
    EXPECT_EQ(+SignTradeTable.Rec[2].Side, 2);
    // A short gains when the price falls, and its percentage is again taken of the entry: 10 /
    // 1,030 x 100, about 0.97.
    EXPECT_NEAR(+SignTradeTable.Rec[2].Profit, (1030.0 - 1020) / 1030 * 100, 1e-4);
    EXPECT_EQ(SignTradeNo, 3);
}

TEST_F(SignEngineTest, RecordThousandIsBookedButNeverSettled) {
    // The last record may still be filled, unlike one past the capacity. Its settlement leaves the
    // exit price at 0 and does not move the counter, but it does take the position off the stack.
    SignTradeNo = SignTradeCapacity;
    BookBuySign(ctx, 1, 20, 11, 1, 1020, 1000);
    EXPECT_EQ(+SignTradeTable.Rec[SignTradeCapacity].TradeNo, SignTradeCapacity);
    SettleBuy(ctx, 21);
    EXPECT_EQ(SignTradeNo, SignTradeCapacity);
    EXPECT_EQ(+SignTradeTable.Rec[SignTradeCapacity].ExitPrice, 0);
    EXPECT_EQ(MainState.MacroRunState.SimValueA[1], 0) << "the position is still closed out";
}

TEST_F(SignEngineTest, FuturesProfitIsThePriceDifference) {
    // The issue name switches the profit to points: 1,030 - 1,020 gives 10, where the percentage
    // would be about 0.98.
    MeigaraList->Rec[1].Name = "日経金先";
    BookBuySign(ctx, 1, 20, 11, 1, 1020, 1000);
    Bar(21, 1020, 1040, 1015, 1030);
    SettleBuy(ctx, 21);
    EXPECT_DOUBLE_EQ(+SignTradeTable.Rec[1].Profit, 10);
}

TEST_F(SignEngineTest, HitTableSharesABarAmongKinds) {
    // Four bookings give two entries, one for each bar. A new kind on a known bar takes the next
    // free slot of Kinds and replaces Side and EntryPrice, so the sell at 990 shows; the repeated
    // buy at 1,030 changes neither.
    BookBuySign(ctx, 1, 20, 11, 1, 1020, 1000);
    BookSellSign(ctx, 1, 20, 12, 2, 990, 1000);
    BookBuySign(ctx, 1, 20, 11, 1, 1030, 1000);  // same kind again: not stored twice
    BookBuySign(ctx, 1, 25, 11, 1, 1040, 1000);
    ASSERT_EQ(MainState.SignHitCount, 2);
    const TSignHitRec& h = MainState.SignHitTable[0];
    EXPECT_EQ(h.Kinds[0], 11);
    EXPECT_EQ(h.Kinds[1], 12);
    EXPECT_EQ(h.Kinds[2], 0);
    EXPECT_EQ(h.Side, 2);
    EXPECT_EQ(h.EntryPrice, 990);
    EXPECT_EQ(MainState.SignHitTable[1].Bars[0], 25);

    BookBuySign(ctx, 1, 30, 0, 1, 1000, 990);  // own sign F1 never enters the table
    EXPECT_EQ(HitOn(30), nullptr);
}

TEST_F(SignEngineTest, FullHitTableTakesNoMoreEntriesButTradesAreStillBooked) {
    // The usual 100 bars are too few: a booking beyond the last bar is refused, and bar 250 has to
    // exist for the last one.
    Quiet(300, 1000);
    // Each booking needs a bar of its own, since bookings on one bar share an entry and would not
    // fill the table. None is settled, so they all go through trade record 1, where the booking on
    // bar 250 is found afterwards.
    for (int32_t b = 10; b < 10 + SignHitCapacity; ++b) BookBuySign(ctx, 1, b, 11, 1, 1020, 1000);
    ASSERT_EQ(MainState.SignHitCount, SignHitCapacity);
    BookBuySign(ctx, 1, 250, 11, 1, 1020, 1000);
    EXPECT_EQ(MainState.SignHitCount, SignHitCapacity);
    EXPECT_EQ(HitOn(250), nullptr);
    EXPECT_NE(TradeOn(250), nullptr);
}

TEST_F(SignEngineTest, MarketCountOnlyForMarketZeroInTheMarketRun) {
    // A date that matches no bar, so the search has to pass over a row before it finds the one for
    // bar 20.
    SijoStatTable.Row(1).Date = "xxxxxx";
    SijoStatTable.Row(2).Date = DateOf(20);
    SijoStatTable.Row(3).Date = DateOf(20);
    BookBuySign(ctx, 1, 20, 11, 1, 1020, 1000);
    EXPECT_EQ(+SijoStatTable.Row(2).B, 0) << "market 1";
    EXPECT_EQ(ctx.Result, -1);
    // The market number and the run status are both changed before the count moves. Buys then go
    // to column B and sells to column A, and Result turns from -1 to 0.
    MeigaraInfo->Rec[1].Sijo = 0;
    MainState.MacroRunStatus = 6;
    BookBuySign(ctx, 1, 20, 11, 1, 1020, 1000);
    BookSellSign(ctx, 1, 20, 12, 2, 990, 1000);
    EXPECT_EQ(+SijoStatTable.Row(2).B, 1);
    EXPECT_EQ(+SijoStatTable.Row(2).A, 1);
    EXPECT_EQ(+SijoStatTable.Row(3).B, 0) << "only the first matching row";
    EXPECT_EQ(ctx.Result, 0);
}

// A pass keeps the stacks in buffers and writes them back at its end; bar by bar outside a
// pass every push moves the stacks. Signal 14 sells on every bar here and every order fills,
// so the sell stacks are pushed twice a bar and the buy stacks once; the passes end a few
// hundred pushes after a buffer was moved (4,400 and 8,400 bars) and after the last bar.
TEST_F(SignEngineTest, PassStacksEndAsThePushesOneByOneLeaveThem) {
    Quiet(MaxBarCount, 1000);
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        Bar(i, 1010, 1020, 990, 1000);
        // Both series are held flat at 5,000, far above the bar prices of 990 to 1,020.
        TankiSignWork->IdoSeries[1].Value[i] = 5000;
        TankiSignWork->IdoSeries[3].Value[i] = 5000;
    }
    Bar(500, 0, 0, 0, 0);  // a hole
    Signal(14, 50, 10);
    // The trade table is kept as raw bytes, so a difference in any field of any record shows up.
    struct TResult {
        std::vector<uint8_t> Trades;
        int32_t TradeNo;
        std::vector<double> Stacks;
    };
    // Both ways start from cleared results and the same older positions. The older values differ
    // in every element and stack, so one that is lost, doubled or written to the wrong stack in
    // the write-back changes the result.
    auto run = [](bool pass) {
        ClearSimResults();
        TMacroRunState& rs = MainState.MacroRunState;
        for (int32_t k = 1; k <= SimStackSize; ++k) {  // older positions to push down
            rs.SimWorkA[k] = k;
            rs.SimWorkB[k] = 2 * k;
            rs.SimValueA[k] = 3 * k;
            rs.SimValueB[k] = 4 * k;
        }
        if (pass) {
            CalcTankiSigns(14 + TankiSignKindBase, 1, nullptr, 1);
        } else {
            // The loop clears the tops and fills the context by hand to start as the pass does. It
            // also skips bars with an open of 0, such as the hole at bar 500.
            rs.SimWorkA[1] = 0;
            rs.SimWorkB[1] = 0;
            TSignEngineContext c;
            c.Kind = 14 + TankiSignKindBase;
            c.Mode = 1;
            c.IssueIndex = 1;
            for (int32_t i = MainState.CalcStartDno; i <= MainState.CalcEndDno; ++i)
                if (KabukaData->Rec[i].Open != 0) RunTankiSignal(c, 14, i, 0);
        }
        TResult r;
        const auto* t = reinterpret_cast<const uint8_t*>(&SignTradeTable);
        r.Trades.assign(t, t + sizeof SignTradeTable);
        r.TradeNo = SignTradeNo;
        // Four values are stored for each element, in the order SimWorkA, SimWorkB, SimValueA,
        // SimValueB. Index 4 x 1 + 1 is therefore SimWorkB[1], the top of the sell stack.
        for (int32_t k = 0; k <= SimStackSize; ++k)
            for (double v : {double(rs.SimWorkA.Get(k)), double(rs.SimWorkB.Get(k)), rs.SimValueA.Get(k),
                             rs.SimValueB.Get(k)})
                r.Stacks.push_back(v);
        return r;
    };
    for (int32_t end : {4400, 8400, MaxBarCount}) {
        SCOPED_TRACE(end);
        MainState.CalcEndDno = end;
        const TResult byPass = run(true), byBar = run(false);
        EXPECT_EQ(byPass.TradeNo, SignTradeCapacity);
        EXPECT_EQ(byPass.TradeNo, byBar.TradeNo);
        EXPECT_TRUE(byPass.Trades == byBar.Trades);
        EXPECT_EQ(byPass.Stacks, byBar.Stacks);
        EXPECT_EQ(byPass.Stacks[4 * 1 + 1], end + 1) << "the last sell executes after the last bar";
    }
}

TEST_F(SignEngineTest, DrawnPassEndsAtTheBarWhoseXOverflows) {
    BreakoutAt60();
    Bar(61, 1060, 1070, 1050, 1065);  // fills it, so that its record stays
    Bar(80, 1050, 1100, 1040, 1095);  // a second breakout
    Settings.RangeStartDno = 70;      // x moves from bar 70 on
    // Bar 60 lies before the range start, where x has not moved, so it books at both scales. At
    // 1e9 one candle of 6 becomes 6e9, beyond a 32-bit integer, and the pass ends before bar 80.
    // No canvas is passed, so the stop does not depend on drawing.
    for (double scale : {1.0, 1e9}) {
        SCOPED_TRACE(scale);
        ClearSimResults();
        MainState.ScaleX = scale;
        CalcTankiSigns(11, 0, nullptr, 1);
        EXPECT_NE(TradeOn(60), nullptr);
        EXPECT_EQ(TradeOn(80) != nullptr, scale == 1.0);
    }
}

TEST_F(SignEngineTest, DrawnPassShowsARedMarkAtTheBarsX) {
    TBitmap image;
    image.SetSize(700, 400);
    image.Canvas().Brush.Color = clWhite;
    image.Canvas().FillRect(TRect{0, 0, 700, 400});
    MainState.ChartRect = TRect{0, 0, 700, 400};
    PricePaneTop = 1;
    ScaleStepPixels = 40;
    BreakoutAt60();
    CalcTankiSigns(11, 0, &image.Canvas(), 1);
    // x starts one candle in (the range starts a bar before the calculation) and moves a
    // candle a bar from bar 2: bar 60 is at 6 + 59 x 6.
    const int32_t x = 6 + 59 * 6;
    // Gives 57, which lies inside the stem between 49 and 64. The bar's x is 6 + 354 = 360.
    const int32_t stemY = (45 + 5 + 64) / 2;  // between 40 x 1.1 + 5 and 1.6 x 40
    EXPECT_EQ(image.Canvas().Pixels(x, stemY), clRed);
    EXPECT_EQ(image.Canvas().Pixels(x - 6, stemY), clWhite) << "no mark on the bar before";
    EXPECT_EQ(image.Canvas().Pixels(x - 2, 41 + 4), clRed) << "the box";

    // A fresh image is needed because the first one already carries the red mark at this point.
    TBitmap untouched;
    untouched.SetSize(700, 400);
    untouched.Canvas().Brush.Color = clWhite;
    untouched.Canvas().FillRect(TRect{0, 0, 700, 400});
    ClearSimResults();
    CalcTankiSigns(11, 1, &untouched.Canvas(), 1);
    EXPECT_EQ(untouched.Canvas().Pixels(x, stemY), clWhite) << "mode 1 draws nothing";
    EXPECT_NE(TradeOn(60), nullptr) << "but books the same";
}

}  // namespace
