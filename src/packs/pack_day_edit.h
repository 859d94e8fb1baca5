#pragma once
// Deleting, inserting and re-dating one trading day of a pack file. The date table is shared
// by every issue of the file, so deleting or inserting a day moves the day records of every
// issue block with it. The file is read whole, changed in memory and installed through the
// atomic replace: a refusal or a failure leaves it byte for byte as it was.
#include <cstdint>
#include <string>
#include <string_view>

enum class TPackDayEdit { Delete, Insert, Redate };

enum class TPackDayEditResult {
    Done,
    DateNotFound,  // no day slot holds the row's date: nothing is written
    BadDate,       // the new date is not a six-digit calendar date
    EarlyYear,     // the new date lies before 1971, which the year byte cannot hold
    TableFull,     // insert: the last day slot already holds a date
    OutOfOrder,    // the new date would not keep the used slots strictly ascending
    BadFile,       // header sizes that the file does not hold
    ReadFailed,
    WriteFailed,
};

// "YYMMDD" of a date-table entry (year byte + 1970, last two digits).
std::string PackSlotDateText(const uint8_t* entry);

// The date-table entry of a typed date "YYMMDD": years below 50 are 20YY, the others 19YY.
TPackDayEditResult ParseNewPackDate(std::string_view text, uint8_t (&entry)[3]);

// Applies the edit to a file image: rowDate names the day slot (the first slot whose date
// text equals it), newDate is the date to insert before it or to give it (unused by
// Delete). The image changes only when Done is returned.
TPackDayEditResult EditPackDayImage(std::string& file, int32_t recSize, TPackDayEdit edit,
                                    std::string_view rowDate, std::string_view newDate);

// Reads the pack file, edits it and installs it through the atomic replace.
TPackDayEditResult EditPackDayFile(const std::string& path, int32_t recSize, TPackDayEdit edit,
                                   std::string_view rowDate, std::string_view newDate);

// The message of a result that is shown to the user; empty for Done and DateNotFound.
std::string PackDayEditMessage(TPackDayEditResult result, TPackDayEdit edit);
