/*
 * Checks the step table that turns a price into a share count, at both sides of each bound and at
 * extreme prices.
 */
#include "state/kaso_trade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each bound takes its own count; the next yen above it falls to the next row.
TEST(KasoTradeSharesTest, BoundsAndTheStepAboveEach) {
    struct Case {
        float Bound;
        int32_t AtBound;
        int32_t Above;
    };
    const Case cases[] = {
        {100, 1000, 5000}, {200, 5000, 2000}, {500, 2000, 1000},  {1000, 1000, 500},
        {2000, 500, 200},  {5000, 200, 100},  {10000, 100, 50},   {20000, 50, 20},
        {50000, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bound);
        EXPECT_EQ(KasoTradeShares(c.Bound), c.AtBound);
        // The nearest float above the bound must already use the next row: 100 gives 1000 shares,
        // the value just over it 5000.
        EXPECT_EQ(KasoTradeShares(std::nextafter(c.Bound, 1e9f)), c.Above);
        EXPECT_EQ(KasoTradeShares(c.Bound + 1), c.Above);
    }
}

TEST(KasoTradeSharesTest, NoPriceAndHugePrices) {
    EXPECT_EQ(KasoTradeShares(0), 1000);
    EXPECT_EQ(KasoTradeShares(-5), 1000);
    EXPECT_EQ(KasoTradeShares(1), 1000);
    // This price is beyond the 32-bit integer range, so it must be compared without narrowing.
    EXPECT_EQ(KasoTradeShares(3.0e9f), 10);
}

}  // namespace
