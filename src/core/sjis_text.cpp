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

std::string_view TrimBlanks(std::string_view text) {
    text = TrimBlanksLeft(text);
    std::size_t b = text.size();
    while (b > 0 && static_cast<unsigned char>(text[b - 1]) <= 0x20) --b;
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
