#pragma once
// Built-ins that compute one statistic of a series over a range of bars: sum, average,
// largest, smallest non-zero, the counts of rises and falls (CalcSum .. CalcSumDn), and the
// rank correlation index of the closes (CalcRCI).
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindRangeStatBuiltin(const std::string& name);
