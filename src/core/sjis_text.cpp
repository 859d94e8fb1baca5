#include "core/sjis_text.h"

#include "platform/text_codec.h"

TSjisByteClass SjisByteClass(unsigned char c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF)) return TSjisByteClass::Single;
    if (IsSjisLeadByte(c)) return TSjisByteClass::Lead;
    return TSjisByteClass::Invalid;
}

std::string ShortText(std::string_view text, std::size_t capacity) {
    return std::string(text.substr(0, capacity));
}

std::string_view TrimBlanksLeft(std::string_view text) {
    std::size_t a = 0;
    while (a < text.size() && static_cast<unsigned char>(text[a]) <= 0x20) ++a;
    return text.substr(a);
}

namespace {

// Whether byte i is the second byte of a double-byte character, as a scan from the start
// of text pairs them. A byte that cannot begin a character ends one, so the lead bytes in
// a row before i pair from its far end: i is a second byte when they are odd in number.
bool IsSecondByte(std::string_view text, std::size_t i) {
    std::size_t leads = 0;
    while (leads < i && IsSjisLeadByte(static_cast<unsigned char>(text[i - 1 - leads]))) ++leads;
    return leads % 2 == 1;
}

}  // namespace

// A byte that a lead byte before it takes as its second byte is no blank: it stays, so a
// field never ends in half a character that FindSjisChar would pair with what follows.
std::string_view TrimBlanks(std::string_view text) {
    text = TrimBlanksLeft(text);
    std::size_t b = text.size();
    while (b > 0 && static_cast<unsigned char>(text[b - 1]) <= 0x20 && !IsSecondByte(text, b - 1))
        --b;
    return text.substr(0, b);
}

std::size_t FindSjisChar(std::string_view text, char c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) return i;
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i]))) ++i;
    }
    return std::string_view::npos;
}

std::string Spaces(long long n) {
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}
