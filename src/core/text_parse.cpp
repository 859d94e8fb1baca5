#include "core/text_parse.h"

#include "core/sjis_text.h"
#include "platform/text_codec.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The characters of the number at the start of text: "+", "-", "." and digits are kept,
// spaces and commas are passed over, anything else (or a double-byte character) ends it.
std::string CollectNumber(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (IsSjisLeadByte(c)) break;
        bool numeric = IsDigit(c) || c == '+' || c == '-' || c == '.';
        if (numeric) out.push_back(static_cast<char>(c));
        if (!numeric && c != ' ' && c != ',') break;
    }
    return out;
}

// An optional sign, digits and at most one point, with at least one digit. Returns the
// text without a "+" sign, ready for from_chars, or an empty text.
std::string DecimalNumber(const std::string& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int digits = 0, points = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (IsDigit(static_cast<unsigned char>(s[k]))) ++digits;
        else if (s[k] == '.' && points == 0) ++points;
        else return std::string();
    }
    if (digits == 0) return std::string();
    return (negative ? "-" : "") + s.substr(i);
}

// Parses the collected number; false when it is not one or does not fit T.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    std::string s = DecimalNumber(CollectNumber(text));
    if (s.empty()) return false;
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = v;
    return true;
}

// The value as a 6-byte real holds it: a 40-bit significand and magnitudes from 2^-128 to
// just under 2^127. Values too small become 0; too large ones do not parse.
bool ToReal48(double x, double& out) {
    if (x == 0) {
        out = x;
        return true;
    }
    int e = 0;
    double m = std::frexp(x, &e);  // 0.5 <= |m| < 1
    double r = std::ldexp(std::nearbyint(std::ldexp(m, 40)), e - 40);
    if (std::fabs(r) < std::ldexp(1.0, -128)) r = 0;
    if (std::fabs(r) >= std::ldexp(1.0, 127)) return false;
    out = r;
    return true;
}

}  // namespace

float TextToFloat(std::string_view text) {
    float v = 0;
    return ParseNumber(TrimBlanks(text), v) ? v : 0.0f;
}

float ShortTextToFloat(std::string_view text) {
    return TextToFloat(text.substr(0, kShortTextMax));
}

double ShortTextToReal(std::string_view text) {
    double v = 0, r = 0;
    if (!ParseNumber(text.substr(0, kShortTextMax), v) || !ToReal48(v, r)) return 0;
    return r;
}

int32_t TextToInt(std::string_view text) {
    text = text.substr(0, kShortTextMax);
    if (text.empty()) return 0;
    double x = TextToFloat(text);
    if (x < -2147483647.0 || x > 2147483647.0) return 0;
    if (x != std::trunc(x)) return static_cast<int32_t>(std::trunc(x + 0.5));
    return static_cast<int32_t>(x);
}

int32_t ShortTextToInt(std::string_view text) {
    if (text.empty()) return 0;
    double x = ShortTextToReal(text);
    if (x > 2147483647.0) return 0;
    double r = std::nearbyint(x);
    if (r < -2147483648.0) return 0;
    return static_cast<int32_t>(r);
}

uint16_t ShortTextToWord(std::string_view text) {
    if (text.empty()) return 0;
    double x = ShortTextToReal(text);
    if (x < 0 || x > 65535.0) return 0;
    return static_cast<uint16_t>(std::nearbyint(x));
}
