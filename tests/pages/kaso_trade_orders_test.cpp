/*
 * These tests play virtual trades on a made-up price series through the order buttons and the menu
 * commands of the trading mode. An order reveals the next bar, books its opening price in the
 * current record of the global trade table, and on a close moves on to the next record. The
 * fixture saves that global state, replaces it with a known one and restores it afterwards. Later
 * tests cover the limits, the commission, the locked controls, the stored records and how a new or
 * earlier issue is chosen.
 */
#include "chart/chart_fixture.h"
#include "chart/kaso_panel.h"
#include "core/color_table.h"
#include "core/kaso_ini.h"
#include "data/chart_geometry.h"
#include "data/chart_pixels.h"
#include "fixtures/scoped_env.h"
#include "pages/kaso_issue_pick.h"
#include "pages/kaso_trade_commands.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "state/kaso_trade.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr TColor Bk = 0xFFFFFF;
// The expected texts are compared whole, line breaks included.
constexpr const char* RecordLimit = "最大仮想データ(99)を超えました。\r\nクリアしてから再開して下さい。";
constexpr const char* PastData = "この銘柄の最大データ数を超えました。\r\n新規銘柄で実行して下さい。";
constexpr const char* NoData = "仮想モードにはデータが不足です。\r\nQ01-Q32のデータがあるか確認して下さい。";

// 500 daily bars at 1,250 of issue 1301 in virtual trading, record 1 showing bars 400 to
// 450 on a price scale of 800..1,400 (rows 310..10), so each order reveals bar 451, 452 ...
// and the step scrolls rather than redraws.
class KasoTradeOrdersTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        *saved_ = KasoTradeState;
        // The state is blanked only after the copy above was taken, so TearDown can put the
        // earlier one back.
        KasoTradeState = TKasoTradeState{};
        KasoTradeState.Tesuryo = 3000;
        for (int32_t i = 1; i <= 500; ++i) SetBar(i, 1250, 1250);
        UseThreeHundredRowPanes();
        // The range must equal high minus low. With 600 of price over 300 rows, one row is worth
        // 2, so 1,250 lies 75 rows below the top of the scale.
        ScaleLow = 800;
        ScaleHigh = 1400;
        ScaleRange = 600;
        DataMaxVolume = 1000;
        SetSettingColor(2, Bk);
        MainState.mnKasoTrade = true;
        KasoTradeState.NowCode = 1301;
        KasoTradeState.NowDno = 1;
        TKasoTradeRec& r = Rec(1);
        r.Code = 1301;
        r.StartDno = 400;
        r.EndDno = 450;
        Settings.RangeStartDno = 400;
        Settings.RangeEndDno = 450;
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush = TBrush{Bk, bsSolid};
        // The canvas starts in one plain colour, so a pixel of another colour was drawn by the
        // code under test.
        c.FillRect(0, 0, 600, 500);
        MainState.DataBox1.SetSize(200, 400);
    }
    void TearDown() override {
        // The trade table and the scale are globals shared with other tests, so they are put back
        // before the base fixture is taken down.
        KasoTradeState = *saved_;
        DataMaxVolume = 0;
        ScaleLow = ScaleHigh = ScaleRange = 0;
        ChartFixture::TearDown();
    }
    static void SetBar(int32_t i, float open, float close) {
        TKabukaRec& b = KabukaData->Rec[i];
        b.Open = open;
        b.Close = close;
        // High and low come from the two prices given, so a bar never has a range that contradicts
        // its open and close.
        b.High = std::max(open, close);
        b.Low = std::min(open, close);
        b.Dekidaka = 1000;
    }
    static TKasoTradeRec& Rec(int32_t n) { return KasoTradeState.Trades[n]; }
    static std::string Date(int32_t bar) { return KabukaData->Rec[bar].Date.Str(); }
    static TColor Pixel(int x, int y) {
        // Painting is ended first, so that the image can be read with everything drawn on it.
        MainState.ChartBox.Canvas().EndPaint();
        return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y));
    }

    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};

private:
    std::unique_ptr<TKasoTradeState> saved_ = std::make_unique<TKasoTradeState>();
};

TEST_F(KasoTradeOrdersTest, BuyAtTheNextOpenThenSellClosesAndStartsTheNextRecord) {
    // The fraction tests the booking: an open of 1,234.4 is stored as the whole price 1,234.
    SetBar(451, 1234.4f, 1250);
    SetBar(452, 1300, 1310);
    sbBuyBtnClick();
    // This refers to the table entry and is no copy, so it still shows record 1 after the sale has
    // moved the current record to 2.
    const TKasoTradeRec& r = Rec(1);
    EXPECT_EQ(451, r.EndDno);
    EXPECT_EQ(1234, r.BuyPrice);
    EXPECT_EQ(1, r.BuyKind);
    EXPECT_EQ(Date(451), r.BuyDate.Str());
    EXPECT_EQ(500, r.Shares);
    EXPECT_EQ(1, r.AshiCode);
    EXPECT_EQ(0, r.SellPrice);

    sbSellBtnClick();
    EXPECT_EQ(1300, r.SellPrice);
    EXPECT_EQ(2, r.SellKind);
    EXPECT_EQ(Date(452), r.SellDate.Str());
    EXPECT_EQ(2, KasoTradeState.NowDno);
    // The next record inherits the issue, bar period, share count and start bar, and ends at bar
    // 452 where the sale was made. Its prices and kinds are empty, so it holds no position.
    const TKasoTradeRec& next = Rec(2);
    EXPECT_EQ(1301, next.Code);
    EXPECT_EQ(1, next.AshiCode);
    EXPECT_EQ(500, next.Shares);
    EXPECT_EQ(r.StartDno, next.StartDno);
    EXPECT_EQ(452, next.EndDno);
    EXPECT_EQ(0, next.BuyKind);
    EXPECT_EQ(0, next.SellKind);
    EXPECT_EQ(0, next.BuyPrice + next.SellPrice);
    // (1,300 - 1,234) x 500 - 3,000
    const TKasoAccount a = CalcKasoAccount();
    EXPECT_EQ(1, a.Trades);
    EXPECT_EQ(1, a.Wins);
    EXPECT_EQ(30000, a.Net);
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(KasoTradeOrdersTest, ReversalOfAShortBuysItBackAndOpensALongWithAnOutlinedMark) {
    TKasoTradeRec& r = Rec(1);
    // An open short of 1,000 shares from bar 440. There is no buy side yet, so the reversal has
    // something to close.
    r.SellKind = 1, r.SellPrice = 900, r.SellDate = Date(440), r.Shares = 1000, r.AshiCode = 1;
    SetBar(451, 880, 890);
    sbDotenBtnClick();
    // One click fills twice at the same open of 880: kind 3 closes the short in record 1 and kind
    // 4 opens the long in record 2. Both carry the date of bar 451.
    EXPECT_EQ(880, r.BuyPrice);
    EXPECT_EQ(3, r.BuyKind);
    EXPECT_EQ(Date(451), r.BuyDate.Str());
    EXPECT_EQ(2, KasoTradeState.NowDno);
    const TKasoTradeRec& next = Rec(2);
    EXPECT_EQ(4, next.BuyKind);
    EXPECT_EQ(880, next.BuyPrice);
    EXPECT_EQ(Date(451), next.BuyDate.Str());
    EXPECT_EQ(0, next.SellPrice);
    EXPECT_TRUE(next.SellDate.Str().empty());
    // The new position takes over the 1,000 shares of the old one.
    EXPECT_EQ(1000, next.Shares);
    EXPECT_EQ(1301, next.Code);

    // "ド" over "買" in the buy colour: the triangle's edge is inked, its inside is not.
    const int x = BarToChartX(451, false);
    // 880 is 520 below the top of the scale, or 260 rows, and the tip sits 30 rows above that
    // price.
    const int tip = PriceToY(880) - 30;
    const TColor up = GetSettingColor(13);
    // The first point is on the slanted edge and the second is on the centre line inside the
    // triangle. A filled mark would ink both.
    EXPECT_EQ(up, Pixel(x - 5, tip - 8));
    EXPECT_NE(up, Pixel(x, tip - 4));
}

TEST_F(KasoTradeOrdersTest, NarrowCandlesRefuseBuyAndSellButNotTheReversal) {
    Settings.AshiDot = 3;
    sbBuyBtnClick();
    // The width is checked before the step, so the refused order does not reveal a bar.
    EXPECT_EQ(450, Rec(1).EndDno);
    EXPECT_EQ(0, Rec(1).BuyPrice);
    EXPECT_EQ(1, Messages.BeepCount());
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("売買指定は４ドット幅以上で。", Messages.Texts()[0]);

    Messages.Clear();
    TKasoTradeRec& r = Rec(1);
    // The reversal needs an open position, here a short, to get as far as the width question.
    r.SellKind = 1, r.SellPrice = 1260, r.SellDate = Date(440);
    sbDotenBtnClick();
    EXPECT_EQ(451, r.EndDno);
    EXPECT_EQ(3, r.BuyKind);
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(KasoTradeOrdersTest, ASecondBuyRevealsABarThenRefuses) {
    sbBuyBtnClick();
    Messages.Clear();
    sbBuyBtnClick();
    const TKasoTradeRec& r = Rec(1);
    // The bar is revealed before the position is checked, so the refused order still moves the
    // chart from 451 to 452. The purchase keeps its first date.
    EXPECT_EQ(452, r.EndDno);
    EXPECT_EQ(Date(451), r.BuyDate.Str());
    EXPECT_EQ(1, KasoTradeState.NowDno);
    EXPECT_EQ(1, Messages.BeepCount());
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("すでに、新規買いがあります。", Messages.Texts()[0]);

    // The reversal without a position says so.
    Rec(1) = TKasoTradeRec{};
    Rec(1).Code = 1301, Rec(1).StartDno = 400, Rec(1).EndDno = 450;
    Messages.Clear();
    sbDotenBtnClick();
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("買(売)玉がありません。", Messages.Texts()[0]);
}

TEST_F(KasoTradeOrdersTest, EveryButtonRefusesAFullTable) {
    // Records run from 1 to 99, so 100 as the current number means that the table is full.
    KasoTradeState.NowDno = 100;
    for (void (*button)() : {sbBuyBtnClick, sbSellBtnClick, sbDotenBtnClick, mnKasoNewMeigaraClick}) {
        Messages.Clear();
        button();
        ASSERT_EQ(1u, Messages.Texts().size());
        EXPECT_EQ(RecordLimit, Messages.Texts()[0]);
    }
    // The limit is checked first: the chart has not moved and the number has not gone past 100.
    EXPECT_EQ(450, Rec(1).EndDno);
    EXPECT_EQ(100, KasoTradeState.NowDno);
}

// The 99th round trip fills the table: no 100th record is started.
TEST_F(KasoTradeOrdersTest, TheNinetyNinthCloseFillsTheTable) {
    KasoTradeState.NowDno = 99;
    TKasoTradeRec& r = Rec(99);
    // Copying record 1 brings along the issue and the bar range; the open long is then added on
    // top.
    r = Rec(1);
    r.BuyKind = 1, r.BuyPrice = 1200, r.BuyDate = Date(440), r.Shares = 500, r.AshiCode = 1;
    sbSellBtnClick();
    EXPECT_EQ(2, r.SellKind);
    // The number still advances to 100, and that value is what makes the next order refuse.
    EXPECT_EQ(100, KasoTradeState.NowDno);
    Messages.Clear();
    sbBuyBtnClick();
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ(RecordLimit, Messages.Texts()[0]);
}

// Past the last loaded bar the step refuses, and so does the order: nothing is booked.
TEST_F(KasoTradeOrdersTest, NoOrderPastTheLastLoadedBar) {
    TKasoTradeRec& r = Rec(1);
    // The window keeps its length of 50 bars and is moved to end at 499, where the step finds no
    // further bar to reveal.
    r.StartDno = 449;
    r.EndDno = 499;
    for (void (*button)() : {sbBuyBtnClick, sbSellBtnClick}) {
        Messages.Clear();
        button();
        EXPECT_EQ(499, r.EndDno);
        EXPECT_EQ(0, r.BuyPrice + r.SellPrice);
        // Only a minimum is asked for, so the exact number of beeps is left open.
        EXPECT_GE(Messages.BeepCount(), 1);
        ASSERT_EQ(1u, Messages.Texts().size());
        EXPECT_EQ(PastData, Messages.Texts()[0]);
    }
    // With an open long the reversal is not refused for want of a position, so it is the missing
    // bar that stops it. The long stays open in record 1.
    r.BuyKind = 1, r.BuyPrice = 1200, r.BuyDate = Date(440);
    sbDotenBtnClick();
    EXPECT_EQ(0, r.SellPrice);
    EXPECT_EQ(1, KasoTradeState.NowDno);
}

TEST_F(KasoTradeOrdersTest, SharesByTheCloseOfTheBar) {
    // From 150 upwards the count falls as the price rises, which keeps the value of an order in a
    // similar range: 150 x 5,000 is 750,000 and 60,000 x 10 is 600,000.
    const std::pair<float, int32_t> cases[] = {{80, 1000}, {150, 5000}, {500.5f, 1000}, {1000.5f, 500}, {60000, 10}};
    for (const auto& [price, shares] : cases) EXPECT_EQ(shares, KasoTradeShares(price)) << price;
}

TEST_F(KasoTradeOrdersTest, MenuCommandsOnlyInTheMode) {
    MainState.mnKasoTrade = false;
    for (void (*command)() : {mnKasoNewMeigaraClick, mnKasoDataClearClick, mnKasoTesuryoClick, mnKasoDispDataClick}) {
        Messages.Clear();
        command();
        EXPECT_EQ(1, Messages.BeepCount());
        ASSERT_EQ(1u, Messages.Texts().size());
        EXPECT_EQ("仮想トレードモードで実行して下さい。", Messages.Texts()[0]);
    }
    // The display switch was among the refused commands and must not have been flipped before the
    // refusal.
    EXPECT_FALSE(MainState.mnKasoDispData);
}

TEST_F(KasoTradeOrdersTest, CommissionIsAskedAgainUntilPositive) {
    // The answers are used in order. The 0 and the -5 each cause a beep and a new box, and 2,500
    // ends the loop, hence two beeps and three boxes.
    Messages.InputAnswers = {{"0"}, {"-5"}, {"2500"}};
    mnKasoTesuryoClick();
    EXPECT_EQ(2500, KasoTradeState.Tesuryo);
    EXPECT_EQ(2, Messages.BeepCount());
    ASSERT_EQ(3u, Messages.Inputs.size());
    EXPECT_EQ("仮想トレードの手数料(税はなし)", Messages.Inputs[0].Title);
    EXPECT_EQ("往復の手数料を(円)で入力して下さい。", Messages.Inputs[0].Prompt);
    // The box opens with the commission in force, the 3,000 set by the fixture.
    EXPECT_EQ("3000", Messages.Inputs[0].Text);
    // A cancelled box keeps it.
    Messages.InputAnswers = {{"", true}};
    mnKasoTesuryoClick();
    EXPECT_EQ(2500, KasoTradeState.Tesuryo);
}

TEST_F(KasoTradeOrdersTest, LockedControlsFollowTheArgument) {
    EnableKasoTradeControls(false);
    for (const char* name : {"mnFileMenu", "mnSihyo", "sbWideJ", "sbSearchName", "mnOptionTankiSign"})
        EXPECT_FALSE(MainState.MenuItemStates.IsEnabled(name)) << name;
    // A name close to a locked one stays enabled, so items are matched by their full name.
    EXPECT_TRUE(MainState.MenuItemStates.IsEnabled("mnOptionMenuSign"));
    EnableKasoTradeControls(true);
    // Unlocking is checked against the complete list, so no control can stay locked after the mode
    // ends.
    for (const char* name : KasoLockedControls()) EXPECT_TRUE(MainState.MenuItemStates.IsEnabled(name)) << name;
}

// Clearing erases the stored records as well, so that a restart brings none back; with no
// Tokyo issue in the list the new issue cannot be found and the last list issue shows.
TEST_F(KasoTradeOrdersTest, ClearingErasesTheStoredRecords) {
    // The folder must exist before the variable that points to it, and it outlives that variable
    // because locals are destroyed in reverse order.
    QTemporaryDir dir;
    TScopedEnv home("QUELBA_HOME", dir.path().toStdString());
    Rec(1).BuyKind = 1, Rec(1).BuyPrice = 1200, Rec(1).BuyDate = Date(440);
    Rec(2) = Rec(1);
    // Differs from the fixture's 3,000, so the value read back at the end can only come from the
    // file.
    KasoTradeState.Tesuryo = 2000;
    WriteKasoIni();
    // Makes sure that the records really reached the file; otherwise the check for the missing
    // section would prove nothing.
    ASSERT_FALSE(TMemIniFile(KasoIniFileName()).ReadString("ﾄﾚｰﾄﾞﾃﾞｰﾀ", "data2", "").empty());

    int draws = 0;
    // The replacement counts its calls and returns the lower bound, which makes the choice of an
    // issue repeatable.
    TScopedKasoRandom random([&draws](int32_t lo, int32_t) { return ++draws, lo; });
    Settings.QNoBefore = 2;
    Messages.Answers = {TMsgAnswer::Ok};
    mnKasoDataClearClick();
    EXPECT_FALSE(TMemIniFile(KasoIniFileName()).SectionExists("ﾄﾚｰﾄﾞﾃﾞｰﾀ"));
    EXPECT_EQ(0, draws);
    EXPECT_EQ(2, MainState.MeigaraIndex);
    ASSERT_GE(Messages.Texts().size(), 2u);
    EXPECT_EQ("トレード結果を初期化して、再開します。\r\nいいですか？", Messages.Texts()[0]);
    EXPECT_EQ(NoData, Messages.Texts().back());

    // Memory is wiped before reading, so whatever appears comes from the file: the trades are gone
    // and the commission has survived the clearing.
    KasoTradeState = TKasoTradeState{};
    ReadKasoIni();
    EXPECT_EQ(0, KasoTradeState.Trades[1].Code);
    EXPECT_EQ(0, KasoTradeState.Trades[2].Code);
    EXPECT_EQ(2000, KasoTradeState.Tesuryo);
}

TEST_F(KasoTradeOrdersTest, NoUsableTokyoIssueGivesUpAtOnce) {
    int draws = 0;
    TScopedKasoRandom random([&draws](int32_t lo, int32_t) { return ++draws, lo; });
    MeigaraCount = 40;
    for (int32_t i = 10; i <= 40; ++i) {
        MeigaraList->Rec[i].Code = static_cast<int16_t>(2000 + i);
        MeigaraInfo->Rec[i].Sijo = 1;  // another market
    }
    // Entry 12 is the only one of these given market 0, and its delisting rules it out as well.
    MeigaraInfo->Rec[12].Sijo = 0;
    MeigaraList->Rec[12].Haishi = 1;  // delisted
    EXPECT_EQ(0, PickKasoMeigara());
    // No random number was drawn, so the list is checked for a usable issue before the drawing
    // starts and not by repeated tries.
    EXPECT_EQ(0, draws);
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ(NoData, Messages.Texts()[0]);
}

// The last record in use becomes the current one; on another bar period an open trade is
// dropped and a closed one is followed by a fresh record.
TEST_F(KasoTradeOrdersTest, ResumingTheLastRecord) {
    struct Case {
        int32_t AshiCode;
        bool Closed;
        int32_t Index, NowDno, NowCode;
    };
    // On the same bar period record 5 stays current, open or closed. On another period the open
    // trade is erased and record 5 is used again, while the closed one is kept and record 6 comes
    // next.
    const Case cases[] = {{1, false, 1, 5, 1301}, {1, true, 1, 5, 1301}, {2, false, 0, 5, 0}, {2, true, 0, 6, 0}};
    for (const Case& c : cases) {
        // Labels a failure with period and state, for example 21 for period 2 with a closed trade.
        SCOPED_TRACE(c.AshiCode * 10 + c.Closed);
        KasoTradeState = TKasoTradeState{};
        TKasoTradeRec& r = Rec(5);
        r.Code = 1301, r.AshiCode = c.AshiCode, r.BuyPrice = 1200, r.SellPrice = c.Closed ? 1300 : 0;
        EXPECT_EQ(c.Index, FindLastKasoRecord());
        EXPECT_EQ(c.NowDno, KasoTradeState.NowDno);
        EXPECT_EQ(c.NowCode, KasoTradeState.NowCode);
        if (c.AshiCode == 2) {
            // In both cases of a changed period the current record has to be blank, whether it was
            // erased or newly reached.
            EXPECT_EQ(0, Rec(c.NowDno).Code);
        }
    }
}

}  // namespace
