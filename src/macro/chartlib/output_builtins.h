#pragma once
// Built-ins that write where the user sees it while a macro runs: the print list (Print),
// the macro editor's debug and status lists (Debugout, StatusOut), the comment line above
// the chart (WriteComment), and the pause of a run the macro editor started (setpause).
// WriteMemo is kept for old macros and does nothing.
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindOutputBuiltin(const std::string& name);
