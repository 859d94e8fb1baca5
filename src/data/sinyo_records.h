#pragma once
// The weekly margin balances of the issues: Sinyo.Dat holds the newest 100 weeks,
// Sinyo1.Dat the 100 weeks before and Sinyo2.Dat the 100 before those, all in
// Settings.SinyoDir, one TSinyoRec per issue at record MeigaraInfo->Rec[i].SinyoRecNo
// (0 = none), each record in ascending date order. The files are opened for each call;
// MainState.SinyoDataOpen tells whether they are in use.
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#pragma pack(push, 1)

struct TSinyoEntry {
    ShortString<6> Date;  // "YYMMDD"; empty = unused
    int32_t KaiZan;       // margin buy balance
    int32_t UriZan;       // margin sell balance
};

struct TSinyoRec {
    int16_t Code;                                // issue code
    uint8_t Reserved[2];                         // zero in the files
    int16_t EntryNo;                             // work field of the import and the margin
                                                 // panel; zero in the files
    TRangeArray<TSinyoEntry, 1, 100> Entries;
};

#pragma pack(pop)

static_assert(sizeof(TSinyoEntry) == 15);
static_assert(offsetof(TSinyoEntry, KaiZan) == 7);
static_assert(offsetof(TSinyoEntry, UriZan) == 11);
static_assert(sizeof(TSinyoRec) == 1506);
static_assert(offsetof(TSinyoRec, EntryNo) == 4);
static_assert(offsetof(TSinyoRec, Entries) == 6);
static_assert(std::is_trivial_v<TSinyoRec>);

// The records of Sinyo.Dat, Sinyo1.Dat and Sinyo2.Dat.
extern TSinyoRec SinyoRec;
extern TSinyoRec Sinyo1Rec;
extern TSinyoRec Sinyo2Rec;

// Zeroes the three buffers.
void ClearSinyoBuffers();

// Clears the three buffers and reads the records into them, dropping damaged
// entries (a date that is not six characters with four leading digits and a year in
// 1980..2100, or a negative balance). Cleaned entries of Sinyo.Dat are written back.
// A record number past the end of Sinyo.Dat gets an all-zero record there; a failed read
// inside the file gives false and leaves the file untouched. olderFiles, when given,
// tells which of Sinyo1.Dat and Sinyo2.Dat exist (so callers need not look again).
struct TSinyoOlderFiles {
    bool Sinyo1 = false;
    bool Sinyo2 = false;
};
bool ReadSinyoData(int32_t index, TSinyoOlderFiles* olderFiles = nullptr);
// The record of Sinyo.Dat into rec, cleaned as ReadSinyoData cleans it but never
// written back (a screening worker's read); false with rec cleared when there is none.
bool ReadSinyoRecordInto(int32_t index, TSinyoRec& rec);
// Writes the three buffers at the record (Sinyo1.Dat and Sinyo2.Dat only when
// they exist), giving the issue a new record at the end of Sinyo.Dat when it has none.
bool WriteSinyoData(int32_t index);
// Removes the first entry dated date ("YYMMDD") from the Sinyo.Dat record of every issue
// 1..8000 that has a record: the later entries move one place forward and entry 100 is
// cleared. Sinyo.Dat is read whole and replaced once (atomically) when any record changed;
// the buffers are left alone. The number of issues changed; -1 when the file could not be
// read or written (it is then unchanged).
int32_t DeleteSinyoDateFromAll(std::string_view date);
// While one exists, the routines above and below use these files in place of Sinyo.Dat,
// Sinyo1.Dat and Sinyo2.Dat of Settings.SinyoDir (CP932 paths; an empty path stands for a
// missing file): the margin import works on copies that it installs only when a whole
// input file went through.
class TScopedSinyoFiles {
public:
    TScopedSinyoFiles(std::string sinyo, std::string sinyo1, std::string sinyo2);
    ~TScopedSinyoFiles();
    TScopedSinyoFiles(const TScopedSinyoFiles&) = delete;
    TScopedSinyoFiles& operator=(const TScopedSinyoFiles&) = delete;
};

// The path of "Sinyo.Dat", "Sinyo1.Dat" or "Sinyo2.Dat" as the routines above use it
// (CP932; empty for a missing file of TScopedSinyoFiles).
std::string SinyoFilePath(const char* name);

// Appends a margin record holding only the code to Sinyo.Dat (and at the same number to
// Sinyo1.Dat and Sinyo2.Dat when they exist), leaving the buffers alone; returns its
// number, 0 on failure.
int32_t AppendEmptySinyoRecord(int16_t code);

// Balances of the date ("YYMMDD", or "YYYYMMDD" cut to its last six): the entry of that
// date or else the latest entry before it, looked up in SinyoRec, then Sinyo1Rec, then
// Sinyo2Rec. 0 and 0 when no record covers the date; false only for a date of another
// length. found, when given, tells whether an entry answered.
bool FindSinyoZanByDate(std::string_view date, int32_t& buy, int32_t& sell, bool* found = nullptr);
// A margin date "YYMMDD" read as year (00..50 = 20yy, else 19yy), month and day; a part
// that is missing or no number reads 0.
struct TSinyoDate {
    int Year;
    int Month;
    int Day;
};
TSinyoDate ReadSinyoDate(std::string_view date);
// Whether an entry dated entry is the one of the bar dated bar: with daily bars the same
// date, with weekly bars the same month within two days; never for other bar periods, nor
// for an entry whose month or day reads 0.
bool SinyoDatesMatch(const TSinyoDate& entry, const TSinyoDate& bar);
// The same for the bar period ashiKind (Settings.AshiKind), for loops that read it once.
inline bool SinyoDatesMatch(const TSinyoDate& entry, const TSinyoDate& bar, int ashiKind) {
    if (entry.Month <= 0 || entry.Day <= 0) return false;
    switch (ashiKind) {
    case 0: return entry.Year == bar.Year && entry.Month == bar.Month && entry.Day == bar.Day;
    case 1:
        return entry.Year == bar.Year && entry.Month == bar.Month && entry.Day - bar.Day <= 2 &&
               bar.Day - entry.Day <= 2;
    default: return false;
    }
}

// Balances of the entry that belongs to the bar dated date ("YYMMDD"): with daily bars the
// entry of the same date, with weekly bars one of the same month within two days; other
// bar periods find nothing. Sinyo2Rec, Sinyo1Rec and SinyoRec are searched in turn, each
// from entry pos on and then from its start; pos receives the entry number found.
bool FindSinyo2ByDate(std::string_view date, int32_t& pos, float& buy, float& sell);
