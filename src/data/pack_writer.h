#pragma once
// Writing the loaded issue's bars back into the pack files they were read from.
#include <cstdint>
#include <string_view>

// Writes the bars of issue n (index in MeigaraList) in KabukaData back into the files of
// the last pack load (PackTable's files, block positions and bars per file): each file's
// date table from the bars, the code-table market byte when the market differs
// from `market`, the block and its correction records, and for a daily DPAC index
// issue (market 5) the block of the companion "S" file.
//
// True when every file was written, or when there is nothing to write (a kind other than
// 3 and 5, no files). False, after "株価ﾃﾞｰﾀの書き込みが出来ません。", when a file cannot be
// read or written, when the last load did not keep one daily bar per day slot (the date
// tables would be rewritten wrongly), or when a DPAC day needs a correction record and
// the correction area has no room; files of earlier positions stay written. False without
// a message when the code is missing from a code table that needs its market
// byte changed. Each file is replaced whole through the atomic replace: a file that fails
// keeps its old bytes.
bool WritePackKabuka(int32_t n, int32_t market);

// The pack date of a bar's "YYMMDD" date: year - 1970, month, day. Two-digit years up to
// 50 are 20yy, the others 19yy, as the readers take them. A date before 1971, or a text
// that is not six digits, gives false (a free slot).
bool PackDateOfBar(std::string_view date, uint8_t (&entry)[3]);
