#pragma once
// The series of the loaded issue and the fixed work blocks around it.
//
// Every block is a fixed-size struct reached through one global pointer, allocated zeroed
// once by AllocatePriceBlocks() at start-up and released by FreePriceBlocks(). Elements are
// indexed as the program numbers them, through the array member of the block:
//
//     KabukaData->Rec[i]          bars 0..12000 (bar 0 never holds a bar)
//     ChukiKabukaData->Rec[i]     0..1600
//     TankiKabukaData->Rec[i]     0..400
//     AshiDotTable->Dot[i]        0..12000
//     DateYear->Slot[i]           0..12000 (likewise DateMonth, DateDay)
//     WorkIndexTable->Entry[k]    1..16000 (Entry[0] is spare and stays 0)
//
// The blocks are trivial types: clear one whole with ClearBlock(*KabukaData) and copy one
// whole with plain assignment or memcpy (take large copies on the heap, not the stack).
//
// TKabukaRec is packed, so its price fields are unaligned: read and assign them directly,
// but copy one to a local before passing it on by reference.
#include "state/short_string.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Fixed capacities of the data model.
constexpr int32_t MaxBarCount = 12000;      // bars 1..12000 of one series
constexpr int32_t MaxMeigaraCount = 8000;   // issues 1..8000 of the master list
constexpr int32_t MaxDaySlotCount = 12000;  // day slots of one pack file
constexpr int32_t MaxPackFileCount = 100;   // pack list entries 0..100 of one load

#pragma pack(push, 1)

// One bar.
struct TKabukaRec {
    ShortString<13> Date;      // "YYMMDD"; empty = a hole with no date
    uint8_t Mark;              // set by the text loader, 0 from packs
    float Open;
    float High;
    float Low;
    float Close;
    float Dekidaka;            // volume
    ShortString<8> KenriDate;  // "YYMMDD" of a rights-off record at this bar; empty = none
};

// A bar array: five leading bytes that carry no bars, then records 0..Last. The first four
// hold the zero mark of the series block (see BarsZeroFrom), the fifth stays zero.
template <int Last>
struct TKabukaBlock {
    uint8_t ZeroMark[4];
    uint8_t Spare;
    TKabukaRec Rec[Last + 1];
};

#pragma pack(pop)

using TKabukaDataBlock = TKabukaBlock<MaxBarCount>;
using TChukiKabukaBlock = TKabukaBlock<1600>;
using TTankiKabukaBlock = TKabukaBlock<400>;

// Candle width in dots per bar.
struct TAshiDotTable {
    uint8_t Dot[MaxBarCount + 1];
};

// Day-slot dates of the last pack load: one of year (last two digits), month, day.
struct TDateSlotTable {
    float Slot[MaxBarCount + 1];
};

// Scratch table of the pack, company and margin tools; users clear it before and after.
struct TWorkIndexTable {
    int32_t Entry[16000 + 1];
};

static_assert(sizeof(TKabukaRec) == 44);
static_assert(offsetof(TKabukaRec, Date) == 0);
static_assert(offsetof(TKabukaRec, Mark) == 14);
static_assert(offsetof(TKabukaRec, Open) == 15);
static_assert(offsetof(TKabukaRec, High) == 19);
static_assert(offsetof(TKabukaRec, Low) == 23);
static_assert(offsetof(TKabukaRec, Close) == 27);
static_assert(offsetof(TKabukaRec, Dekidaka) == 31);
static_assert(offsetof(TKabukaRec, KenriDate) == 35);
static_assert(sizeof(TKabukaDataBlock) == 528049 && offsetof(TKabukaDataBlock, Rec) == 5 &&
              offsetof(TKabukaDataBlock, Spare) == 4);
static_assert(sizeof(TChukiKabukaBlock) == 70449);
static_assert(sizeof(TTankiKabukaBlock) == 17649);
static_assert(sizeof(TAshiDotTable) == 12001);
static_assert(std::is_trivial_v<TKabukaDataBlock> && std::is_trivial_v<TWorkIndexTable>);

// True when the bar has no open: its open is 0 of either sign, as `Open == 0.0f` says. The
// bits are tested instead, one load and one compare, for the loops that look at every bar.
inline bool HasNoOpen(const TKabukaRec& bar) {
    uint32_t bits;
    std::memcpy(&bits, &bar.Open, sizeof bits);
    return (bits << 1) == 0;
}

extern TKabukaDataBlock* KabukaData;
extern TChukiKabukaBlock* ChukiKabukaData;
extern TTankiKabukaBlock* TankiKabukaData;
extern TAshiDotTable* AshiDotTable;
extern TWorkIndexTable* WorkIndexTable;
extern TDateSlotTable* DateYear;
extern TDateSlotTable* DateMonth;
extern TDateSlotTable* DateDay;

extern int32_t KabukaCount;   // bars loaded in KabukaData; 0 = none
extern int32_t NowMeigaraNo;  // master-list index of the loaded issue; 0 = none

// Allocates every block that is not allocated yet, zeroed; a second call changes nothing.
void AllocatePriceBlocks();
// Releases the blocks, sets their pointers to null and clears KabukaCount and NowMeigaraNo.
void FreePriceBlocks();

// The first bar from which every bar of the block is known to be all zero bytes, or 0 when
// that is not known. The pack load sets it behind the last bar it wrote and clears only the
// bars between there and the old mark, so loads after shorter ones clear nothing. The mark
// travels with whole copies of the block; a block cleared whole or freshly allocated has
// none. A writer that puts bars into the block past its mark calls NoteBarsWritten.
inline int32_t BarsZeroFrom(const TKabukaDataBlock& block) {
    int32_t first;
    std::memcpy(&first, block.ZeroMark, sizeof first);
    return first >= 1 && first <= MaxBarCount + 1 ? first : 0;
}

inline void SetBarsZeroFrom(TKabukaDataBlock& block, int32_t first) {
    std::memcpy(block.ZeroMark, &first, sizeof first);
}

// Keeps the mark true after bars 0..lastBar were written.
inline void NoteBarsWritten(TKabukaDataBlock& block, int32_t lastBar) {
    const int32_t first = BarsZeroFrom(block);
    if (first != 0 && lastBar >= first) SetBarsZeroFrom(block, (lastBar < MaxBarCount ? lastBar : MaxBarCount) + 1);
}

// Zeroes bars lastBar+1.. of the block up to where its mark says they are zero already, and
// marks them zero.
void ClearBarsBehind(TKabukaDataBlock& block, int32_t lastBar);

// Zeroes a whole block.
template <typename TBlock>
void ClearBlock(TBlock& block) {
    static_assert(std::is_trivial_v<TBlock>);
    std::memset(&block, 0, sizeof block);
}
