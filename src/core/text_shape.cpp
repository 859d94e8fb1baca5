/*
 * Builds new strings from CP932 bytes and keeps no state between calls. Widths and limits count
 * bytes, not characters, and the two padding routines share one helper that works out the missing
 * spaces. The two URL encoders share the writer of a percent-encoded byte.
 */
#include "core/text_shape.h"

#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace {

// Up to 77 spaces: as many as width lacks beyond the text's length.
std::string PaddingFor(std::size_t length, int32_t width) {
    // Signed 64-bit arithmetic, so length 10 and width 8 give -2 and not a huge unsigned count.
    const long long missing = static_cast<long long>(width) - static_cast<long long>(length);
    return Spaces(std::min(missing, 77LL));
}

}  // namespace

std::string RemoveSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The second byte goes along with its lead byte and is never tested by itself. A lead byte
        // at the very end takes the other branch and is copied alone.
        if (IsSjisLeadByte(c) && i + 1 < text.size()) {
            out += text.substr(i, 2);
            ++i;
        } else if (c != ' ') {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string PadRight(std::string_view s, int32_t width) {
    std::string out = ShortText(s);
    out += PaddingFor(out.size(), width);
    return ShortText(out);
}

std::string AlignRightNoSpaces(std::string_view s, int32_t width) {
    std::string t(TrimBlanks(s.substr(0, kShortTextMax)));
    // Each pass deletes the first space still left, so a seventh inner space stays. The byte
    // search cannot hit half a character, since 0x20 is no CP932 second byte.
    for (int k = 0; k < 6; ++k) {
        std::size_t p = t.find(' ');
        if (p == std::string::npos) break;
        t.erase(p, 1);
    }
    return ShortText(PaddingFor(t.size(), width) + t);
}

std::string CopySjisLeft(std::string_view s, int32_t limit) {
    s = s.substr(0, kShortTextMax);
    std::string out;
    std::size_t i = 0;  // 0-based; the position the limit counts is i + 1
    while (i < s.size()) {
        switch (SjisByteClass(static_cast<unsigned char>(s[i]))) {
        case TSjisByteClass::Single:
            out += s[i];
            i += 1;
            break;
        case TSjisByteClass::Lead:
            if (i + 1 < s.size()) out += s.substr(i, 2);  // a lead byte at the end is dropped
            i += 2;
            break;
        case TSjisByteClass::Invalid:
            return out;
        }
        // Tested after the copy, so a valid first character is kept whatever the limit. With limit
        // 6, "ABCDあい" goes on at i = 4 (5 < 6) and stops at i = 6, after "あ".
        if (static_cast<long long>(i) + 1 >= limit) break;
    }
    return out;
}

std::string UpperShortStr(std::string_view s) { return Cp932Upper(s.substr(0, kShortTextMax)); }

namespace {

void AppendPercentByte(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

bool IsUnreservedByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    // Reading the bytes as unsigned keeps those from 0x80 up positive, so both halves index kHex
    // within 0..15.
    for (unsigned char c : text) AppendPercentByte(out, c);
    return out;
}

std::string UrlEncodeValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsUnreservedByte(c)) out += static_cast<char>(c);
        else AppendPercentByte(out, c);
    }
    return out;
}

std::string ExpandShortDate(std::string_view text) {
    if (text.size() != 6) return std::string(text);
    // "240305" gives "20240305" and "991231" gives "19991231". A year that is not a number reads
    // as 0 and so gets "20".
    return (TextToInt(text.substr(0, 2)) <= 50 ? "20" : "19") + std::string(text);
}
