#pragma once
// The series names that chart built-ins accept as arguments: 141 names compared without
// regard to case, whose index (1..141) is their identity, and the copy of a named series
// into an array of 12,001 values.
#include <cstdint>
#include <string>
#include <string_view>

#include "state/sisu_series.h"

class TBaseBiML;

constexpr int32_t MacroSeriesNameCount = 141;
// Entry 0 is empty; entries 1..141 in their fixed order.
extern const char* const MacroSeriesNames[MacroSeriesNameCount + 1];

// Indexes the built-ins branch on.
enum : int32_t {
    msnUserTemp1 = 1,
    msnUserTemp10 = 10,
    msnHLBand2L = 21,
    msnHLBand2H = 22,
    msnOpen = 82,
    msnHigh = 83,
    msnLow = 84,
    msnClose = 85,
    msnDekidaka = 86,
    msnUserSisu1 = 90,
    msnUserSisu5 = 94,
    msnUserSisuA1 = 95,
    msnUserSisuE5 = 119,
    msnDeki = 134,
};

// 1..141, or 0 when the name is not in the table.
int32_t FindMacroSeriesName(std::string_view name);

// The table slot that holds the stored series of a name's index, or -1 when the index
// names no stored series (temporaries, user arrays, prices, keywords, HLBand2L/H).
int32_t MacroSeriesSlot(int32_t index);

// Whether CopyMacroSeries copies a series for the name of this index (the stored series,
// the UserTemp and UserSisu arrays, and HLBand2L/H as zeros).
bool IsCopiedMacroSeries(int32_t index);

// Fills out with the named series and returns true, or leaves it all zeros and returns
// false when the name is no series. UserTemp and UserSisu names read the macro arrays of
// the running interpreter; an element index above 12,000 raises ERangeError.
bool CopyMacroSeries(TBaseBiML* sender, std::string_view name, TSisuSeries& out);

class TVariable;
// Elements from..min(last element, to) of a macro array into the same positions of out
// (a hole reads as 0; the other positions keep their values). Nothing for a variable that
// is no array; an element index above 12,000 raises ERangeError.
void CopyMacroArray(TVariable* var, int64_t from, int64_t to, TSisuSeries& out);
