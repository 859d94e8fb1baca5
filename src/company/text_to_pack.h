#pragma once
// Data-preparation tools of the price-data utilities window: per-issue history text files
// into an existing pack file, a space-separated US quote download into a comma-separated
// file in date order, and the one-off collection of one day's lines. The pack file is read
// whole, patched in memory and installed when the run ends, so a failure leaves it as it was.
#include "data/pack_format.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TTextImportOptions {
    std::string ToKabukaMeigaraCode;  // empty: codes 1001..9999
    std::string InFolder;             // the history files (DefaultPanDataFolder)
    bool UseSubFolder = false;        // one sub-folder per thousand codes
    std::string ChangeFname;          // pack file of the QPAC folder ("Q23")
    std::string NewDate;              // non-empty: fill the date table from the reference file first
};

// "PanData" of the program folder: where the history files are looked for by default.
std::string DefaultPanDataFolder();

// The history file of a code: "<code>T.txt", or "<code>O.txt" when that one is missing.
std::string GetPanDataPath(const TTextImportOptions& options, int32_t code);

// The pack file being written, whole in memory.
struct TTextPackFile {
    std::string Contents;
    TPackLayout Layout{0, 0, 0, 0};
    uint8_t Kind = 3;
};

// One day of issue `index` (code `code`) into day slot daySlot: fields are the split line
// (fields[0] is the date). The issue takes its own code-table slot or the first empty one;
// false, and nothing written, when the table is full without it or the record lies outside
// the file.
bool WriteTextDayRecord(TTextPackFile& pack, int32_t code, int32_t index,
                        const std::vector<std::string_view>& fields, int32_t daySlot);

// The days of one history file (lines "YYMMDD,open,high,low,close,volume in thousands",
// read as 19YY) into the pack. Lines whose date is not in the date table, that hold neither
// a comma nor a tab, or that are empty are passed over. Returns the days written.
int32_t ImportTextFile(TTextPackFile& pack, const std::string& path, int32_t code);

// The whole tool of the "実行" button, with its checks, question and messages. prompt (when
// set) shows the file and code being read. True when the pack file was installed.
bool ImportTextToPack(const TTextImportOptions& options,
                      const std::function<void(const std::string&)>& prompt);

// The output path of ConvertUsaQuotes: the input's first ".txt" (any letter case) made
// ".csv", the file name in lower case; empty when the name holds no ".txt".
std::string UsaQuotesOutputPath(const std::string& path);
// One converted US line; false when the line cannot be read (an unknown month keeps the
// month of the line before, kept in month; 0 = none yet).
bool ConvertUsaLine(std::string_view line, int32_t& month, std::string& out);
// Converts the US quote file; the lines are written newest last. True when written.
bool ConvertUsaQuotes(const std::string& chgUsaDataName);

// Collects the lines of 1982-05-01 of every code's old history file into "up/820501.txt"
// of the program folder. prompt (when set) shows the code being read.
void CollectDayLines(const std::function<void(const std::string&)>& prompt);
