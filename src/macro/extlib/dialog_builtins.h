#pragma once
// The general library's dialogs a macro asks through: file and folder choices, a one-line
// input and a message with the macro's own buttons. They go through the replaceable file
// chooser and message handler.
#include <string>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindDialogBuiltin(const std::string& name);
