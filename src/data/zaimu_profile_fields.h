#pragma once
// The company-profile fields of a Zaimu.Dat record (TZaimuRec), read at their offsets in
// the record's bytes: the feature text, the employee counts, the average age and the
// average annual salary.
#include "data/kigyo_records.h"

#include <cstdint>
#include <string>

// The feature text (a short text of capacity 120 at offset 150), its length byte clamped.
std::string ZaimuTokushoku(const TZaimuRec& rec);
int32_t ZaimuJugyoinTandoku(const TZaimuRec& rec);  // employees, parent only (offset 399)
int32_t ZaimuJugyoinRenketu(const TZaimuRec& rec);  // employees, consolidated (403)
int32_t ZaimuHeikinNenrei(const TZaimuRec& rec);    // average age (407)
int32_t ZaimuHeikinNenshu(const TZaimuRec& rec);    // average annual salary, yen (411)
