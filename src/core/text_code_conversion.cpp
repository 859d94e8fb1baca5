/*
 * Turns EUC-JP and UTF-8 bytes into CP932 text. The EUC path strips the top bits of each byte pair
 * and computes the Shift-JIS code arithmetically, while both UTF-8 entry points go through UTF-16
 * and leave the mapping to Utf16ToCp932. No state is kept between calls, so a character split
 * across two calls is not joined.
 */
#include "core/text_code_conversion.h"

#include "platform/faults.h"
#include "platform/text_codec.h"

namespace {

// The lenient decoder; a four-byte sequence gives a surrogate pair (code points beyond
// U+10FFFF or below U+10000 still give a well-formed pair, which then has no CP932 form).
std::u16string DecodeUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t len =
            c < 0x80 ? 1 : c < 0xC0 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 0;
        if (len == 0) {
            ++i;
            continue;
        }
        // Ends the whole loop, so tail() below never reads past the text.
        if (len > text.size() - i) break;
        auto tail = [&](std::size_t k) { return static_cast<uint32_t>(text[i + k]) & 0x3Fu; };
        uint32_t cp;
        switch (len) {
        case 1: cp = c; break;
        case 2: cp = ((c & 0x1Fu) << 6) | tail(1); break;
        // E3 81 82 gives 3 << 12 | 1 << 6 | 2 = 0x3042.
        case 3: cp = ((c & 0x0Fu) << 12) | (tail(1) << 6) | tail(2); break;
        default: cp = ((c & 0x07u) << 18) | (tail(1) << 12) | (tail(2) << 6) | tail(3); break;
        }
        if (len == 4) {
            const uint32_t v = cp - 0x10000u;
            out += static_cast<char16_t>(0xD800u | ((v >> 10) & 0x3FFu));
            out += static_cast<char16_t>(0xDC00u | (v & 0x3FFu));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

}  // namespace

std::string EucToSjis(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x81) {
            out += static_cast<char>(c);
            i += 1;
            continue;
        }
        if (i + 1 < text.size()) {
            const unsigned char c2 = static_cast<unsigned char>(text[i + 1]);
            // Both bytes are masked to 7 bits, so the result is at most 0xF09F and JisToSjis
            // cannot raise ERangeError from here.
            const uint16_t sjis =
                JisToSjis(static_cast<uint16_t>(((c & 0x7Fu) << 8) | (c2 & 0x7Fu)));
            out += static_cast<char>(sjis >> 8);
            out += static_cast<char>(sjis & 0xFF);
        }
        i += 2;
    }
    return out;
}

uint16_t JisToSjis(uint16_t jis) {
    const int32_t j1 = jis >> 8, j2 = jis & 0xFF;
    // Two JIS rows share one lead byte: 0x23 and 0x24 both give 0x82.
    int32_t s1 = (j1 + 1) / 2 + 0x70;
    // Jumps over 0xA0..0xDF, which are not lead bytes: row 0x5F gives 0xA0, then 0xE0.
    if (s1 > 0x9F) s1 += 0x40;
    int32_t s2;
    // Even rows take the upper half of the trail bytes, from 0x9F. Odd rows take the lower half
    // and skip 0x7F: 0x5F gives 0x7E, 0x60 gives 0x80.
    if (j1 % 2 == 0) s2 = j2 + 0x7E;
    else if (j2 < 0x60) s2 = j2 + 0x1F;
    else s2 = j2 + 0x20;
    const int32_t sjis = s1 * 256 + s2;
    if (sjis > 0xFFFF) throw ERangeError();
    return static_cast<uint16_t>(sjis);
}

std::string Utf8ToAnsi(std::string_view text) { return Utf16ToCp932(DecodeUtf8(text)); }

std::string Utf8BomToAnsi(std::string_view text) {
    // The three bytes are dropped unchecked; the clamp keeps substr from throwing on shorter
    // texts.
    std::string_view rest = text.substr(text.size() < 3 ? text.size() : 3);
    std::u16string wide = DecodeUtf8(rest);
    std::string out = Utf16ToCp932(wide);
    // An empty result from a non-empty text means the converter is not available.
    if (out.empty() && !wide.empty()) return std::string(rest);
    return out;
}
