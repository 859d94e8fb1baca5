#pragma once
// The virtual trade ("仮想トレード"): its state and its 99 trade records, one block kept for
// the whole run and stored in "Kaso.ini" (core/kaso_ini.h).
//
// The chart and the virtual-trade commands name the same data differently; these are the
// one set of names:
//   KasoTradeTable            -> KasoTradeState.Trades
//   KasoTradeNo, KasoNowNo    -> KasoTradeState.NowDno
//   KasoNowCode               -> KasoTradeState.NowCode
//   KasoTesuryo               -> KasoTradeState.Tesuryo
//   TKasoTradeRec.BuyOrder    -> TKasoTradeRec.BuyKind
//   TKasoTradeRec.SellOrder   -> TKasoTradeRec.SellKind
//   TKasoTradeRec.InUse       -> TKasoTradeRec.Code
//   TKasoTradeRec.DataNo      -> TKasoTradeRec.EndDno
//   TKasoTradeRec.Kabusu      -> TKasoTradeRec.Shares
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstdint>
#include <type_traits>

// One virtual trade.
struct TKasoTradeRec {
    int32_t BuyKind;           // 0 no buy yet; 1 (or 4) the buy opened the trade; 2 it closed a short
    ShortString<10> BuyDate;   // date of the bar of the buy
    ShortString<10> SellDate;  // date of the bar of the sell
    int32_t BuyPrice;          // whole yen; 0 = no buy yet
    int32_t SellKind;          // 0 no sell yet; 1 (or 4) the sell opened the trade; 2 it closed a long
    int32_t SellPrice;         // whole yen; 0 = no sell yet
    int32_t Code;              // issue code; 0 = record not in use
    int32_t StartDno;          // first bar of the shown range
    int32_t EndDno;            // last bar shown, at whose opening price a trade is made
    int32_t AshiCode;          // 1 daily, 2 weekly
    int32_t Shares;            // shares traded
};

constexpr int KasoTradeRecordCount = 99;

struct TKasoTradeState {
    uint8_t Written;   // 1 once the file was written
    int32_t NowCode;   // issue code of the current virtual trade
    int32_t Tesuryo;   // commission per trade in yen
    int32_t NowDno;    // record of the trade under way, from 1; 100 once all are used
    TRangeArray<TKasoTradeRec, 1, KasoTradeRecordCount> Trades;
};
static_assert(std::is_trivial_v<TKasoTradeState>, "cleared as bytes");

extern TKasoTradeState KasoTradeState;

// Shares of one virtual trade at this price: the count of the first bound the price does not
// exceed, 10 above the last bound.
int32_t KasoTradeShares(float price);
