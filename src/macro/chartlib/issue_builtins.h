#pragma once
// Built-ins that tell a macro which issue it works on and what the issue list, the company
// records and the rights-off records know of it or of any issue given by code: code and
// names, the commodity contract month, whether a code is listed, market and its name,
// sector, trading unit, index membership and the split factor at a bar.
#include <cstdint>
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindIssueBuiltin(const std::string& name);

// The list index of the issue with that code (written as text the way the code lookups of
// the macros write it); 0 when the list has none.
int32_t MacroIssueOfCode(int64_t code);
