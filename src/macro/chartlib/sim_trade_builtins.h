#pragma once
// Built-ins through which a simulation or back-test macro trades the loaded issue bar by
// bar in the trade list: opening, closing, reversing and cutting positions (Buy .. SellLossCut),
// the trading switches (BuyAndSell, SellAndBuy), and what it asks of its open positions
// and of the trade record (BuyP .. MarketPos); ClearMacroVar starts a fresh account.
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindSimTradeBuiltin(const std::string& name);
