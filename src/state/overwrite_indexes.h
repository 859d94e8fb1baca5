#pragma once
// The issues of the two text-issue overlays of the chart (0 for none), read by the menu
// captions; the spread-chart toggle clears them.
#include <cstdint>

extern int32_t OverwriteIndex1;
extern int32_t OverwriteIndex2;
