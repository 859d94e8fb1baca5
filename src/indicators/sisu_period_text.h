#pragma once
// Titles of the indicator panes: the kind's name followed by its calculation periods.
#include <cstdint>
#include <string>

// "(" + a + "/" + b + "/" + c + ")".
std::string FormatThreePeriods(int32_t a, int32_t b, int32_t c);

// The pane title of indicator kind 1..31 from SisuPeriodTable; empty for the user
// indicators (they title themselves), for other kinds and after any fault.
std::string SisuPeriodText(int32_t kind);
