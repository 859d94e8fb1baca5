#pragma once
// Sector names and the sector of an issue (TMeigaraRec.GyoshuCode 1..41).
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstdint>
#include <string>

constexpr int32_t MaxGyoshuCode = 41;

// 0 is "全業種" (every sector), 1..41 the sectors.
extern const TRangeArray<ShortString<10>, 0, MaxGyoshuCode> GyoshuNames;

// Sector 1..41 of the issue with the code in the current list; 0 for code 0, an unknown
// code, an index (market 5) or a sector outside 1..41.
int32_t GetGyoshuCode(int32_t code);
// Sector name of master-list entry index; empty for an index outside 1..8000, an index
// issue (market 5) or a sector outside 1..41.
void GetGyoshuName(int32_t index, std::string& name);
