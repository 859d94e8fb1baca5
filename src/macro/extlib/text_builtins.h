#pragma once
// The general library's text functions: byte types of Shift-JIS texts, case, trimming,
// joining and splitting, hexadecimal, and numbers to texts in the program's own formats.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindTextBuiltin(const std::string& name);
