#pragma once
// kenri.ini of the program folder: the rights-off records, one line per issue
// ("code=date:kind:rate,date:kind:rate...").
#include <cstdint>
#include <string>

// Refills MainState.KenriList with every trimmed, non-empty line of the file whose first
// four characters are an issue code 1001..9999; true when the list then holds a line. A
// file that cannot be opened leaves the list as it was and gives false.
bool LoadKenriIni();

// Reduces the comma runs an appended record may leave in a line's records: the first
// ",,,," to ",", then the first ",,," to ",", then the first ",," twice.
void CollapseKenriCommas(std::string& value);

// Stores the record date:kind:rate (date yyyymmdd, numbers as NumToText writes them) of
// the code in MainState.KenriList: appended to the code's line unless one of its records
// is in the same month, else a new line. Returns 0 when nothing was stored, 1 when
// appended, 2 when a new line was added.
int32_t StoreKenriRecord(const std::string& code, const std::string& date, float kind, float rate);

// kenri.ini of the program folder written whole from MainState.KenriList; false when it
// cannot be written (the old file stays).
bool SaveKenriIni();
