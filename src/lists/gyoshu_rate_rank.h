#pragma once
// Ranking of the 36 sector indices by their rise over the display period, and the choice of
// the six best or worst sectors for the sector-index view. The series of sector s is
// GyoshuNames[s] + ".csv" in the text folder; the fifth field of a line is its close.
#include "state/settings_record.h"
#include "state/sim_grids.h"

#include <cstdint>
#include <string>

constexpr int32_t RankedGyoshuCount = 36;

struct TGyoshuRate {
    int32_t Gyoshu;  // sector code; 0 = an empty place
    float Rate;      // last close / close N lines before it
};

// The last ranking: places fill from the front without gaps.
extern TRangeArray<TGyoshuRate, 1, RankedGyoshuCount> GyoshuRateRank;

// Mode 1 ranks descending, 2 ascending, over N = Settings.MaxOtherDataNum days. A sector
// whose series is missing, has N lines or fewer, or has a zero close N lines before the
// last is left out; the others are ranked all the same.
void RankGyoshuByRate(int32_t mode);
// Puts (s, x) before the first place whose ratio it is not below (above, for Asc): of
// equal ratios the one inserted last stands first. The 36th place drops out when full.
void InsertRankDesc(int32_t s, float x);
void InsertRankAsc(int32_t s, float x);
// Clears the choice of sectors 1..36 and chooses those of places 1..6.
void CheckTopSixGyoshu();
// RankGyoshuByRate(1) or (2), then CheckTopSixGyoshu. The sector-index view calls these
// before it draws.
void SelectUpRateGyoshu();
void SelectDownRateGyoshu();

// The ranking grid: three columns "No.", "業種名", "騰落率", row 0 the titles, a row per
// ranked place; every other cell is emptied. 39 rows.
constexpr int32_t GyoshuSortGridRows = 39;
void FillGyoshuSortGrid(TTextGrid& grid);
// The caption over the grid: "ランキング(日数=" + N + ")".
std::string GyoshuSortLabelText();
