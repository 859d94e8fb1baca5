#pragma once
// The general library's matrix functions: product, inverse and determinant of arrays of
// rows, each row an array of numbers.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindMatrixBuiltin(const std::string& name);
