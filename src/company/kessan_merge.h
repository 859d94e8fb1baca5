#pragma once
// Merging one line of an earnings file into the company record buffers of an issue
// (KigyoRec, Kigyo2Rec, Kigyo3Rec, read by the caller and written back by it).
#include "data/kigyo_records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One split earnings line. Fields are counted by position from 1 (at most 50); the field
// that carries a format code (2 period, 3 kind, 4 sales ... 11 source) is found through
// FieldOfCode, which the earnings format of the import supplies; without one the default
// order "1,2,3,4,5,6,7,8,9,10,11" holds (code c is field c).
struct TKessanFields {
    std::array<std::string, 51> Fields{};
    std::function<int32_t(int32_t code)> FieldOfCode;

    // F(code): the field of a format code; empty when it lies outside 1..50.
    std::string_view F(int32_t code) const;
    // The twelfth field by position, "修正" on a revision line.
    bool IsRevision() const;
};

// TextToInt of a field that a 16-bit value takes; outside -32768..32767 a range error.
int16_t Int16Field(std::string_view text);
// The full year of a period text: its first two characters after trimming, plus 2000
// below 51, else plus 1900.
int32_t KessanYear(std::string_view period);
// True when date text b ("YYMMDD") is earlier than a. Years up to 54 are 20xx; an empty
// part reads as 0.
bool DateTextBefore(std::string_view a, std::string_view b);

// Fills one slot from the line. Empty sales, ordinary and net profit, EPS, period, kind
// and date fields keep what the slot holds; operating profit, dividend and source are
// always set. A source number outside 16 bits raises a range error.
void FillKessanSlot(TKessanSlot& slot, const TKessanFields& fields);
// Fills parent slot slotNo from a revision line. When the stored and the new sales and
// ordinary profit are all non-zero and both figures changed, the slot is dated today
// (today as "yy/MM/dd"); otherwise with the line's date.
void ReviseForecastSlot(int32_t slotNo, std::string_view today, const TKessanFields& fields);
// Merges the line into the buffers of issue index: labels the periods of an empty record,
// rolls the chain when a later closed parent year arrives, fills the slot of the line's
// year and renews the forecasts the line has made stale. Lines of kinds 2 and 3 only
// label periods; a period field of other than four or six characters changes nothing.
void MergeKessanLine(int32_t index, const TKessanFields& fields);
