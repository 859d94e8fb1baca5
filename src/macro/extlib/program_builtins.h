#pragma once
// The general library's waiting: sleep keeps the windows responsive and ends at once when
// the run is asked to stop.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindProgramBuiltin(const std::string& name);
