#pragma once
// Paths of the data store: joining folders and names, the data folder of the current data
// kind, file sizes and help files.
//
// Path texts are CP932. Both "/" and "\" (the separator of settings written on Windows)
// separate folders; a 0x5C byte that is the second byte of a double-byte character is a
// character, never a separator. Open the result through SysPath.
#include <cstdint>
#include <string>
#include <string_view>

// folder + separator + name. The empty name gives the folder with a separator (the empty
// text when the folder is empty too); the empty folder gives the name. Up to three doubled
// separators are collapsed to one, except at the very start (a network path).
std::string JoinPath(std::string_view folder, std::string_view name);

// True when a name read from a list file may become a file name inside a folder: not
// empty, no "/" or "\" separator, no ":", no control byte, not "." or "..", and no "..".
bool IsSafeListFileName(std::string_view name);
// JoinPath(folder, name + ext) for a name that IsSafeListFileName accepts; the empty text
// for any other name, so that no list entry can reach outside its folder.
std::string JoinListFileName(std::string_view folder, std::string_view name,
                             std::string_view ext);

// The folder of the current data kind (Settings.DataKind): 0 UsaDir, 3 QpacDir, 4 TempDir,
// 5 DpacDir, 6 ShohinDir, 7 TextDir; the empty text for any other kind.
std::string GetDataFolder();

// Size of the file in units of 1000 bytes, truncated; the name part may hold the wildcards
// "*" and "?" (matched without regard to ASCII case), and then the first match in name
// order counts. 0 when nothing is found or the match is a folder.
int32_t GetFileSizeKB(std::string_view path);

// The first command-line parameter that shows the developer controls.
inline constexpr std::string_view DeveloperSwitch = "qorvamp";
// True when the first parameter is exactly DeveloperSwitch (compared byte for byte).
bool IsDeveloperRun();

// 'F'/'f': the program's manual, 'M'/'m': the macro manual, both in the program folder
// (the manual at a fixed developer path under the developer switch); the empty text for
// any other letter.
std::string GetHelpFileName(char letter);
