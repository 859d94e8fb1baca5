#pragma once
// The developer page "NewCodeの作成": a log of issue codes for the names that an old daily
// price file ("H" + yymmdd + ".DAT") showed without a code ("+++++++" on the line), looked
// up in a reference day file of known codes and its companion ("N" for "H" and back).
// Day-file lines have fixed columns: character 9 the market digit, 12-15 the code, 16-27
// the name (blank padded).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Code (characters 12-15, trailing blanks removed) and market digit (character 9) of the
// first line whose name (characters 16-27, trailing blanks removed) equals name; false when
// none does.
bool FindCodeInPriceFile(const std::vector<std::string>& lines, std::string_view name, std::string& code,
                         int32_t& market);

// The companion of a day file path: its last 11 characters are the name ("H980202.DAT"),
// whose first letter is swapped (H or h gives N, anything else H). Empty for a path shorter
// than a name.
std::string CompanionPriceFile(std::string_view path);

// "      [" + code + "] " + name, padded with blanks to 33 characters, then the market's
// short name.
std::string NewCodeLogLine(std::string_view code, std::string_view name, int32_t market);

// "実行" on the page: writes the log `logPath` from the reference file and its companion and
// the search file; showName gets each name looked up. Nothing happens without both file
// names. Returns true when the window is to close (after the log was written, or after the
// search file was missing); the messages of a log or reference file that cannot be opened
// leave it open. The log is written whole: a failed run leaves an older log as it was.
bool WriteNewCodeLog(const std::string& referencePath, const std::string& searchPath, const std::string& logPath,
                     const std::function<void(const std::string&)>& showName);
