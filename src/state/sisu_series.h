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
constexpr int32_t RiskSeries1Slot = 94;      // the risk bands' series 1..3: slots 94..96
constexpr int32_t ChugensenSeriesSlot = 35;

// Slots of the other named series (one constant per series).
constexpr int32_t RsiSeries1Slot = 67;
constexpr int32_t RsiSeries2Slot = 68;
constexpr int32_t RsiSeries3Slot = 69;
constexpr int32_t RciSeries1Slot = 64;
constexpr int32_t RciSeries2Slot = 65;
constexpr int32_t RciSeries3Slot = 66;
constexpr int32_t KairiSeries1Slot = 76;
constexpr int32_t KairiSeries2Slot = 77;
constexpr int32_t KairiSeries3Slot = 78;
constexpr int32_t IdoRateSeries1Slot = 41;
constexpr int32_t IdoRateSeries2Slot = 42;
constexpr int32_t IdoRateSeries3Slot = 43;
constexpr int32_t VrSeries1Slot = 58;
constexpr int32_t VrSeries2Slot = 59;
constexpr int32_t VrSeries3Slot = 60;
constexpr int32_t WvrSeries1Slot = 55;
constexpr int32_t WvrSeries2Slot = 56;
constexpr int32_t WvrSeries3Slot = 57;
constexpr int32_t MaMomentumSeries1Slot = 81;
constexpr int32_t MaMomentumSeries2Slot = 82;
constexpr int32_t MaMomentumSeries3Slot = 83;
constexpr int32_t MacdSignalSeriesSlot = 92;
constexpr int32_t MacdHistSeriesSlot = 93;
constexpr int32_t Kabu2IdoKairiSeriesSlot = 51;
constexpr int32_t IchimokuSpanBSeriesSlot = 39;
constexpr int32_t IchimokuSpanASeriesSlot = 40;
constexpr int32_t DmiPlusDiSeriesSlot = 84;
constexpr int32_t DmiMinusDiSeriesSlot = 85;
constexpr int32_t DmiDxSeriesSlot = 86;
constexpr int32_t DmiAdxSeriesSlot = 87;
constexpr int32_t DmiAdxrSeriesSlot = 88;
constexpr int32_t MomentumSeries1Slot = 79;
constexpr int32_t MomentumSeries2Slot = 80;
constexpr int32_t PsychoSeriesSlot = 75;
constexpr int32_t KabuSotaiIdoSeriesSlot = 50;
constexpr int32_t UoscSeriesSlot = 70;
constexpr int32_t WilliamsRSeriesSlot = 89;
constexpr int32_t VolaSeriesSlot = 31;
constexpr int32_t KalmanSeriesSlot = 74;
constexpr int32_t ERocSeriesSlot = 90;
constexpr int32_t ParabolicPosSeriesSlot = 29;
constexpr int32_t ShinoharaSeriesARSlot = 26;
constexpr int32_t ShinoharaSeriesBRSlot = 27;
// Direction series of the price-movement charts (1 on a rising bar, 0 on a falling one).
constexpr int32_t KagiAshiSeriesSlot = 36;
constexpr int32_t SinneAshiSeriesSlot = 37;
constexpr int32_t NeriAshiSeriesSlot = 38;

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
extern TSisuSeries* RsiSeries1;
extern TSisuSeries* RsiSeries2;
extern TSisuSeries* RsiSeries3;
extern TSisuSeries* RciSeries1;
extern TSisuSeries* RciSeries2;
extern TSisuSeries* RciSeries3;
extern TSisuSeries* KairiSeries1;
extern TSisuSeries* KairiSeries2;
extern TSisuSeries* KairiSeries3;
extern TSisuSeries* IdoRateSeries1;
extern TSisuSeries* IdoRateSeries2;
extern TSisuSeries* IdoRateSeries3;
extern TSisuSeries* VrSeries1;
extern TSisuSeries* VrSeries2;
extern TSisuSeries* VrSeries3;
extern TSisuSeries* WvrSeries1;
extern TSisuSeries* WvrSeries2;
extern TSisuSeries* WvrSeries3;
extern TSisuSeries* MaMomentumSeries1;
extern TSisuSeries* MaMomentumSeries2;
extern TSisuSeries* MaMomentumSeries3;
extern TSisuSeries* MacdSignalSeries;
extern TSisuSeries* MacdHistSeries;
extern TSisuSeries* Kabu2IdoKairiSeries;
extern TSisuSeries* IchimokuSpanBSeries;
extern TSisuSeries* IchimokuSpanASeries;
extern TSisuSeries* DmiPlusDiSeries;
extern TSisuSeries* DmiMinusDiSeries;
extern TSisuSeries* DmiDxSeries;
extern TSisuSeries* DmiAdxSeries;
extern TSisuSeries* DmiAdxrSeries;
extern TSisuSeries* MomentumSeries1;
extern TSisuSeries* MomentumSeries2;
extern TSisuSeries* PsychoSeries;
extern TSisuSeries* KabuSotaiIdoSeries;
extern TSisuSeries* UoscSeries;
extern TSisuSeries* WilliamsRSeries;
extern TSisuSeries* VolaSeries;
extern TSisuSeries* KalmanSeries;
extern TSisuSeries* ERocSeries;
extern TSisuSeries* ParabolicPosSeries;
extern TSisuSeries* ShinoharaSeriesAR;
extern TSisuSeries* ShinoharaSeriesBR;

// Slot n (0..96) of the allocated table; another n raises ERangeError.
TSisuSeries& SisuSeriesSlot(int32_t n);

// Allocates the table zeroed when it is not allocated yet (a second call keeps it) and
// points the named slots into it.
void AllocateSisuSeries();
// Releases the table and sets every named pointer to null.
void FreeSisuSeries();
