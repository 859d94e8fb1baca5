#pragma once
// Code lists into the watch-list editor: any list whose lines hold an issue code somewhere
// is brought to lines that begin with the code, then replaces or extends one column of the
// editor's grid (and, in watch-list mode, that watch list).
#include <cstdint>
#include <string>
#include <vector>

// The first field (1-based) that is four characters, reads as 1001..9999 and begins with
// 1..9, after the first tab of every field is removed; 0 when none.
int32_t FindCodeField(std::vector<std::string>& fields);

// The lines with a known code, each as the code field, the field before it (when the code
// was not first) and the fields after it, joined by ",". A line is split at blanks, else
// at commas, else at tabs.
std::vector<std::string> ParseCodeLines(const std::vector<std::string>& memoLines);

// The lines of a code-list file whose trimmed text is not empty, as they stand; false with
// "指定のファイルがありません。" when it cannot be read. The file's folder becomes
// Settings.ChumokuSubDir.
bool ReadCodeListFile(const std::string& path, std::vector<std::string>& memoLines);

// "新規追加" (replace) and "最後に追加" for list 1..10 of the editor's mode (0: none
// chosen): the lines are normalized into memoLines, confirmed, and written into the grid's
// column; true when the dialog is done.
bool AddCodeListToChumoku(int32_t list, bool replace, std::vector<std::string>& memoLines);
