#pragma once
// RITC.CFG: display names of commodity contract months, one fixed-column entry a line
// (columns counted in bytes): first name 1-20, second name 21-40, first code 41-43, second
// code 45-47, third name 53-72, with a number in its columns 70-71. Lines that are empty
// or begin with ";" take no entry; at most 50 entries are read.
#include "state/short_string.h"

#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TRitcRec {
    ShortString<30> Name1;  // the first name, or the second when the first is blank
    ShortString<30> Name3;
    ShortString<30> Name2;
    ShortString<10> Code1;
    ShortString<10> Code2;
    int32_t Num;
};
#pragma pack(pop)

constexpr int32_t RitcTableSize = 50;
extern TRitcRec RitcTable[RitcTableSize];

// Reads fileName of the program folder into RitcTable (cleared first). False when the
// file cannot be opened; a read error after that is an input/output fault, with the
// entries read so far kept.
bool ReadRitcCfg(const std::string& fileName);

// Name1 of the first entry whose first code is code; empty when none is.
std::string RitcCodeToName(int32_t code);
