#pragma once
// Virtual trading: the table of recorded trades (records 1..99) and the number of the
// current one. The virtual-trade commands write it; the chart reads the latest record's
// range.
#include "core/short_string.h"
#include "core/settings_record.h"

#include <cstdint>

struct TKasoTradeRec {
    int32_t BuyOrder;  // 1 and 4: this leg opened the trade, 2: it closed it
    ShortString<10> BuyDate;
    ShortString<10> SellDate;
    int32_t BuyPrice;  // whole yen, 0 = not yet
    int32_t SellOrder;
    int32_t SellPrice;
    int32_t InUse;     // code of the traded issue
    int32_t StartDno;  // first bar shown for the record
    int32_t DataNo;    // bar of the record's last step
    int32_t Reserved;
    int32_t Shares;
};

constexpr int32_t KasoTradeCapacity = 99;

extern TRangeArray<TKasoTradeRec, 1, KasoTradeCapacity> KasoTradeTable;
extern int32_t KasoTradeNo;  // current record, 0 = none
