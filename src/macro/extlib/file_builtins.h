#pragma once
// The general library's folders, paths, files and whole texts. Macros are shared and run
// at every redraw, so files are reached only inside the folders macros may use (see
// ResolveMacroTextFile): elsewhere a file counts as missing and nothing is changed.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindFileBuiltin(const std::string& name);
