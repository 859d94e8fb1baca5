#pragma once
// Shaping of CP932 texts to byte widths, case and forms that files and pages expect.
#include <cstdint>
#include <string>
#include <string_view>

// Every single-byte space dropped; double-byte characters (the full-width space too) kept.
std::string RemoveSpaces(std::string_view text);
// s (cut to 255 bytes) followed by spaces up to width, at most 77 of them.
std::string PadRight(std::string_view s, int32_t width);
// Trimmed, up to six inner spaces deleted, then spaces in front up to width (at most 77).
std::string AlignRightNoSpaces(std::string_view s, int32_t width);
// The characters that begin before byte position limit (1-based), never half of a
// double-byte character; at least the first character. A control or invalid byte ends
// the copy. With limit 6, "ABCDあい" gives "ABCDあ".
std::string CopySjisLeft(std::string_view s, int32_t limit);
// ASCII letters upper-cased, double-byte characters untouched; cut to 255 bytes.
std::string UpperShortStr(std::string_view s);
// Every byte written as "%" and two upper-case hexadecimal digits ("AB" gives "%41%42").
std::string UrlEncode(std::string_view text);
// A value for a query or a path segment: letters, digits and "-._~" kept, every other
// byte written as UrlEncode writes it ("7203.T" stays, "a&b" gives "a%26b").
std::string UrlEncodeValue(std::string_view text);
// A six-digit YYMMDD date with its year expanded: 00..50 become 20xx, 51..99 19xx. Other
// lengths are returned unchanged.
std::string ExpandShortDate(std::string_view text);
