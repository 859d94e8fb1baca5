#pragma once
// The simulated trade table that the sign engine books into and the result chart and the
// screening read: records 1..1,000 and the number of the record being filled.
#include "state/short_string.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr int32_t SignTradeCapacity = 1000;

#pragma pack(push, 1)
struct TSignTradeRec {
    double Profit;        // percent of the entry price, or a price difference ("金先")
    double EntryPrice;
    double ExitPrice;
    double Cumulative;    // running net result, written by the result chart
    uint8_t Side;         // 1 buy, 2 sell
    int32_t TradeNo;
    ShortString<10> EntryDate;   // bar on which the order executes
    ShortString<10> ExitDate;
    ShortString<10> SignalDate;
    ShortString<10> CheckDate;   // left empty by the engine; the screening compares it
};
#pragma pack(pop)
static_assert(sizeof(TSignTradeRec) == 81 && offsetof(TSignTradeRec, TradeNo) == 33);
static_assert(std::is_trivial_v<TSignTradeRec>);

struct TSignTradeTable {
    TSignTradeRec Rec[SignTradeCapacity + 1];  // element 0 unused
};

extern TSignTradeTable SignTradeTable;
extern int32_t SignTradeNo;

// The trade table zeroed and SignTradeNo 1; the rest of the simulation results stay.
void ClearSignTradeTable();
// Clears the simulation results: the trade table zeroed, SignTradeNo 1, the position stacks
// of MainState.MacroRunState zeroed and, while the macro editor exists, column 1 of its
// analysis table and rows 1 on of its result table emptied.
void ClearSimResults();
