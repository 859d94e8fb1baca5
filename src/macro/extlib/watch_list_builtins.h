#pragma once
// The general library's watch-list functions: test and change the membership of issues in
// watch lists A to J in memory; RefreshChumoku brings the menus and captions up to date.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindWatchListBuiltin(const std::string& name);
