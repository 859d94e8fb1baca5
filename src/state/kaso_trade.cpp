#include "state/kaso_trade.h"

TKasoTradeState KasoTradeState;
