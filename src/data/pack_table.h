#pragma once
// The pack list of the current data kind and the per-file facts of the last pack load.
//
// Positions j = 0..100 describe the files read by the last load (position 0 is the file
// just before the selected range); list entries k = 1..100 describe the pack list text;
// DaySlots is indexed by the pack file's own number. Every array is checked: an index
// outside 0..100 raises ERangeError.
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstdint>
#include <type_traits>

template <typename T>
using TPackTableArray = TRangeArray<T, 0, 100>;

struct TPackTable {
    TPackTableArray<int32_t> BlockPos;              // file offset of the block; 0 = not in the file
    TPackTableArray<ShortString<255>> FileNames;    // path of the file read at the position
    TPackTableArray<int32_t> BarsOfFile;            // bars taken from the file
    int32_t Count;                                  // entries of the pack list
    TPackTableArray<ShortString<6>> FirstDate;      // first used date of the file, YYMMDD
    TPackTableArray<ShortString<6>> LastDate;       // last used date of the file, YYMMDD
    TPackTableArray<ShortString<5>> PackNames;      // list entry: its name, or a range's first name
    TPackTableArray<int32_t> FilesPerRange;         // list entry: number of files it names
    TPackTableArray<ShortString<7>> ListEntries;    // list entry as written ("Q12-Q24")
    TPackTableArray<int32_t> DaySlots;              // day slots of pack file number k; 0 = missing
    TPackTableArray<int32_t> MarketBytes;           // market byte of the issue in the file
    // The last load kept one daily bar per day slot (mode 0, daily bars), so its bars can
    // be written back over the files' date tables.
    bool BarsPerDaySlot;
};

static_assert(std::is_trivial_v<TPackTable>);

// Lives for the whole run; starts zeroed.
extern TPackTable* PackTable;
