#pragma once
// Cells of the editor's rows: every byte of a row's display string is one cell. Tabs expand
// to filler cells ending in the tab byte, the indentation is a run of cells of byte 1, and
// double-byte characters are found by walking from the row's start (a trail byte may look
// like a lead byte).
#include <cstddef>
#include <string>
#include <string_view>

constexpr char kIndentCell = '\x01';
constexpr char kTabFiller = '\x0B';
constexpr char kTabByte = '\t';
constexpr char kCrByte = '\r';
constexpr char kLfByte = '\n';

// The start of the character that holds byte i (i itself when it starts one); i at or past
// the end is returned unchanged.
std::size_t CharStartOf(std::string_view text, std::size_t i);
// True when byte i is the second byte of a double-byte character.
inline bool IsTrailAt(std::string_view text, std::size_t i) {
    return i < text.size() && CharStartOf(text, i) != i;
}
// The length (1 or 2) of the character that starts at byte i.
std::size_t CharLenAt(std::string_view text, std::size_t i);

// Tabs expanded at stops of tabSize cells: spaces, or fillers ending in the tab byte.
// The result is written into buf (reused between calls; it grows with the row).
void ExpandTabsInto(std::string_view text, int tabSize, bool withSpaces, std::string& buf);
std::string ExpandTabs(std::string_view text, int tabSize, bool withSpaces);

// The raw byte index a display column stands for: a filler moves on to its tab byte;
// inside the indentation the result is negative (-indent for the first cell).
int RawColOf(std::string_view dispText, int column, int indent);
// The display column of a raw byte index of a row's text.
int DispColOfText(std::string_view rowText, int rawCol, int indent, int tabSize);

// A row number through a format of the "%5d:" kind: one %d with flags and width (and
// %%); any other conversion is written as it stands, so a format never reads past its
// argument.
std::string FormatRowNumber(std::string_view format, long long number);
