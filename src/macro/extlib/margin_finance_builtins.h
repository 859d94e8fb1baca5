#pragma once
// The general library's margin balances and financial statements: loading an issue's
// records into the store's shared buffers and reading single values from them.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindMarginFinanceBuiltin(const std::string& name);
