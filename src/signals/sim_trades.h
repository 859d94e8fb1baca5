#pragma once
// Booking of simulated trades into the trade list (TradeOutGrid): the system-trade marks,
// the simulation macros and the macro trading built-ins open and close trades here; the
// result pass fills the commission, profit, rate and cumulative columns.
#include <cstdint>
#include <string>

// Action kinds of RecordSimTrade.
enum : uint8_t {
    SimNone = 0,
    SimBuy = 1,          // opens a buy
    SimSell = 2,         // opens a sell
    SimCloseAll = 3,     // closes sells, then buys
    SimCloseSells = 4,
    SimCloseBuys = 5,
    SimSellDoten = 6,    // closes buys, opens a sell
    SimBuyDoten = 7,     // closes sells, opens a buy
    SimBuyLossCut = 8,   // closes buys
    SimSellLossCut = 9,  // closes sells
};

// Books one action at bar dno (1..12000) with price and, in chart display (DispMode 8),
// marks it on ChartBox at height markY over the bar. An empty mark text does nothing.
// A new position of a side already open is skipped in chart display unless MashiGyoku
// allows adding to it. Faults end it silently; rows written so far stay.
void RecordSimTrade(int32_t dno, int32_t markY, float price, uint8_t kind, const std::string& markText);

// The (n+1)-th open trade from the bottom of the list (the topmost one when fewer are
// open): 1 a buy, 2 a sell, 0 none or n < 0; price and entryDno of that trade.
uint8_t FindOpenTrade(int32_t n, float& price, int32_t& entryDno);
uint8_t FindOpenTrade(int32_t n);
// Rows whose entry and exit prices are both filled.
int32_t CountClosedTrades();

// Commission of every trade, profit, rate and cumulative profit of every closed trade.
// The cumulative value carries the last cumulative value above the row, so an open trade
// in between does not lose the running total.
void CalcSimTradeResults();

class TTextGrid;
// Columns 1 to 10 of the rows with a side (column 2), trimmed and joined by ",", rows joined
// by CR LF: the trade list, or a copy of it such as the back-test's history.
std::string SimTradeClipboardText();
std::string SimTradeClipboardText(const TTextGrid& grid);

// Column 1's form of bar dno's date: a blank and "YY/MM/DD".
std::string SimTradeDateText(int32_t dno);
