#include "signals/own_signs.h"

#include "sign_fixture.h"

#include <cmath>

namespace {

class OwnSignsTest : public SignFixture {
protected:
    void SetUp() override {
        SignFixture::SetUp();
        AllocateTankiSignWork();
        Work().Channel[0].Clear();
        Work().Channel[1].Clear();
    }
    static TTankiSignWork& Work() { return *TankiSignWork; }
    // Both channel series level at v over the bars.
    static void Level(float v) {
        for (int32_t i = 1; i <= KabukaCount; ++i) Work().Channel[0][i] = Work().Channel[1][i] = v;
    }
    // Three values of a series ending at bar b: a turn up (lo < hi) or down.
    static void Turn(TSisuSeries& s, int32_t b, float a, float m, float c) {
        s[b - 2] = a;
        s[b - 1] = m;
        s[b] = c;
    }
};

TEST_F(OwnSignsTest, Setups) {
    // Lows 100..103 before bar 10; bar 10 opens and closes in the top quarter below them.
    for (int32_t k = 6; k <= 9; ++k) Bar(k, 105, 110, 100 + (k - 6), 105);
    Bar(10, 108, 110, 99, 109);
    EXPECT_TRUE(IsIguanaBuy(10, 4));
    // An open below the four-bar low and a close above the open, with no new low.
    Bar(10, 99, 104, 101, 103);
    EXPECT_TRUE(IsIguanaBuy(10, 4));
    Bar(10, 105, 106, 104, 105);
    EXPECT_FALSE(IsIguanaBuy(10, 4));

    for (int32_t k = 6; k <= 9; ++k) Bar(k, 105, 106 + (k == 8 ? 4 : 0), 100, 105);
    Bar(10, 109, 112, 105, 108);
    EXPECT_TRUE(IsReverseBandSell(10, 4));
    Bar(10, 109, 110, 105, 108);
    EXPECT_FALSE(IsReverseBandSell(10, 4));

    // The buy looks at the bar before: its low under the band of the bars before it.
    for (int32_t k = 4; k <= 8; ++k) Bar(k, 105, 110, 100, 105);
    Bar(9, 100, 101, 98, 99);
    Bar(10, 100, 104, 99, 103);
    EXPECT_TRUE(IsReverseBandBuy(10, 4));
}

TEST_F(OwnSignsTest, WaitByBarPeriod) {
    Work().quelbasignd1 = 5;
    Work().quelbasignd2 = 7;
    Work().quelbasignw1 = 18;
    Work().quelbasignw2 = 9;
    const struct {
        uint8_t Ashi;
        int32_t Bars;
    } cases[] = {{0, 7}, {1, 18}, {2, 0}, {3, 0}};
    for (const auto& c : cases) {
        Settings.AshiKind = c.Ashi;
        EXPECT_EQ(c.Bars, GetOwnSignMinBars()) << int(c.Ashi);
    }
}

// F1 buys at the next open on a turn up of the channel's highs and closes the long at the
// next open on a turn down of its lows.
TEST_F(OwnSignsTest, F1TradesAtTheNextOpen) {
    Settings.AshiKind = 1;
    Work().quelbasignw1 = 18;
    Work().quelbasignw2 = 9;
    Level(20);
    Turn(Work().Channel[0], 15, 20, 5, 20);  // too early: within the 18 bars of the wait
    Turn(Work().Channel[0], 30, 20, 5, 20);
    Turn(Work().Channel[1], 40, 20, 30, 20);
    CalcTankiSigns(0, 1, nullptr, 1);
    EXPECT_EQ(nullptr, TradeOn(15));
    const TSignTradeRec* t = TradeOn(30);
    ASSERT_NE(nullptr, t);
    const float entry = t->EntryPrice, exit = t->ExitPrice;
    EXPECT_FLOAT_EQ(KabukaData->Rec[31].Open, entry);
    EXPECT_FLOAT_EQ(KabukaData->Rec[41].Open, exit);
    EXPECT_EQ(DateOf(41), t->ExitDate.Str());

    // On daily bars F1 books nothing; F9 runs the same rule with the daily pair.
    Settings.AshiKind = 0;
    Work().quelbasignd1 = 5;
    ClearSimResults();
    CalcTankiSigns(0, 1, nullptr, 1);
    EXPECT_EQ(nullptr, TradeOn(30));
    CalcTankiSigns(4, 1, nullptr, 1);
    EXPECT_NE(nullptr, TradeOn(15));  // past the daily wait of 5 bars
}

// Nothing is booked or closed on a bar whose next bar is not a real one.
TEST_F(OwnSignsTest, F1WaitsForARealNextBar) {
    Settings.AshiKind = 1;
    const struct {
        int32_t Yoso, Bar;
        bool Booked;
    } cases[] = {{0, 100, false}, {0, 99, true}, {5, 95, false}, {5, 94, true}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Settings.AshiKind = 1;
        MainState.YosoDays = c.Yoso;
        Level(20);
        Turn(Work().Channel[0], c.Bar, 20, 5, 20);
        CalcTankiSigns(0, 1, nullptr, 1);
        EXPECT_EQ(c.Booked, TradeOn(c.Bar) != nullptr) << c.Yoso << " " << c.Bar;
    }
}

// An F3 buy stop one tick over the bar's high fills only on a higher high; a filled long is
// closed at the following open.
TEST_F(OwnSignsTest, F3BuyStopFillsOnlyAboveItsPrice) {
    for (float nextHigh : {1000.0f, 1001.0f}) {
        TearDown();
        SetUp();
        Bar(50, 998, 999, 990, 998.5f);
        Bar(51, 995, nextHigh, 994, 996);
        CalcTankiSigns(2, 1, nullptr, 1);
        const TSignTradeRec* t = TradeOn(50);
        ASSERT_NE(nullptr, t) << nextHigh;
        const float entry = t->EntryPrice, exit = t->ExitPrice;
        EXPECT_FLOAT_EQ(1000.0f, entry);
        EXPECT_FLOAT_EQ(nextHigh > 1000.0f ? KabukaData->Rec[52].Open : 0.0f, exit) << nextHigh;
    }
}

// F2 trades only in the trend mode of the cycle measurement, at the next open, and never
// on the first five bars.
TEST_F(OwnSignsTest, F2BooksAtTheNextOpenInTrendMode) {
    Quiet(400, 1000.0f);
    for (int32_t i = 1; i <= 400; ++i) {
        const float c = 1000.0f + 3.0f * static_cast<float>(i) + 40.0f * std::sin(i / 9.0f);
        Bar(i, c - 1, c + 5, c - 5, c);
    }
    CalcTankiSigns(1, 1, nullptr, 1);
    int booked = 0;
    for (int32_t n = 1; n <= SignTradeCapacity; ++n) {
        const TSignTradeRec& t = SignTradeTable.Rec[n];
        if (t.TradeNo == 0) continue;
        int32_t bar = 0;
        for (int32_t i = 1; i <= 400 && bar == 0; ++i)
            if (DateOf(i) == t.SignalDate.Str()) bar = i;
        ASSERT_GT(bar, 5);
        const float entry = t.EntryPrice;
        EXPECT_FLOAT_EQ(KabukaData->Rec[bar + 1].Open, entry) << bar;
        ++booked;
    }
    EXPECT_GT(booked, 0);
}

}  // namespace
