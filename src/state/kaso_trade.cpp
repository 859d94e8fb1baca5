#include "state/kaso_trade.h"

TRangeArray<TKasoTradeRec, 1, KasoTradeCapacity> KasoTradeTable = {};
int32_t KasoTradeNo = 0;
