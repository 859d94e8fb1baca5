#pragma once
// The close lines of every contract month of a commodity drawn on one chart.

#include "platform/canvas_types.h"

#include <cstdint>
#include <string>

// The line colour of contract number No (1..12; -1 and -2 are the far contracts): black
// (white on a black chart) for 1, 12 and any number without a colour of its own.
TColor GengetuColor(int32_t No);

// The contract's mark "①".."⑫"; empty outside 1..12.
std::string GengetuMark(int32_t No);
