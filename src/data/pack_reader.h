#pragma once
// Reading the days of one issue from one pack file into the bar array. A series is read
// file by file: each call appends the file's days behind the bars that earlier files of
// the same load brought (the running day offset) and copies the file's date table into
// the day-slot dates from the same offset.
#include <cstddef>
#include <cstdint>
#include <string>

// Reads issue n (index in MeigaraList) from the pack file at `path`, with the day records
// of the current data kind, into KabukaData from bar dayOffset + 1 on. Mode 0 keeps a bar
// for every day slot (a day without trading gets its date and zero prices); mode 1 leaves
// such days out. Fills PackTable's FirstDate, LastDate and BlockPos of position j and
// hands back the market byte of the code-table entry.
//
// Returns the number of bars added and moves dayOffset behind them. A file that cannot be
// opened clears ok; a file with more than 8,000 issue slots or 12,000 day slots shows a
// message; a file without the issue, or one that is shorter than its header claims, gives
// 0 (bars and dates read before a short read stay). The file is never read beyond its end.
int32_t ReadPackFile(int32_t mode, int32_t j, int32_t n, const std::string& path,
                     int32_t& dayOffset, int32_t& market, bool& ok);

// Applies the correction records of issue `code` found in the correction area bytes to
// the bars firstBar..lastBar of KabukaData. A record goes to the bar that carries its date;
// open, high and close take the record's prices when all three are above 0, low and volume
// stay. Records of other issues, dates without a bar and records whose prices do not
// decode are skipped.
void ApplyPackFixes(const uint8_t* area, std::size_t areaSize, int32_t code, int32_t firstBar,
                    int32_t lastBar, uint8_t kind);

// The day slot (1..12000) dated with the pack date (year - 1970, month, day), searched from
// slot 1 up to the first slot without month or day; 0 when none.
int32_t FindBarByDate(int32_t yearByte, int32_t month, int32_t day);
