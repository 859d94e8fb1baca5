#pragma once
// Drawn-line files: the lines of one issue in "<code>.Lin" ("S<code>.Lin" for commodities,
// "<name>.Lin" for US issues and text series) in the data folder, one text line per record
// with 15 comma fields:
//   Kind, StoredStyle, Date1, Date2, Price1, Price2, bar-period letter, Text, Shares,
//   PriceScale, Color, Style, Reserve, Caption, LineLength.
// One reader and one writer serve the chart's line engine and every other caller.
#include <cstdint>
#include <string>

// The line file of issue n (1..8000) for the current data kind; the empty text when the
// issue has none (no list, an index out of range, or a list name that could reach outside
// the data folder). Names of US issues and text series are cut to 16 bytes without
// splitting a double-byte character.
std::string LineFileName(int32_t n);

// Clears LineTable and reads the file into it; false, with LineTable untouched,
// when the issue has no file. A file of more than 300 records, or one that cannot be read,
// loads no lines and returns false; that file is then never written or deleted by
// SaveLineFile until a later load of it succeeds.
bool LoadLineFile(int32_t n);

// Writes LineTable to the file: records of kinds 1..7 with a first price, through
// the atomic replace; then sets the HasLine and MainState.ListsChanged. An empty
// table deletes the file. Nothing happens in display mode 4, for a table of more than 300
// records, or for an issue without a file name. A failed write keeps the old file and
// leaves HasLine as it was.
void SaveLineFile(int32_t n);

// Takes the empty records after the first place out of LineTable (later records move
// down) and writes every record of a kind other than 0 to the file through the
// same writer and rules as SaveLineFile; then sets the HasLine. An empty table
// writes an empty file. A failed write keeps the old file and HasLine as they were.
void WriteLineFile(int32_t n);
