#pragma once
// The market indicators of the last 30 trading days (SihyoTable), set field by field by
// the day imports and kept in Sihyo.txt in the data folder.
#include "state/short_string.h"

#include <cstdint>
#include <string_view>

constexpr int32_t SihyoRowCount = 30;

#pragma pack(push, 1)
// One trading day. The counts and values are named by their byte position in the row:
// N7 is Counts[0], N11 Counts[1] ... N63 Counts[14]; V67 is Values[0] ... V87 Values[5].
struct TSihyoRow {
    ShortString<6> Date;  // yymmdd; empty = unused row
    int32_t Counts[15];
    float Values[6];
    float Sector[42];     // by sector number of GyoshuNames
};
#pragma pack(pop)
static_assert(sizeof(TSihyoRow) == 259);

// Rows in ascending date order from row 0; unused rows follow the used ones.
extern TSihyoRow SihyoTable[SihyoRowCount];

// Finds or makes the row of date (yymmdd) and sets the field of kind from valueText:
//   4 Sector[0]; 6 N11; 7 N7; 8 V83; 9 N15; 10 V87; 11..13 V67, V71, V75;
//   15..20 N19 .. N39; 21, 22 N51, N55; 23 V79; 24, 25 N59, N63; 26, 27 N43, N47;
//   28 Sector[n] from "n,value" (n 1..41).
// Other kinds only find or make the row. A new date between rows moves the later rows down;
// with all 30 rows in use the oldest row goes out to make room, and a date earlier than
// every row is not taken. A text that is not a yymmdd date changes nothing.
void UpdateSihyoRow(std::string_view date, int32_t kind, std::string_view valueText);

// Writes the 30 rows to Sihyo.txt in Settings.DataDir (66 fields a line); false when the
// file cannot be written.
bool SaveSihyoTable();
// Clears the table and reads back at most 30 lines of Sihyo.txt when it exists.
void LoadSihyoTable();
