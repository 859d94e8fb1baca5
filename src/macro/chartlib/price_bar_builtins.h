#pragma once
// Built-ins that read the bars of the loaded issue: single fields (NowS .. Dekidaka, Ref),
// sums over the bars up to the current one (SumKabu*, SumDeki*), highs and lows of a window
// before it (Takane*, Yasune*), true range, largest range, the last labelled peak and
// trough (Emax, Emin), the tick size (Yobine) and the bar of a date (DateDno).
#include <string>

#include "macro/macro_func_table.h"

struct TPriceBarBuiltin {
    const char* Name;
    TBuiltinHandler Handler;
};

// Every built-in of the family with its registered name.
const TPriceBarBuiltin* PriceBarBuiltins(size_t& count);
// The handler registered under name, or none.
TBuiltinHandler FindPriceBarBuiltin(const std::string& name);
