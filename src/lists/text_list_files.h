#pragma once
// The ten text lists as files: one issue per line, the first four characters the code.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t TextListCount = 10;

// The configured path of text list 1..10 (Settings.TextFileList1 ..); empty otherwise.
std::string TextFileListPath(int32_t list);
// The default file of text list n: "text" n ".lst" in the program folder.
std::string DefaultTextListPath(int32_t list);

// The entries of a text-list file as the editors show them: each line, trimmed, whose
// first four characters are a known code, as those four characters, ":" and the issue's
// short name. A missing or unreadable file gives none.
std::vector<std::string> ReadTextListEntries(const std::string& path);
// The line an entry is written as: "code:name" becomes "code,name" (split at the first
// ":" only); an entry without ":" stays as it is.
std::string TextListLine(const std::string& entry);
// Replaces the file with the non-empty entries, one line each. A file that cannot be
// written shows "[" path "]ファイルを作成できません。", keeps its old contents and gives false.
bool WriteTextListEntries(const std::string& path, const std::vector<std::string>& entries);
