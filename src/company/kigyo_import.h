#pragma once
// Importing a company information file (J*.DAT) and earnings files (KT*.DAT, YT*.DAT, ...)
// into the company files Kigyo.Dat, Kigyo2.Dat and Kigyo3.Dat of the results folder.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The format code of each field position 1..50 (slot 0 unused).
using TFieldFormat = std::array<int32_t, 51>;
// The fields 1..50 of a split line (slot 0 unused).
using TKigyoLineFields = std::array<std::string, 51>;

// "3,1,2" gives codes 3, 1, 2 at positions 1 to 3. A number followed by a comma outside
// 1..99 becomes 99, which no code asks for; the last number is taken as it is.
TFieldFormat ParseFieldFormat(std::string_view codes);
// The first position whose code is code; 50 (a field empty in practice) when none is.
int32_t FindFormatField(const TFieldFormat& format, int32_t code);
// Splits a trimmed line: field 1 is its first four characters, fields 2.. the comma fields
// from character 6 on (each before its comma cut to 80 characters). Returns the code text
// (before the first comma, trimmed); empty for a line to skip (empty, or not beginning
// with a digit 1 to 9, as a header "0011,..." does).
std::string SplitKigyoLine(std::string_view line, TKigyoLineFields& fields);

// The name field of a company line: the text inside the quotes, cut to 10 bytes without
// splitting a double-byte character.
std::string KigyoNameOfField(std::string_view field);

// Imports the lines after the header of a company information file: each issue of the list
// gets its profile fields (a record is appended for an issue without one). A 16-bit field
// out of range raises ERangeError. The list is not saved here.
void ImportKigyoInfoFile(const std::vector<std::string>& lines);
// Imports the lines after the header of an earnings file into the records of the issues
// that have one; false when a record could not be written (after saying so).
bool ImportKessanFile(const std::vector<std::string>& lines);

// The fields of the import page that a run reads.
struct TKigyoImportPage {
    std::array<std::string, 3> GDateF;  // earnings files No 1 to No 3
    std::string KDateF;                 // company information file
    std::string kessanTextForm;         // earnings format
    std::string KigyoTextForm;          // company format
};

// The whole import run. It works on copies of the company files made beside them; only
// when it ends without error are the copies installed over the originals and then the
// list saved with the new record numbers. Any failure leaves the company files and the
// list as they were. keepOpen is true when the run stopped at a check or an error.
void AddKigyoData(const TKigyoImportPage& page, bool& keepOpen);
