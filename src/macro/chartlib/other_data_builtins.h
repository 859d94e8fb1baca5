#pragma once
// Built-ins that read data beside the shown chart into a macro array of six-element rows:
// the bars of another issue or of another bar period (ReadKabuData) and the fields of a
// comma-separated text file (ReadTextData).
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindOtherDataBuiltin(const std::string& name);
