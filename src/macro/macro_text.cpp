/*
 * Converts between values and their written form in macros: number texts to doubles, doubles to
 * the general form, and strings to and from C and Pascal literals. A number text is tried as
 * floating point first and as a 32-bit integer second, and only when both refuse is it an error.
 * Formatting takes a short route for whole numbers and otherwise rearranges 15 scientific digits.
 * The literal routines work on bytes but test for double-byte characters wherever a trail byte
 * could pass for a special character. Malformed input is reported by throwing EExecError.
 */
#include "macro/macro_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "macro/macro_errors.h"
#include "platform/text_codec.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reading past the end gives a zero byte, which matches no digit, sign or space, so the scanning
// loops stop there without bounds checks of their own.
char At(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

// A lead byte followed by a byte that can end a double-byte character.
bool IsDoubleByteAt(std::string_view text, std::size_t i, std::size_t end) {
    // A lead byte with no partner before end counts as a single byte.
    if (i + 1 >= end) return false;
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    // The trail range includes 0x5C, the backslash, which is why callers must make this test
    // before looking for escapes.
    return IsSjisLeadByte(lead) && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

[[noreturn]] void NotANumber() { throw EExecError("数値を表す文字列が不正です"); }
[[noreturn]] void BadQuotes() { throw EExecError("引用符の使い方が不正です"); }

// Skips blanks only; a tab or line break before a number makes the text invalid.
std::size_t SkipSpaces(std::string_view text, std::size_t i) {
    while (At(text, i) == ' ') ++i;
    return i;
}

// Decimal exponent of the leading digit of digits scaled by 10^exponent, for telling an
// overflow from an underflow. Exponent texts are capped far beyond the double range.
int64_t LeadingMagnitude(std::string_view intDigits, std::string_view fracDigits,
                         std::string_view expDigits, bool expNegative) {
    int64_t exponent = 0;
    for (char c : expDigits) {
        // Once the cap is reached further digits are ignored, so the value stays below 10^10 and
        // cannot overflow, however long the exponent text is.
        if (exponent < 1000000000) exponent = exponent * 10 + (c - '0');
    }
    if (expNegative) exponent = -exponent;
    std::size_t k = intDigits.find_first_not_of('0');
    // The result m places the value between 10^(m-1) and 10^m: "0012" has k = 2 and gives 2, while
    // "0.001" has k = 2 in the fraction and gives -2.
    if (k != std::string_view::npos) return static_cast<int64_t>(intDigits.size() - k) + exponent;
    k = fracDigits.find_first_not_of('0');
    if (k == std::string_view::npos) return INT64_MIN / 2;  // zero
    return -static_cast<int64_t>(k) + exponent;
}

// Floating-point reading; false when the text has another form.
bool ReadFloatText(std::string_view text, double& value) {
    std::size_t i = SkipSpaces(text, 0);
    bool negative = false;
    // The sign is taken off here because from_chars accepts no leading plus; it is applied again
    // at the end.
    if (At(text, i) == '+' || At(text, i) == '-') negative = text[i++] == '-';
    const std::size_t mantissa = i;
    while (IsDigit(At(text, i))) ++i;
    const std::string_view intDigits = text.substr(mantissa, i - mantissa);
    std::string_view fracDigits;
    bool point = false;
    if (At(text, i) == '.') {
        point = true;
        const std::size_t start = ++i;
        while (IsDigit(At(text, i))) ++i;
        fracDigits = text.substr(start, i - start);
    }
    if (intDigits.empty() && !point) return false;
    std::string_view expDigits;
    bool expNegative = false;
    if (At(text, i) == 'e' || At(text, i) == 'E') {
        ++i;
        if (At(text, i) == '+' || At(text, i) == '-') expNegative = text[i++] == '-';
        const std::size_t start = i;
        while (IsDigit(At(text, i))) ++i;
        // An exponent mark needs digits: "1e" is refused here, and the integer reader refuses it
        // too.
        if (i == start) return false;
        expDigits = text.substr(start, i - start);
    }
    // Leftover characters mean another form. "0x1F" stops at the x after reading "0" and so is
    // left to ReadIntegerText.
    if (i != text.size()) return false;
    // from_chars needs at least one digit, so a point without digits is settled before it; ".e5"
    // is 0 as well.
    if (intDigits.empty() && fracDigits.empty()) {  // a lone point
        value = 0;
        return true;
    }
    double magnitude = 0;
    const char* first = text.data() + mantissa;
    const auto result = std::from_chars(first, text.data() + text.size(), magnitude);
    // from_chars reports overflow and underflow with the same code and leaves magnitude unset by
    // the text. "1e400" has leading magnitude 401 and throws, "1e-400" has -399 and becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        if (LeadingMagnitude(intDigits, fracDigits, expDigits, expNegative) > 0)
            throw EExecError("数値が大きすぎてオーバーフローしました");
        magnitude = 0;
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// 32-bit integer reading; false when the text has another form or does not fit.
bool ReadIntegerText(std::string_view text, double& value) {
    std::size_t i = SkipSpaces(text, 0);
    bool negative = false;
    if (At(text, i) == '+' || At(text, i) == '-') negative = text[i++] == '-';
    bool hex = false;
    if (At(text, i) == '$' || At(text, i) == 'x' || At(text, i) == 'X') {
        hex = true;
        ++i;
    } else if (At(text, i) == '0' && (At(text, i + 1) == 'x' || At(text, i + 1) == 'X')) {
        hex = true;
        i += 2;
    }
    const std::size_t start = i;
    // A negative decimal may reach one further than a positive one, down to -2147483648;
    // hexadecimal may use all 32 bits.
    const uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    uint64_t number = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) return false;
        number = number * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checking after every digit keeps number within 32 bits before the next multiplication,
        // so the 64-bit arithmetic cannot wrap on long texts.
        if (number > limit) return false;
    }
    // A sign or prefix alone, such as "$", is no number.
    if (i == start) return false;
    // Hexadecimal texts give the bit pattern of a 32-bit integer.
    const uint32_t bits = static_cast<uint32_t>(negative ? 0u - number : number);
    // The bits are reinterpreted as signed: "$FFFFFFFF" gives -1, and "-$1" wraps to the same
    // pattern and also gives -1.
    value = static_cast<int32_t>(bits);
    return true;
}

}  // namespace

double MacroTextToNumber(std::string_view text) {
    double value = 0;
    // The order matters: 3000000000 does not fit 32 bits but is a valid double, so it must be read
    // here first.
    if (ReadFloatText(text, value)) return value;
    if (ReadIntegerText(text, value)) return value;
    NotANumber();
}

std::string FloatToGeneralText(double x) {
    std::string text;
    AssignGeneralText(text, x);
    return text;
}

void AssignGeneralText(std::string& text, double x) {
    text.clear();  // then appended: the cheaper copy into the buffer there is
    AppendGeneralText(text, x);
}

void AppendGeneralText(std::string& text, double x) {
    // A whole number below 10^15 in size has at most 15 digits: the general form is its
    // digits, as the scientific route would give them.
    if (x > -1e15 && x < 1e15) {
        // The range test keeps this cast defined. NaN and the infinities fail it and take the
        // digit route, as do fractions, which fail the comparison below.
        const auto whole = static_cast<int64_t>(x);
        if (static_cast<double>(whole) == x) {
            char buffer[24];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
            text.append(buffer, result.ptr);
            return;
        }
    }
    text += FloatToGeneralTextByDigits(x);
}

std::string FloatToGeneralTextByDigits(double x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    if (x == 0) return "0";
    char buffer[64];
    // Fourteen places after the point plus the leading digit make the 15 significant digits.
    // Rounding happens here, so the exponent below is already the rounded one: 999999999999999.9
    // becomes 1E15.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);  // [-]d.ddddddddddddddde[+-]dd
    const bool negative = scientific[0] == '-';
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    std::string text = negative ? "-" : "";
    // For 1234.5 the digits are "12345" and the exponent is 3, so pointAt is 4 and the text splits
    // into "1234" and "5".
    const int pointAt = exponent + 1;  // digits before the point
    // The limits keep 0.0001 (pointAt -3) in plain form, while 0.00001 becomes 1E-5 and 10^15
    // (pointAt 16) becomes 1E15.
    if (pointAt > 15 || pointAt < -3) {
        text += digits[0];
        if (digits.size() > 1) text += "." + digits.substr(1);
        text += "E" + std::to_string(exponent);
    } else if (pointAt <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    } else if (digits.size() <= static_cast<std::size_t>(pointAt)) {
        // Trailing zeros were stripped from digits, so they are put back up to the point: "12"
        // with pointAt 4 gives 1200.
        text += digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
                digits.substr(static_cast<std::size_t>(pointAt));
    }
    return text;
}

std::string QuoteTextC(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string literal = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Copied whole, because escaping a trail byte that equals a backslash would split the
        // character.
        if (IsDoubleByteAt(text, i, text.size())) {
            literal.append(text, i, 2);
            ++i;
            continue;
        }
        // Unsigned, so that bytes from 128 up are not taken for control bytes and the table index
        // stays within 0 to 15.
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\t': literal += "\\t"; break;
            case '\n': literal += "\\n"; break;
            case '\r': literal += "\\r"; break;
            case '"': literal += "\\\""; break;
            case '\\': literal += "\\\\"; break;
            default:
                if (c < 32 || c == 127) {
                    // Always two digits, as UnquoteTextC requires: byte 1 is written \x01.
                    literal += "\\x";
                    literal += kHex[c >> 4];
                    literal += kHex[c & 15];
                } else {
                    literal += static_cast<char>(c);
                }
        }
    }
    literal += '"';
    return literal;
}

std::string UnquoteTextC(const std::string& literal) {
    const std::size_t n = literal.size();
    if (n < 2 || literal[0] != '"' || literal[n - 1] != '"') BadQuotes();
    // Index of the closing quote; no escape or character may reach into it.
    const std::size_t end = n - 1;
    std::string text;
    std::size_t i = 1;
    while (i < end) {
        if (IsDoubleByteAt(literal, i, end)) {
            text.append(literal, i, 2);
            i += 2;
            continue;
        }
        const char c = literal[i];
        if (c != '\\') {
            text += c;
            ++i;
            continue;
        }
        // A backslash just before the closing quote escapes it: the literal never closed.
        if (i + 1 >= end) BadQuotes();
        const char d = literal[i + 1];
        switch (d) {
            case '"': text += '"'; i += 2; break;
            case '\\': text += '\\'; i += 2; break;
            case 'n': text += '\n'; i += 2; break;
            case 'r': text += '\r'; i += 2; break;
            case 't': text += '\t'; i += 2; break;
            case 'x': {
                // The check above ensures i + 2 does not exceed end, so this unsigned difference
                // cannot wrap.
                if (end - (i + 2) < 2) throw EExecError("文字コードは16進2桁で指定して下さい");
                const int high = HexValue(literal[i + 2]);
                const int low = HexValue(literal[i + 3]);
                if (high < 0 || low < 0) throw EExecError("16進文字コードが不正です");
                text += static_cast<char>(high * 16 + low);
                i += 4;
                break;
            }
            default: {
                // Any other escape stays as written, a double-byte character whole.
                const std::size_t next = IsDoubleByteAt(literal, i + 1, end) ? i + 3 : i + 2;
                // Both the backslash and what follows are kept: \q yields two characters.
                text.append(literal, i, next - i);
                i = next;
            }
        }
    }
    return text;
}

std::string QuoteTextPascal(const std::string& text) {
    // The loop writes nothing for an empty text, yet UnquoteTextPascal refuses an empty literal.
    if (text.empty()) return "''";
    std::string literal;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool doubleByte = IsDoubleByteAt(text, i, text.size());
        if (doubleByte || (c >= 32 && c <= 126)) {
            // A quote is opened or closed only where the kind of byte changes, so a, tab, b
            // becomes 'a'#9'b'.
            if (!quoted) literal += '\'';
            quoted = true;
            if (doubleByte) {
                literal.append(text, i, 2);
                ++i;
            } else {
                literal += c == '\'' ? "''" : std::string(1, static_cast<char>(c));
            }
        } else {
            if (quoted) literal += '\'';
            quoted = false;
            literal += '#' + std::to_string(c);
        }
    }
    if (quoted) literal += '\'';
    return literal;
}

std::string UnquoteTextPascal(const std::string& literal) {
    const std::size_t n = literal.size();
    // Parts follow each other without separators, and the first must begin with one of these two
    // marks.
    if (n == 0 || (literal[0] != '#' && literal[0] != '\'')) BadQuotes();
    std::string text;
    std::size_t i = 0;
    while (i < n) {
        if (literal[i] == '\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                // Bytes can be copied singly here: a trail byte is at least 0x40 and so is never
                // mistaken for a quote.
                if (literal[i] != '\'') {
                    text += literal[i++];
                } else if (i + 1 < n && literal[i + 1] == '\'') {
                    text += '\'';
                    i += 2;
                } else {
                    ++i;
                    closed = true;
                    break;
                }
            }
            if (!closed) BadQuotes();
        } else if (literal[i] == '#') {
            const std::size_t start = ++i;
            while (i < n && literal[i] != '#' && literal[i] != '\'') ++i;
            const std::string_view code(literal.data() + start, i - start);
            const bool hex = !code.empty() && code[0] == '$';
            const std::string_view digits = hex ? code.substr(1) : code;
            if (digits.empty()) throw EExecError("文字コードが不正です");
            uint32_t value = 0;
            for (char c : digits) {
                const int digit = hex ? HexValue(c) : (IsDigit(c) ? c - '0' : -1);
                if (digit < 0) throw EExecError("文字コードが不正です");
                // Accumulation stops from 256 on, which prevents overflow, but the remaining
                // digits are still checked, so #999x is reported as malformed rather than too
                // large.
                if (value < 256) value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
            }
            if (value >= 256) throw EExecError("文字コードは255以内で指定して下さい");
            text += static_cast<char>(value);
        } else {
            // Reached only by a stray character after a closed quote, as in 'a'b, since a code
            // part runs on to the next mark.
            BadQuotes();
        }
    }
    return text;
}
