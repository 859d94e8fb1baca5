#pragma once
// Period texts of the company records ("YYMM": two-digit year and settlement month) and
// the settlement-period roll of the record buffers KigyoRec, Kigyo2Rec and Kigyo3Rec.
#include "data/kigyo_records.h"

#include <cstdint>
#include <string>
#include <string_view>

// A year in two digits with leading zeros ("05"); the year is not wrapped.
std::string KessanYearText(int32_t year);
// The period of the year after the slot's: "00" and the slot's month when its year
// characters are "99", else the year plus one in two digits and the month.
std::string NextYearPeriod(const TKessanSlot& slot);
// The period of the year before: "99" when the year characters are "00".
std::string PrevYearPeriod(const TKessanSlot& slot);
// Moves slots 2..6 of an older chain one place down and puts the slot that leaves the
// newer chain into slot 6; the former slot 1 is lost.
void PushIntoOlderChain(TKessanSlots& older, const TKessanSlot& leaving);
// All 55 bytes of the slot set to zero.
void ClearKessanSlot(TKessanSlot& slot);

// Labels the six slots of a chain that ends in the forecasts: slots 1 to 4 the years
// (year - 4) to (year - 1), slots 5 and 6 the year itself, each followed by monthText.
void LabelRecentPeriods(TKessanSlots& chain, int32_t year, std::string_view monthText);
// Labels the six slots of an older chain with the years (firstYear - 6) to (firstYear - 1).
void LabelOlderPeriods(TKessanSlots& chain, int32_t firstYear, std::string_view monthText);

// Rolls the chain one period on when a fiscal year has closed: kind 1 moves the closed
// periods back (the oldest into Kigyo2Rec and Kigyo3Rec while those files are open) and
// makes the former forecast 1 the latest closed period of both bases; kind 4 also
// relabels the two parent forecasts to the following year, clearing them first when flag
// is "Y". Any other kind changes nothing. No file is written.
void ShiftKessanPeriods(int32_t kind, std::string_view flag);
