#pragma once
// Small text files of the data store read and written as lists of lines.
#include <string>
#include <string_view>
#include <vector>

// The lines of the file (a CP932 path), split at CR LF, LF or CR; a line end at the very
// end adds no empty line. False when the file cannot be opened or read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// The place of the first CR or LF in text; npos when it has none. A plain scan: the
// standard find_first_of looks each byte up in the set, which costs readers of many lines.
std::size_t FindLineEnd(std::string_view text);

// The lines of a text cut at CR LF, LF or CR; a last line without an end counts too.
std::vector<std::string> SplitTextLines(std::string_view text);

// Each line followed by CR LF, as the system's text files end their lines.
std::string JoinTextLines(const std::vector<std::string>& lines);

// field := the first ","-separated field of text, trimmed of blanks; the whole text,
// trimmed, when it has no ",".
void GetFirstCsvField(std::string_view text, std::string& field);
