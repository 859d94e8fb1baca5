#pragma once
// CP932 (Microsoft's Shift-JIS table) is the program's text encoding; these helpers are
// the only places where texts cross to UTF-8, UTF-16 or other page encodings.
#include <QString>
#include <string>
#include <string_view>

// A CP932 lead byte: the character is two bytes long.
inline bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || c >= 0xE0;
}

// Conversions through glibc iconv. Characters that the target lacks become '?'
// (CP932's default character); malformed input bytes are replaced the same way.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
std::string Utf16ToCp932(std::u16string_view utf16);
// Any encoding glibc iconv knows ("EUC-JP", "UTF-8" ...) into CP932.
std::string ConvertToCp932(std::string_view text, const char* fromEncoding);

// Qt widgets edge.
QString ToQt(const std::string& cp932);
QString ToQt(std::string_view cp932);
std::string FromQt(const QString& text);

// ASCII letters upper-cased; the trail bytes of double-byte characters stay as they are.
std::string Cp932Upper(std::string_view text);
