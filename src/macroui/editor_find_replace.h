#pragma once
// Find and replace over the macro editor's rows (CP932 texts without their line ends),
// letters compared without regard to case. A whole word is a match whose neighbours are
// neither letters nor "_" (digits separate words); a match never starts on the second
// byte of a double-byte character.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where text first occurs in row from byte from on (npos for none).
std::size_t FindTextInRow(std::string_view row, std::string_view text, std::size_t from);
bool IsWholeWordAt(std::string_view row, std::size_t at, std::size_t length);

// Find next: from startRow (in it from byte startCol on) to the last row, the first match
// of each non-blank row is the only one tried. The row and byte column of the first match
// that counts; false when there is none.
bool FindNextInRows(const std::vector<std::string>& rows, int32_t startRow, int32_t startCol,
                    const std::string& text, bool wholeWord, int32_t& hitRow, int32_t& hitCol);

// Matches of one row replaced from byte from on; with limit >= 0 only matches that lie
// within the first limit bytes. With wholeWord, a match that is no whole word is skipped
// and each whole word is first offered to ask (its byte column; false keeps it). A row in
// which 100 matches were found is left as it was (false).
constexpr int32_t ReplaceMatchLimit = 100;
bool ReplaceInRowText(std::string& row, const std::string& from, const std::string& to, bool wholeWord,
                      std::size_t start, int32_t limit, const std::function<bool(std::size_t)>& ask);
