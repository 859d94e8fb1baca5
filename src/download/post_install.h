#pragma once
// Fix-ups after the update download installed a data file: a new pack file joins the pack
// list of its kind in the main settings file, and a new margin file, company file or issue
// list gets the record numbers of the issues relinked.
#include <cstdint>
#include <string>

// Three characters, K or Q (any case) and two digits giving 1 to 99.
bool IsPackFileName(const std::string& name);

// "K03-K07" gives 3 and 7, "K05" gives 5 and 0; any other count of "-" parts gives 0 and 0.
// A leading letter of each part is skipped before its number is read.
void ParsePackRange(const std::string& text, int32_t& low, int32_t& high);

// Widens the pack list of the file's kind (Settings.QpacDayFile for Q, DpacDayFile for K)
// to take the file in and writes both lists to the main settings file; logs the addition in
// blue. A list of no field or more than three is left alone.
void AddPackFileToSettings(const std::string& name);

// "SINYO.DAT" relinks SinyoRecNo, "KIGYO.DAT" KigyoRecNo and the margin kind, the empty
// name both, over Kabu.lst and Userkabu.ini of the program folder (loaded as the DPAC kind),
// which are then written back once. A record file that cannot be read ends it with Kabu.lst untouched.
void RelinkRecordNumbers(const std::string& name);
