#pragma once
// The margin-balance record of each bar of the shown issue: entry 1..100 of the margin
// file's dates that the margin panel found for bar i, 0 where it found none.
#include <cstdint>

constexpr int32_t SinyoEntryIndexLast = 12000;
extern int32_t SinyoEntryIndex[SinyoEntryIndexLast + 1];
