// The trading simulation built-ins run in macros over five bars: the trades they book in the
// trade list, what they read back of the open positions and the record, and the reset.
#include "chart_builtins_fixture.h"
#include "core/text_parse.h"
#include "data/kigyo_records.h"
#include "signals/sign_trades.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"

namespace {

class SimTradeBuiltinsTest : public ChartBuiltinsTest {
protected:
    void SetUp() override {
        ChartBuiltinsTest::SetUp();
        *savedSettings_ = Settings;
        savedKigyo_ = KigyoRec;
        ResetTradeOutGrid();
        SimResultTable = TSimResultTable{};
        // A back-test: the trades are booked without marks on the chart.
        Settings.DispMode = 1;
        // Opens 100, 110 .. 140.
        SetBars({{100, 1, 1, 1, 1}, {110, 1, 1, 1, 1}, {120, 1, 1, 1, 1}, {130, 1, 1, 1, 1}, {140, 1, 1, 1, 1}});
    }
    void TearDown() override {
        ResetTradeOutGrid();
        SimResultTable = TSimResultTable{};
        KigyoRec = savedKigyo_;
        Settings = *savedSettings_;
        ChartBuiltinsTest::TearDown();
    }

    // The booked trades, one "side entry-price entry-bar exit-price exit-bar" text per row.
    static std::string Trades() {
        std::string out;
        for (int32_t r = 1; r <= TradeOutGrid.Row; ++r) {
            auto cell = [r](int32_t col) { return NumToTextForTest(TextToFloat(TradeOutGrid.At(col, r))); };
            out += (r > 1 ? "; " : "") + std::string(TradeOutGrid.At(2, r) == " 買" ? "buy " : "sell ") + cell(3) + " " +
                   TradeOutGrid.At(11, r) + (TradeOutGrid.At(6, r).empty() ? "" : " " + cell(6) + " " + TradeOutGrid.At(12, r));
        }
        return out;
    }
    static std::string NumToTextForTest(float v) {
        std::string t = std::to_string(v);
        t.erase(t.find_last_not_of('0') + 1);
        if (t.back() == '.') t.pop_back();
        return t;
    }

private:
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
    TKigyoRec savedKigyo_{};
};

}  // namespace

TEST_F(SimTradeBuiltinsTest, BuyAndSellOpenAtTheirPriceOrTheNextOpen) {
    EXPECT_EQ(Run("begin Dno := 1; Buy(0) end"), "実行エラー: Buy関数の引数がゼロになっています。");
    EXPECT_EQ(Run("begin Dno := 1; Sell(0.4) end"), "実行エラー: Sell関数の引数がゼロになっています。");
    EXPECT_EQ(Trades(), "");
    MainState.MacroRunState.MashiGyoku = true;
    // Prices round half to even; a negative price, All (121) or two arguments take the
    // next bar's open; on the last bar there is no next bar and nothing is booked.
    EXPECT_EQ(Run("begin Dno := 1; Buy(986.5); Dno := 2; Buy(-3); Buy(121); Sell(1, 2); Dno := 5; Buy; Sell(99) end"), "");
    EXPECT_EQ(Trades(), "buy 986 1; buy 120 2; buy 120 2; sell 120 2");
    // Without adding to positions a second buy is skipped while one is open.
    ResetTradeOutGrid();
    MainState.MacroRunState.MashiGyoku = false;
    EXPECT_EQ(Run("begin Dno := 1; Buy; Dno := 2; Buy; Sell end"), "");
    EXPECT_EQ(Trades(), "buy 110 1; sell 120 2");
}

TEST_F(SimTradeBuiltinsTest, ClosingReversingAndCuttingPositions) {
    EXPECT_EQ(Run("begin Dno := 1; Buy; Tenbai; Kaimodoshi; Dno := 2; Tenbai; Dno := 3; Sell(125); BuyDoten; BuyDoten; "
                  "Dno := 4; SellLossCut; BuyLossCut end"),
              "");
    // Tenbai and Kaimodoshi close only their own side, at the next open as they open;
    // BuyDoten reverses once.
    EXPECT_EQ(Trades(), "buy 110 1 110 1; sell 125 3 130 3; buy 130 3 140 4");
    ResetTradeOutGrid();
    EXPECT_EQ(Run("begin Dno := 1; Buy; Sell; Dno := 2; Tenbai(121); Dno := 3; SellDoten; SellDoten; Dno := 4; Kaimodoshi(133.5) end"),
              "");
    EXPECT_EQ(Trades(), "buy 110 1 120 2; sell 110 1 120 2; sell 130 3 134 4");
    // At the last bar nothing is booked.
    ResetTradeOutGrid();
    EXPECT_EQ(Run("begin Dno := 4; Buy; Dno := 5; Tenbai(121); BuyLossCut; SellDoten; Tenbai(50) end"), "");
    EXPECT_EQ(Trades(), "buy 140 4");
}

TEST_F(SimTradeBuiltinsTest, OpenPositionsAndTheRecord) {
    MainState.MacroRunState.MashiGyoku = true;
    RunCases({
        // No simulation table: MarketPos gives 0 and TrackRecord does nothing.
        {"var a, x; begin Dno := 1; Buy; a[0] := 'k'; x := TrackRecord(a); out(MarketPos, Defined(x), a[0]) end", "0 0 k"},
        {"var x; begin ClearMacroVar; Dno := 2; Buy(150); Sell(160); x := SellDno(2); "
         "out(MarketPos, MarketPos(-1), MarketPos(1), MarketPos(5), Defined(x)) end",
         "123 122 122 122 0"},
        {"begin out(BuyP, BuyP(0), BuyP(1001), BuyP(1, 2), SellP, BuyP(2), BuyP(3), SellP(1)) end", "0 0 0 0 160 150 110 160"},
        {"var x; begin x := SellDno(0); out(BuyDno(0), BuyDno(2), BuyDno(3), SellDno(1), Defined(x), BuyDno(-1)) end",
         "0 2 1 2 0 0"},
        {"begin SellDno('x') end", "実行エラー: 第 1 引数が数値として評価できません: SellDno関数"},
    });
    // Close everything: no open position leaves MarketPos undefined.
    EXPECT_EQ(Run("var x; begin Dno := 3; Tenbai(121); x := MarketPos; out(Defined(x), MaxRecord) end"), "0 3");
}

TEST_F(SimTradeBuiltinsTest, TrackRecordCopiesATradeRow) {
    EXPECT_EQ(Run("var i; begin ClearMacroVar; for i := 1 to 4 do begin Dno := i; Buy(100 + i); Tenbai end end"), "");
    ASSERT_EQ(Trades(), "buy 101 1 110 1; buy 102 2 120 2; buy 103 3 130 3; buy 104 4 140 4");
    TradeOutGrid.Cell(8, 3) = "  1,000";
    RunCases({
        // Four closed trades: the second argument counts back from the last of them.
        {"var a, n; begin n := TrackRecord(a, 1); out(n, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]) end",
         "1 3  24/01/05 買 103  24/01/05 130 0 1000 0"},
        {"var a, k; begin k := -3; TrackRecord(a, k); out(a[0], a[3]) end", "1 101"},
        // Counting back past the first row takes the record counter.
        {"var a; begin TrackRecord(a, 5); out(a[0], a[3], MaxRecord) end", "1 101 4"},
        {"var a; begin a[5] := 9; TrackRecord(a, 0); out(a[0], a[5]) end", "4 140"},
        {"begin TrackRecord(5) end", "実行エラー: 第 1 引数は変数や配列要素でなければなりません: TrackRecord関数"},
    });
}

TEST_F(SimTradeBuiltinsTest, TradingSwitchesAndTheReset) {
    SetKigyoRecTradingUnit(KigyoRec, 100);
    TMacroRunState& r = MainState.MacroRunState;
    EXPECT_EQ(Run("begin BuyAndSell(3); SellAndBuy(2.6) end"), "");
    EXPECT_EQ(MainState.TradeAmount, 300);
    EXPECT_EQ(MainState.SellAndBuyAmount, 300);
    EXPECT_EQ(r.MacroTradeFlags, MacroTradeBuyAndSell | MacroTradeSellAndBuy);
    EXPECT_EQ(Run("begin BuyAndSell; SellAndBuy(-1, 2) end"), "");
    EXPECT_EQ(MainState.TradeAmount, 0);
    EXPECT_EQ(MainState.SellAndBuyAmount, 0);
    EXPECT_EQ(r.MacroTradeFlags, 0u);

    // The reset keeps the run conditions of the header and clears the running user
    // indicator's series (C) only.
    MainState.UserSisuNo = 3;
    r.BackTest = true;
    r.DnoLoop = false;
    r.UseUserCanvas = 1;
    r.OrgAllChart = false;
    r.OrgIdoHeikin = false;
    r.MashiGyoku = false;
    r.MacroTradeFlags = MacroTradeBuyAndSell;
    r.SimValueA[1] = 5;
    r.SimWorkB[2] = 7;
    UserSisuData[UserSisuSlot(3, 5)].Value[4] = 1;
    UserSisuData[UserSisuSlot(2, 1)].Value[4] = 2;
    EXPECT_EQ(Run("begin ClearMacroVar end"), "");
    EXPECT_EQ(SimResultTable.SimRecordCount, 1);
    EXPECT_TRUE(r.BackTest);
    EXPECT_FALSE(r.DnoLoop);
    EXPECT_EQ(r.UseUserCanvas, 1);
    EXPECT_FALSE(r.OrgAllChart);
    EXPECT_FALSE(r.OrgIdoHeikin);
    EXPECT_TRUE(r.MashiGyoku);
    EXPECT_EQ(r.MacroTradeFlags, 0u);
    EXPECT_EQ(r.SimValueA.Get(1), 0);
    EXPECT_EQ(r.SimWorkB.Get(2), 0);
    EXPECT_EQ(UserSisuData[UserSisuSlot(3, 5)].Value[4], 0);
    EXPECT_EQ(UserSisuData[UserSisuSlot(2, 1)].Value[4], 2);
    // Clearing the simulation results ends the table.
    ClearSimResults();
    EXPECT_EQ(SimResultTable.SimRecordCount, 0);
}
