#pragma once
// The indicator series table: 97 per-bar series of 12,001 Singles (slots 0..96), indexed by
// bar like KabukaData (index 0 holds no bar; 0 means "no value at this bar"). Screening,
// macros, signals and the data box read what the indicator entries write here.
//
// The table is one block allocated zeroed once (AllocateSisuSeries, at start-up) and freed
// at shutdown. Named slots are pointers into it, null while it is not allocated:
//
//     (*SumSisuSeries)[i]                 checked: an index outside 0..12000 raises ERangeError
//     SumSisuSeries->Value[i]             unchecked, for loops whose range is already checked
//     UserSisuData[UserSisuSlot(k, s)]    series s (1..5) of user indicator k (1..5)
//     SisuSeriesTable->Slot[n]            any slot by number
#include "platform/faults.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

constexpr int32_t SisuSeriesLast = 12000;  // highest bar index of a series
constexpr int32_t SisuSeriesSlotCount = 97;

// One per-bar series (48,004 bytes).
struct TSisuSeries {
    float Value[SisuSeriesLast + 1];

    float& operator[](int64_t i) { return Value[CheckedIndex(i, 0, SisuSeriesLast)]; }
    float operator[](int64_t i) const { return Value[CheckedIndex(i, 0, SisuSeriesLast)]; }
    // All 12,001 values to 0.
    void Clear() { std::memset(Value, 0, sizeof Value); }
};
static_assert(sizeof(TSisuSeries) == 48004 && std::is_trivial_v<TSisuSeries>);

struct TSisuSeriesTable {
    TSisuSeries Slot[SisuSeriesSlotCount];
};

// Slot numbers of the named series.
constexpr int32_t UserSisuDataSlot = 0;  // 0..24: five series of each of the five user indicators
constexpr int32_t UserSisuDataCount = 25;
constexpr int32_t SumSisuSeriesSlot = 32;  // accumulator of the composite sign
constexpr int32_t KabukaIdoSeriesSlot1 = 44;  // price moving averages 1..6: slots 44..49
constexpr int32_t PvRatioSeriesSlot1 = 52;    // P/V ratio 1..3: slots 52..54
constexpr int32_t DekidakaIdoSeriesSlot1 = 61;  // volume moving averages 1..3: slots 61..63
constexpr int32_t StcSeriesSlot1 = 71;          // stochastics 1..3: slots 71..73
constexpr int32_t MacdSeriesSlot = 91;

// Slot of series s (1..5) of user indicator k (1..5) within UserSisuData.
constexpr int32_t UserSisuSlot(int32_t k, int32_t s) { return 5 * (k - 1) + (s - 1); }

extern TSisuSeriesTable* SisuSeriesTable;

// Named slots (null while the table is not allocated).
extern TSisuSeries* UserSisuData;  // 25 consecutive series, slots 0..24
extern TSisuSeries* SumSisuSeries;
extern TSisuSeries* KabukaIdoSeries1;
extern TSisuSeries* KabukaIdoSeries2;
extern TSisuSeries* KabukaIdoSeries3;
extern TSisuSeries* KabukaIdoSeries4;
extern TSisuSeries* KabukaIdoSeries5;
extern TSisuSeries* KabukaIdoSeries6;
extern TSisuSeries* PvRatioSeries1;
extern TSisuSeries* PvRatioSeries2;
extern TSisuSeries* PvRatioSeries3;
extern TSisuSeries* DekidakaIdoSeries1;
extern TSisuSeries* DekidakaIdoSeries2;
extern TSisuSeries* DekidakaIdoSeries3;
extern TSisuSeries* StcSeries1;
extern TSisuSeries* StcSeries2;
extern TSisuSeries* StcSeries3;
extern TSisuSeries* MacdSeries;

// Slot n (0..96) of the allocated table; another n raises ERangeError.
TSisuSeries& SisuSeriesSlot(int32_t n);

// Allocates the table zeroed when it is not allocated yet (a second call keeps it) and
// points the named slots into it.
void AllocateSisuSeries();
// Releases the table and sets every named pointer to null.
void FreeSisuSeries();
