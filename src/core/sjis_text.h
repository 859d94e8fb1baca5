#pragma once
// Byte-level helpers for the program's CP932 texts: byte classes, cutting a text to a
// short-text capacity, trimming blanks and finding a character outside double-byte pairs.
#include <cstddef>
#include <string>
#include <string_view>

// The bound of a short text: a length byte and up to 255 bytes.
constexpr std::size_t kShortTextMax = 255;

enum class TSjisByteClass { Single, Lead, Invalid };

// 0x20..0x7E and 0xA1..0xDF stand alone, 0x81..0x9F and 0xE0..0xFF begin a double-byte
// character, and 0x00..0x1F, 0x7F, 0x80, 0xA0 are control or invalid bytes.
TSjisByteClass SjisByteClass(unsigned char c);

// The text cut to capacity bytes (a plain byte cut, as a short text assignment does).
std::string ShortText(std::string_view text, std::size_t capacity = kShortTextMax);

// Bytes 0..32 (blanks and control characters) removed at both ends, or at the start only.
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimBlanksLeft(std::string_view text);

// Position of the first byte equal to c that begins a character (never the second byte of
// a double-byte character), or npos.
std::size_t FindSjisChar(std::string_view text, char c);

// n spaces (none when n <= 0).
std::string Spaces(long long n);
