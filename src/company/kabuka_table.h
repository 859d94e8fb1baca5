#pragma once
// The rows of the per-issue price table: every stored day of the shown issue with the pack
// file that holds it. The window shows them through a model; the texts are made here.
#include <cstdint>
#include <string>

// Range number (1..100) of the first pack range of the last load whose dates hold the date
// of bar `bar`; 0 when none does.
int32_t FindPackFileOfBar(int32_t bar);

struct TKabukaTable {
    int32_t LastRow = 0;          // highest bar with a date
    int32_t FirstFileNumber = 0;  // number of the pack list's first file ("Q12-Q24": 12)
    uint8_t Kind = 0;             // data kind at the load
};

// Loads the whole series of issue `index` with the rights-off adjustment and the
// shown-range option off (their menu check marks cleared, the option setting too), then
// gives the rows. The rights-off check comes back from its setting afterwards.
TKabukaTable LoadKabukaTable(int32_t index);

// Column titles 0..7 (" Q**" / " K**" for the file column of kinds 3 and 5).
std::string KabukaTableTitle(int32_t col, uint8_t kind);
// The text of row (bar) 1..LastRow, column 0..7; a bar without a date shows nothing, a bar
// in no pack range only its number.
std::string KabukaTableCell(const TKabukaTable& table, int32_t row, int32_t col);
// The colour setting (28..32) of the file column of a row: neighbouring pack files alternate.
int32_t KabukaTableFileColor(int32_t row);
