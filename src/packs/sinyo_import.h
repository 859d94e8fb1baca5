#pragma once
// Margin balances from the margin sources' files into Sinyo.Dat, Sinyo1.dat and Sinyo2.dat
// of Settings.SinyoDir: the work of the margin page of the data maintenance window, whose
// fields are DpacFormState. The source is entry Settings.SinyoDataSourceNo - 1 of the
// window's list; each has a file kind:
//   S  entries 0 and 1, the stopped services: "S" + yymmdd + ".DAT", the date on line 1,
//      then "code,buy,sell" per issue;
//   Z  entry 2, the paid vendor: "Z" + yyyymmdd + ".TXT" (or ".ZIP"), ten comma fields per
//      line, an issue on up to five consecutive lines;
//   T  entry 3, the exchange's weekly table as text: "syumatsu" + 10 characters + ".txt",
//      the date on the line with "申込み現在", then one blank-separated line per issue.
//
// Each input file goes into work copies of the margin files made beside them, which
// replace the originals (Sinyo.Dat last) only when the whole file went through. A file
// that fails leaves the margin files byte for byte as they were and takes back the record
// numbers it gave new issues; files imported before it stay.
#include "data/issue_lookup.h"
#include "packs/sinyo_placement.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// An input file read whole, and the line the import stands at.
struct TSinyoInputFile {
    std::string Name;  // the name of the box, for messages
    std::vector<std::string> Lines;
    std::size_t Next = 0;  // index of the next line to read

    bool ReadLine(std::string& line);
    // 1-based number of the line read last.
    std::size_t LineNo() const { return Next; }
};

// What the imports of one run share.
struct TSinyoImportRun {
    TSinyoChain Chain;             // the older files that existed at the start of the run
    std::vector<uint8_t> Written;  // per issue index: written from the current file
    TMeigaraCodeIndex Codes;       // the master list, which the run does not change
};

// A fault that ends a file's import; the file's changes are taken back.
struct TSinyoFileFault {
    std::string Text;
};

// The run. failed is 1 from the start and becomes 0 only when all five boxes were handled.
// Does nothing outside data kinds 3 and 5.
void ImportSinyoFiles(uint8_t& failed);

// The imports of one opened input file of each kind with its date "yymmdd", from the line
// after those the run read to find the date.
void ImportSinyoDailyFile(TSinyoImportRun& run, TSinyoInputFile& in, const std::string& date);
void ImportSinyoVendorFile(TSinyoImportRun& run, TSinyoInputFile& in, const std::string& date);
void ImportSinyoWeeklyFile(TSinyoImportRun& run, TSinyoInputFile& in, const std::string& date);

// Sees each complete work copy before the copies replace the margin files and may refuse
// the replace (a test seam); nullptr for none.
void SetSinyoInstallHook(std::function<bool(const std::filesystem::path&)> hook);
