#pragma once
// The main settings file "Quelba.ini" in the program folder, its shipped copy "Defalt.ini",
// and the display-condition files (*.cht) that hold the same keys under a name the user
// chooses. The keys, their forms and defaults are the table of settings_keys.h; the rules
// that go beyond one key's form (ranges, the sign entries, the colour section ...) live
// in the reader and the writer.
//
// A display-condition file neither holds nor changes the folders, the data kind and bar
// period, the list positions or the vendor passwords: those live in the main file only.
#include "core/settings_keys.h"
#include "state/settings_record.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TSisuPeriodTable;

// Full CP932 names of the main settings file and of the shipped settings.
std::string MainIniFileName();
std::string DefaultIniFileName();
// Whether the file name, upper-cased, holds the text: "QUELBA.INI" marks the main file,
// "DEFALT.INI" the shipped one, wherever they stand in the name.
bool FileNameHas(const std::string& fileName, std::string_view upperPart);
// The one message shown when a settings file could not be written.
void ReportSettingsWriteFailure(const std::string& fileName);

// Fills Settings from the named file. The empty name means the main settings file and
// starts from a cleared record (and a cleared pack list); when that file is missing,
// "Defalt.ini" is read instead, its colours replaced by the gray scheme, and it is then
// copied to the main settings file. A value that cannot be converted gives its key's
// default and reading goes on. Reports only a failed copy.
void ReadMainIni(const std::string& fileName);

// Writes Settings to the named file; the empty name means the main settings file (which
// also writes the registry key and the folders). The file is replaced whole; a failed
// write is reported once and leaves the old file as it was.
void WriteMainIni(const std::string& fileName);

// How many bars before the shown range the indicators need: the largest of the price
// moving-average, volume ratio, momentum, RSI, RCI and MACD-histogram periods of
// SisuPeriodTable, at least 100. Set by ReadMainIni for the main file.
extern int32_t MaxSisuPeriod;
int32_t ComputeMaxSisuPeriod(const TSisuPeriodTable& table);

// ---------------------------------------------------------------------------------------
// Value forms of single keys

// "flag,name,para1,para2" into one sign: the flag is on when field 1 is a number other
// than 0; an empty or blank name takes the sign's default name; a number that is missing
// or not above 0 takes the sign's default.
void ReadSignEntry(std::string_view text, const TSignEntryRef& sign);
// The flag ("1"/"0"), the name, the first number and, only when above 0, the second.
std::string WriteSignEntry(const TSignEntryRef& sign);

// "A,B:C:D,E", leaving out ":D" when D is 0 and ":C:D" when both are; the reverse of
// ParseThreeCharg.
std::string WriteThreeCharg(const TThreeChargRec& rec);

// Font style numbers of the file: 1 bold, 2 italic, anything else none.
TFontStyles FontStyleFromInt(int32_t value);
// 1 for bold alone, 2 for italic alone, 0 otherwise.
int32_t FontStyleToInt(TFontStyles style);

// A colour as the file holds it: its standard name, or "$" and eight hex digits.
std::string ColorToText(TColor color);
