#pragma once
// Built-ins that describe where a macro runs: the data kind, bar period and chart kind, the
// overlay and trading-sign system that are on, the kind of run (MacroMode), the bar ranges of
// the run and of the chart, the candle width and price scale; SetChartMemori sets the user
// chart's price scale, GetPara/SetPara read and set the running user indicator's parameters.
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindChartStateBuiltin(const std::string& name);
