#pragma once
// The general library's array functions: stack and queue operations on the numbered
// elements of an array variable, set operations on element texts, deep copies and element
// types. The arrays are the caller's variables, changed in place.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindArrayBuiltin(const std::string& name);
