/*
 * Holds the shared virtual-trade state and picks a trade's share count from a price table.
 */
#include "state/kaso_trade.h"

TKasoTradeState KasoTradeState;

namespace {

struct TSharesBound {
    float MaxPrice;
    int32_t Shares;
};

// Keep the bounds ascending, as the first match wins: 500 gives 2000 shares, 501 gives 1000.
constexpr TSharesBound SharesBounds[] = {
    {100, 1000},  {200, 5000},  {500, 2000}, {1000, 1000},  {2000, 500},
    {5000, 200},  {10000, 100}, {20000, 50}, {50000, 20},
};
constexpr int32_t SharesAboveBounds = 10;

}  // namespace

int32_t KasoTradeShares(float price) {
    for (const TSharesBound& b : SharesBounds)
        if (price <= b.MaxPrice) return b.Shares;
    return SharesAboveBounds;
}
