/*
 * Searches CP932 rows by byte position, with both texts put through Cp932Upper and hits inside a
 * double-byte character passed over. The whole-word test is separate and is applied by the callers
 * to a hit already found. FindNextInRows carries the search across rows, while ReplaceInRowText
 * repeats it on a working copy of one row.
 */
#include "macroui/editor_find_replace.h"

#include "core/sjis_text.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace {

bool IsWordNeighbour(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Whether byte at starts a character (is not the trail byte of a double-byte one).
bool StartsCharacter(std::string_view row, std::size_t at) {
    // A trail byte can have the value of a lead byte, so the walk has to start at the beginning of
    // the row. With a double-byte character in bytes 0 and 1, at = 1 makes i go from 0 to 2, and
    // the answer is false.
    std::size_t i = 0;
    while (i < at) i += IsSjisLeadByte(static_cast<unsigned char>(row[i])) ? 2 : 1;
    return i == at;
}

}  // namespace

std::size_t FindTextInRow(std::string_view row, std::string_view text, std::size_t from) {
    if (text.empty()) return std::string_view::npos;
    // Positions found in the upper-cased copy are used in row itself, which relies on both having
    // the same length.
    const std::string upperRow = Cp932Upper(row);
    const std::string upperText = Cp932Upper(text);
    for (std::size_t at = upperRow.find(upperText, from); at != std::string::npos;
         at = upperRow.find(upperText, at + 1))
        if (StartsCharacter(row, at)) return at;
    return std::string_view::npos;
}

bool IsWholeWordAt(std::string_view row, std::size_t at, std::size_t length) {
    if (at > 0 && IsWordNeighbour(row[at - 1])) return false;
    return at + length >= row.size() || !IsWordNeighbour(row[at + length]);
}

bool FindNextInRows(const std::vector<std::string>& rows, int32_t startRow, int32_t startCol,
                    const std::string& text, bool wholeWord, int32_t& hitRow, int32_t& hitCol) {
    if (TrimBlanks(text).empty()) return false;
    for (int32_t i = std::max(0, startRow); i < static_cast<int32_t>(rows.size()); ++i) {
        const std::string& row = rows[static_cast<std::size_t>(i)];
        if (TrimBlanks(row).empty()) continue;
        // startCol counts only in startRow; later rows are searched from byte 0.
        const std::size_t from = i == startRow ? static_cast<std::size_t>(std::max(0, startCol)) : 0;
        const std::size_t at = FindTextInRow(row, text, from);
        if (at == std::string::npos) continue;
        if (wholeWord && !IsWholeWordAt(row, at, text.size())) continue;
        hitRow = i;
        hitCol = static_cast<int32_t>(at);
        return true;
    }
    return false;
}

bool ReplaceInRowText(std::string& row, const std::string& from, const std::string& to, bool wholeWord,
                      std::size_t start, int32_t limit, const std::function<bool(std::size_t)>& ask) {
    std::string text = row;
    int32_t found = 0;
    // With limit 10 and a 4-byte from, a match may start at byte 6 at the latest.
    auto within = [&](std::size_t at) { return limit < 0 || at + from.size() <= static_cast<std::size_t>(limit); };
    for (std::size_t at = FindTextInRow(text, from, start); at != std::string::npos && within(at);
         at = FindTextInRow(text, from, at)) {
        // Matches that are then kept count too. Leaving here skips the write-back, so replacements
        // already made in text are dropped.
        if (++found >= ReplaceMatchLimit) return false;
        if (!wholeWord) {
            text.replace(at, from.size(), to);
            // Going on behind the inserted text keeps it from being searched again: replacing "a"
            // by "aa" at byte 0 continues at byte 2 and does not loop.
            at += to.size();
            continue;
        }
        if (IsWholeWordAt(text, at, from.size()) && (!ask || ask(at))) text.replace(at, from.size(), to);
        // At least one byte forward, or a kept match would be found again and again when to is
        // empty.
        at += std::max<std::size_t>(1, to.size());
    }
    row = text;
    return true;
}
