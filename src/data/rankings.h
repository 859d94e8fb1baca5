#pragma once
// Today's rankings: the biggest risers and fallers per market, the most traded issues and
// the counts of risers and fallers per market, filled by the day import and kept in
// Rank.ini in the program folder.
#include "state/settings_record.h"

#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TRankEntry {
    int32_t Code;   // 0 = empty slot
    int32_t Sijo;   // market code
    float Close;
    float Change;
    float Rate;     // change in percent: the ranking key
    float Volume;
};
struct TRankDekiEntry {
    int32_t Code;
    int32_t Sijo;
    float Close;
    float Change;
    double Volume;
};
#pragma pack(pop)
static_assert(sizeof(TRankEntry) == 24 && sizeof(TRankDekiEntry) == 24);

// Slots 1..50 hold the ranking; slot 51 is spare.
using TRankTable = TRangeArray<TRankEntry, 1, 51>;

// The ten rise and fall tables, in this order.
enum TRankTableNo {
    RankTosho1Up, RankTosho1Dn, RankTosho2Up, RankTosho2Dn, RankJasdaqUp, RankJasdaqDn,
    RankSinkoUp, RankSinkoDn, RankAllUp, RankAllDn, RankTableCount
};
extern TRankTable RankTables[RankTableCount];
// The volume ranking, entries 1..50.
extern TRangeArray<TRankDekiEntry, 1, 50> RankDekiTable;

struct TRankSum {
    int32_t Reserved;
    int32_t Total;         // issues processed
    int32_t JasdaqTraded;  // JASDAQ issues with a close
    int32_t Jasdaq;        // JASDAQ issues
    // Per market code 0..9.
    int32_t Issues[10];
    int32_t Up[10];
    int32_t Down[10];
    int32_t Same[10];
    int32_t NoTrade[10];
    double UpTurnover[10];     // rising value, 東証1部 only
    double DownTurnover[10];   // falling value, 東証1部 only
    double Tosho1Volume;       // 東証1部 volume in thousands of shares
    double Tosho1Value;        // 東証1部 trading value in thousands
    int32_t Reserved2[9];
};
extern TRankSum RankSum;

// Clears the tables, RankDekiTable and RankSum (before a day is imported).
void ClearDayRankings();

// Places an issue into a rise or fall table by the size of its rate (so one routine serves
// both): an equal size goes before the entries already there, slot 50 drops out, and an
// issue below all 50 is not taken. Nothing happens when close, change or code is 0. With
// Settings.TanikabuDekidakaFlag the volume is divided by the issue's own trading unit
// (from its company record, found by code) when it has a positive one.
void InsertRankingEntry(TRankTable& table, int32_t code, int32_t sijo, float close, float change,
                        float volume, float rate);
// Places an issue into RankDekiTable by its volume in thousands, largest first, at the same
// positions as InsertRankingEntry; the change is rounded. Nothing happens for code 0 or
// volume 0 (a volume of 0 would read as an empty slot).
void InsertVolumeRanking(int32_t code, int32_t sijo, double volume, float close, float change);

// Writes the tables to Rank.ini in the program folder under the date text (yyyymmdd) and
// clears MainState.ListDirty; false when the file cannot be written.
bool SaveRankIni(const std::string& dateText);
// Clears the tables and, when Rank.ini exists, reads them back and sets the captions
// (MainState.NowDateCaption, MainState.mnRankingCaption) and Settings.RankingDate from its
// date. A file without a date gives "ランキング・データなし" and "今日のランキング(なし)", an
// empty RankingDate and no tables.
void LoadRankIni();
