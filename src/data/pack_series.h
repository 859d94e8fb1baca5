#pragma once
// The pack series of the current data kind and the load of one issue's series from it.
//
// The pack-list text (Settings.QpacDayFile for kind 3, Settings.DpacDayFile for kind 5)
// is a comma list of entries, each a single file name ("Q30") or a range ("Q12-Q24": the
// letter, the first number in characters 2-3, a hyphen, the last number in the last two
// characters). Settings.PackNo selects one entry, the current series; PackTable holds the
// list parsed and the per-file facts of the last load (see data/pack_table.h).
//
// A load reads the files of the selected entry in turn, oldest first, so that their days
// join into one ascending series in KabukaData. Positions j = 1..F of a load are the files
// first, first + 1, ... of the entry; position 0 is the file just before the range (the
// long-history file "Q00" when the range begins at 01).
#include "data/pack_format.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lengths, in whole blocks of 128 bytes, of the two long-history files "Q00" that the
// long-history view accepts: 3,500 issues over 2,000 or 2,600 days with a correction
// area of 2,000 bytes.
inline constexpr int64_t LongHistoryFileBlocks[2] = {
    TPackLayout(3500, 2000, 2000, 14).FileSize() / 128,
    TPackLayout(3500, 2600, 2000, 14).FileSize() / 128,
};

// The pack-list text of the current data kind with the first ",," reduced to "," and
// blanks cut at both ends; the empty text for kinds other than 3 and 5.
std::string GetPackListText();

// The single file names of a pack-list text, at most 100: a range stands for one name per
// number (its letter and the number in two digits), any other entry is taken as it is (at
// most 10 characters). count is the number of names; name is name n (1..100), the last
// one for n = 0, and empty for any other n.
std::vector<std::string> ExpandPackList(std::string_view text, int32_t n, int32_t& count,
                                        std::string& name);

// File name of pack file number n (0..100) of the current kind: "Q" (kind 3) or "K"
// (kind 5) and the number with at least two digits ("Q05", "Q100"); empty otherwise.
std::string GetPackFileName(int32_t n);

// Day slots of pack file number n in the data folder; 0 when it cannot be read.
int32_t ReadPackDaySlots(int32_t n);

// Parses the pack list into PackTable (entries, count, and the day slots of every file
// number up to the highest one the list names) and returns the first file name of the
// selected entry. Settings.PackNo 0 selects the last entry. An empty list changes nothing
// and gives the empty name.
std::string LoadPackList();

// First position S of the selected range (F files from file number firstNumber) that the
// current view needs: the case chosen by chart kind, comparison issue, display mode, the
// read-within-chart option or the long-history view (0). Never above F.
int32_t ChooseFirstPackPosition(int32_t n, int32_t filesInRange, int32_t firstNumber);

// Moves the first position up until the day slots of positions start..F stay below the
// 12,000 bars of KabukaData (the last file is always kept).
int32_t FitPackRoom(int32_t start, int32_t filesInRange, int32_t firstNumber);

// Position (1..100) of the file of the last load whose date range holds the date of bar
// i; 0 when none does.
int32_t FindPackNoByDate(int32_t bar);

// Marks the bar of the rights-off date (YYYYMMDD) of issue n: the bar of that day, or with
// weekly, monthly or yearly bars the first bar after it. With the rights-off adjustment
// (mnHeikatuKenri) checked the bars before the mark are rescaled.
void MarkKenriBar(int32_t n, std::string_view date);

// Loads issue n (index in MeigaraList) from the selected pack series, or from the pack
// file `name` when it is not empty, into KabukaData; mode 0 keeps a bar for every day
// slot, mode 1 leaves days without trading out. Marks the rights-off days and builds the
// bars of the current bar period. Returns the number of bars (also in KabukaCount); 0 for
// kinds other than 3, 4 and 5. ok is false when there is no pack list. Faults while the
// files are read are shown and give 0.
int32_t ReadPackKabuka(int32_t mode, const std::string& name, int32_t n, bool& ok);
