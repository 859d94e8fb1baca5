// The short-term signals on small bar fixtures: quiet bars that hold no setup, one signal
// bar b that holds (or just fails) a setup, then the order's prices and its fill on b + 1.
#include "signals/tanki_signals.h"
#include "sign_fixture.h"

#include <functional>

namespace {

constexpr int32_t B = 60;  // the signal bar

TTankiSignWork& W() { return *TankiSignWork; }

struct SignalCase {
    const char* Name;
    int32_t Signal;
    int32_t P1;
    int32_t P2;
    std::function<void()> Setup;     // bars and series around B on quiet bars of 1,000
    std::function<void()> JustFails; // applied after Setup: one condition just misses
    uint8_t Side;
    float E;
    float S;
};

// Three falling lows ending at B (the lows pattern) with highs 10 above.
void FallingLows() {
    SignFixture::Quiet(100, 1000);
    const float lows[4] = {1010, 1005, 1000, 995};
    for (int j = 0; j < 4; ++j) SignFixture::Bar(B - 3 + j, lows[j] + 10, lows[j] + 20, lows[j], lows[j] + 10);
}

// B - 1 inside B - 2 and B inside B - 1.
void TwoInsideBars() {
    SignFixture::Bar(B - 2, 1050, 1100, 1000, 1050);
    SignFixture::Bar(B - 1, 1050, 1090, 1010, 1050);
    SignFixture::Bar(B, 1030, 1080, 1020, 1070);
}

void Dmi(float adx, float plus, float minus) {
    W().Adx[B] = adx;
    W().PlusDi[B] = plus;
    W().MinusDi[B] = minus;
}

const SignalCase Cases[] = {
    {"2 breakout buy", 2, 40, 9, [] { SignFixture::Bar(B, 1020, 1060, 1010, 1055); },
     [] { SignFixture::Bar(B, 1031, 1045, 1030, 1044); }, 1, 1062, 1045},
    {"2 breakout sell", 2, 40, 9, [] { SignFixture::Bar(B, 1030, 1031, 980, 985); },
     [] { SignFixture::Bar(B, 1030, 1031, 980, 1030); }, 2, 978, 995},
    {"3 lows with ADX at the level", 3, 14, 30, [] { FallingLows(); Dmi(30, 20, 10); },
     [] { Dmi(29.9f, 20, 10); }, 1, 1017, 995},
    {"4 wide up bar under MA4", 4, 50, 9,
     [] { SignFixture::Bar(B, 1021, 1045, 1015, 1040); W().IdoSeries[3][B] = 2000; },
     [] { W().IdoSeries[3][B] = 1039; }, 1, 1047, 1030},
    {"5 low quarter then high quarter", 5, 50, 10,
     [] {
         SignFixture::Bar(B - 1, 1030, 1040, 1000, 1005);
         SignFixture::Bar(B, 1005, 1040, 1000, 1035);
         W().IdoSeries[1][B] = 1000;
         W().IdoSeries[3][B] = 1000;
     },
     [] { W().IdoSeries[1][B] = 1035; }, 1, 1042, 1032},
    {"6 lows over MA4", 6, 50, 0, [] { FallingLows(); W().IdoSeries[3][B] = 900; },
     [] { W().IdoSeries[3][B] = 1005; }, 1, 1017, 995},
    {"7 inside breakout", 7, 50, 9,
     [] {
         SignFixture::Bar(B - 1, 1300, 1550, 1200, 1450);
         SignFixture::Bar(B, 1400, 1500, 1300, 1480);
     },
     [] { SignFixture::Bar(B, 1400, 1551, 1300, 1480); }, 1, 1501, 1491},
    {"8 two inside bars, ADX over 30", 8, 14, 0, [] { TwoInsideBars(); Dmi(35, 30, 10); },
     [] { Dmi(30, 30, 10); }, 1, 1082, 1018},
    {"9 breakout then a drop", 9, 40, 0, [] { SignFixture::Bar(B, 1000, 1045, 990, 1000); },
     [] { SignFixture::Bar(B, 1000, 1045, 1017, 1000); }, 1, 1041, 1029},
    {"10 high then a 15% fall", 10, 40, 0,
     [] {
         SignFixture::Bar(B - 1, 950, 960, 850, 860);
         SignFixture::Bar(B, 870, 970, 860, 960);
     },
     [] { SignFixture::Bar(B - 1, 950, 960, 883, 900); }, 1, 971, 961},
    {"11 outside new high", 11, 40, 0, [] { SignFixture::Bar(B, 1015, 1045, 1010, 1040); },
     [] { SignFixture::Bar(B, 1015, 1045, 1020, 1040); }, 1, 1046, 1036},
    {"12 two inside bars under the level", 12, 40, 0,
     [] {
         SignFixture::Quiet(100, 2600);
         SignFixture::Bar(B - 2, 2500, 2560, 2480, 2500);
         SignFixture::Bar(B - 1, 2520, 2550, 2490, 2520);
         SignFixture::Bar(B, 2530, 2540, 2500, 2520);
     },
     [] {
         SignFixture::Bar(B - 2, 2500, 2700, 2480, 2500);
         SignFixture::Bar(B - 1, 2520, 2650, 2490, 2520);
         SignFixture::Bar(B, 2530, 2600, 2500, 2520);
     },
     2, 2495, 2545},
    {"14 gap up under both averages", 14, 50, 10,
     [] {
         SignFixture::Bar(B - 1, 1000, 1010, 990, 1000);
         SignFixture::Bar(B, 1005, 1010, 990, 995);
         W().IdoSeries[1][B] = 5000;
         W().IdoSeries[3][B] = 5000;
     },
     [] { SignFixture::Bar(B, 1004, 1010, 990, 995); }, 2, 998, 999},
    {"15 island low", 15, 40, 0, [] { SignFixture::Bar(B, 995, 1010, 980, 1000); },
     [] { SignFixture::Bar(B, 995, 1010, 980, 994); }, 1, 1012, 1001},
    {"16 new low closing in the top quarter", 16, 10, 0, [] { SignFixture::Bar(B, 1008, 1010, 970, 1009); },
     [] { SignFixture::Bar(B, 1000, 1010, 970, 1009); }, 1, 1012, 1001},
    {"17 new low under MA4, weak ADX", 17, 50, 14,
     [] { SignFixture::Bar(B, 1000, 1010, 990, 1000); W().IdoSeries[3][B] = 2000; },
     [] { SignFixture::Bar(B, 1000, 1010, 995, 1000); }, 1, 1012, 1001},
    {"18 new high, two wider bars", 18, 40, 10,
     [] {
         SignFixture::Bar(B, 1040, 1050, 1025, 1030);
         for (int32_t i : {B - 3, B - 5}) KabukaData->Rec[i].Low -= 20;
     },
     [] { KabukaData->Rec[B - 7].Low -= 20; }, 2, 1024, 1034},
    {"19 buys at the low", 19, 28, 12, [] { TwoInsideBars(); Dmi(35, 30, 10); }, [] { Dmi(30, 30, 10); }, 1,
     1020, 1019},
    {"22 pull-back to a rising average", 22, 14, 20,
     [] {
         for (int32_t i = B - 6; i < B; ++i) W().Ema[i] = 1000;
         W().Ema[B] = 1001;
         SignFixture::Bar(B - 1, 1000, 1005, 990, 995);
         SignFixture::Bar(B, 1000, 1020, 995, 1010);
         Dmi(30, 0, 0);
     },
     [] { W().Ema[B] = 1000; }, 1, 1020, 995},
};

class TankiSignalTest : public SignFixture {
protected:
    // Runs signal k over the bars (compute only) and returns the trade booked on B.
    const TSignTradeRec* Run(const SignalCase& c) {
        Signal(c.Signal, c.P1, c.P2);
        CalcTankiSigns(static_cast<uint8_t>(c.Signal + TankiSignKindBase), 1, nullptr, 1);
        return TradeOn(B);
    }
    void Fresh() {
        ClearSimResults();
        std::memset(MainState.SignHitTable, 0, sizeof MainState.SignHitTable);
        MainState.SignHitCount = 0;
        std::memset(TankiSignWork->IdoSeries, 0, sizeof TankiSignWork->IdoSeries);
        TankiSignWork->Adx.Clear();
        TankiSignWork->PlusDi.Clear();
        TankiSignWork->MinusDi.Clear();
        TankiSignWork->Ema.Clear();
        Quiet(100, 1000);
    }
};

TEST_F(TankiSignalTest, QuietBarsHoldNoSetup) {
    for (int32_t k = 1; k <= TankiSignalCount; ++k) Signal(k, 20, 10);
    for (int32_t k = 1; k <= TankiSignalCount; ++k)
        CalcTankiSigns(static_cast<uint8_t>(k + TankiSignKindBase), 1, nullptr, 1);
    EXPECT_EQ(SignTradeNo, 1);
    EXPECT_EQ(+SignTradeTable.Rec[1].TradeNo, 0);
}

TEST_F(TankiSignalTest, EachSignalBooksItsOrderAndJustMissesWithoutIt) {
    for (const SignalCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        c.Setup();
        const TSignTradeRec* t = Run(c);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(+t->Side, c.Side);
        EXPECT_FLOAT_EQ(static_cast<float>(+t->EntryPrice), c.E);
        EXPECT_EQ(t->EntryDate, DateOf(B + 1));
        const TSignHitRec* hit = HitOn(B);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Kinds[0], c.Signal + TankiSignKindBase);
        EXPECT_EQ(hit->Side, c.Side);
        EXPECT_FLOAT_EQ(hit->StopPrice, c.S);
        // The next bar fills the order when it trades through E and closes it at its close.
        const TKabukaRec& next = KabukaData->Rec[B + 1];
        const bool filled = c.Side == 1 ? next.High > c.E : next.Low < c.E;
        EXPECT_EQ(+t->ExitPrice, filled ? next.Close : 0.0) << "fill on B + 1";

        Fresh();
        c.Setup();
        c.JustFails();
        EXPECT_EQ(Run(c), nullptr) << "just failing setup";
    }
}

TEST_F(TankiSignalTest, BreakoutTradeClosesAtTheCloseEvenBelowTheStop) {
    Quiet(100, 2400);  // closes 2,400..2,450: a tick of 5
    Bar(B, 2410, 2500, 2400, 2480);
    Bar(B + 1, 2490, 2520, 2400, 2515);
    Signal(2, 40, 9);
    CalcTankiSigns(11, 1, nullptr, 1);
    const TSignTradeRec* t = TradeOn(B);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(+t->EntryPrice, 2510);
    EXPECT_FLOAT_EQ(HitOn(B)->StopPrice, 2430);
    EXPECT_EQ(+t->ExitPrice, 2515);
    EXPECT_EQ(t->ExitDate, DateOf(B + 1));
    EXPECT_DOUBLE_EQ(+t->Profit, (2515.0 - 2510.0) / 2510.0 * 100.0);
}

// Signal 1: lows rise from 101 so only the bars set to 100 are new lows.
class TurtleSoupTest : public TankiSignalTest {
protected:
    void SetUp() override {
        TankiSignalTest::SetUp();
        for (int32_t i = 1; i <= 100; ++i) {
            const float low = 101 + 0.01f * static_cast<float>(i), high = 200 - 0.1f * static_cast<float>(i);
            Bar(i, low + 1, high, low, low + 1);
        }
        for (int32_t i : {50, 52, 55}) Bar(i, 105, 110, 100, 105);
        Signal(1, 20);
    }
};

TEST_F(TurtleSoupTest, NeedsTwoNewLowsThreeBarsApartAndALowBelowTheEntry) {
    struct Fill {
        float Low, High;
        bool Filled;
    };
    const Fill fills[] = {{100, 105, false}, {95, 100, false}, {99.9f, 100.1f, true}};
    for (const Fill& f : fills) {
        SCOPED_TRACE(f.Low);
        ClearSimResults();
        Bar(56, f.Low + 0.05f, f.High, f.Low, f.Low + 0.1f);
        CalcTankiSigns(10, 1, nullptr, 1);
        EXPECT_EQ(TradeOn(50), nullptr);  // the first new low only records its bar
        EXPECT_EQ(TradeOn(52), nullptr);  // two bars later: no hit
        const TSignTradeRec* t = TradeOn(55);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(+t->EntryPrice, 100);
        EXPECT_EQ(+t->ExitPrice, f.Filled ? KabukaData->Rec[56].Close : 0.0f);
    }
}

TEST_F(TurtleSoupTest, ANewLowTooSoonMovesTheLastNewLowOn) {
    // Lows at 50, 52 and 54: 54 is four bars after 50 but only two after 52.
    Bar(55, 106, 110, 101.7f, 106);
    Bar(54, 105, 110, 100, 105);
    CalcTankiSigns(10, 1, nullptr, 1);
    EXPECT_EQ(TradeOn(54), nullptr);
    EXPECT_EQ(SignTradeNo, 1);
}

TEST_F(TankiSignalTest, BreakoutCountsOnceTheHighestBarHasLeftTheWindow) {
    // A spike at bar 15 is in the 40-bar window of bar 55 but not of bar 56.
    Bar(15, 1000, 2000, 990, 1000);
    Bar(55, 1020, 1060, 1010, 1055);
    Bar(56, 1020, 1061, 1010, 1055);
    Signal(2, 40, 9);
    CalcTankiSigns(11, 1, nullptr, 1);
    EXPECT_EQ(TradeOn(55), nullptr);
    EXPECT_NE(TradeOn(56), nullptr);
}

TEST_F(TankiSignalTest, SellOnlySignalsAndRulelessSignalsBookNoBuy) {
    // Signal 14 and 18 never judge or place a buy; 20 and 21 compute nothing.
    EXPECT_TRUE(HasTankiRule(14));
    EXPECT_FALSE(HasTankiRule(20));
    EXPECT_FALSE(HasTankiRule(21));
    Bar(B, 1020, 1060, 1010, 1055);  // a buy setup for many rules
    for (int32_t k : {14, 18, 20, 21}) {
        Signal(k, 40, 10);
        CalcTankiSigns(static_cast<uint8_t>(k + TankiSignKindBase), 1, nullptr, 1);
    }
    EXPECT_EQ(TradeOn(B), nullptr);
}

TEST_F(TankiSignalTest, GuardedSignalsDoNothingBelowTheirGuardNotEvenSettle) {
    // A pending buy of signal 5 due at bar 30 is not judged when P1 is above 30.
    Signal(5, 40, 10);
    MainState.MacroRunState.SimWorkA[1] = 30;
    TSignEngineContext ctx;
    ctx.EntryPrice = 1;
    MainState.MacroRunState.SimValueA[1] = 1;
    RunTankiSignal(ctx, 5, 30, 100);
    EXPECT_EQ(SignTradeNo, 1);
    Settings.SignPara1[3 + 5] = 20;
    RunTankiSignal(ctx, 5, 30, 100);
    EXPECT_EQ(SignTradeNo, 2);  // settled at the close of bar 30
}

TEST_F(TankiSignalTest, WindowsBeforeBarZeroAreNoSetupAndThePassGoesOn) {
    // Signal 10 with P1 = 3 reads bar b - 7 below the first bars: those bars fault quietly.
    Settings.RangeStartDno = 1;
    MainState.CalcStartDno = 2;
    Signal(10, 3);
    Bar(B - 1, 950, 960, 850, 860);
    Bar(B, 870, 970, 860, 960);
    CalcTankiSigns(19, 1, nullptr, 1);
    EXPECT_NE(TradeOn(B), nullptr);
}

}  // namespace
