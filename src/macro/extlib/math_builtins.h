#pragma once
// The general library's arithmetic: elementary functions, sums and extremes over any
// number of arguments, random numbers and the Fibonacci series. Computed in extended
// precision and stored as double.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindMathBuiltin(const std::string& name);
