#pragma once
// Turns of a per-bar series.
#include "state/sisu_series.h"

#include <cstdint>

// Bar i turns up: s[i] > s[i-1] <= s[i-2], and the value before the run of values equal to
// s[i-1] (going back from i-1) is higher, that run ending above bar 2.
bool IsTurnUp(int32_t i, const TSisuSeries& s);
// The mirror: s[i] < s[i-1] >= s[i-2] and the value before the run is lower.
bool IsTurnDown(int32_t i, const TSisuSeries& s);
