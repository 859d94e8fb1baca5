#pragma once
// A family of chart built-ins: its names with their handlers, looked up by the registration.
#include <cstddef>
#include <string>

#include "macro/macro_func_table.h"

struct TChartBuiltin {
    const char* Name;
    TBuiltinHandler Handler;
};

// The handler of name in the family, or none.
template <size_t N>
TBuiltinHandler FindChartBuiltin(const TChartBuiltin (&family)[N], const std::string& name) {
    for (const TChartBuiltin& entry : family)
        if (name == entry.Name) return entry.Handler;
    return nullptr;
}
