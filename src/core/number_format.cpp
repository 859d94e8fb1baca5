/*
 * Lays numbers out as text by rounding decimal digits held in strings, not binary fractions.
 * DecimalDigits splits the value, RoundAt rounds the digits, and FixedLayout adds sign, point and
 * padding; most of the public functions then cut, trim, zero-fill or group that result.
 * FloatToCommaText takes the first two steps itself because its separators come from the locale. A
 * text too long for its width is generally cut, not reported, so callers must choose widths that
 * fit their values.
 */
#include "core/number_format.h"

#include "core/sjis_text.h"
#include "platform/faults.h"
#include "platform/text_codec.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The digits of |x| split at the decimal point.
struct TDecimal {
    std::string Int;   // at least one digit
    std::string Frac;
};

// |x| (finite) as the shortest decimal text that reads back as x.
TDecimal DecimalDigits(double x) {
    // Large enough for every finite double: the longest fixed texts, those of the tiniest values,
    // stay under 330 characters.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed);
    std::string_view s(buf, r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - buf) : 0);
    std::size_t point = s.find('.');
    TDecimal v;
    v.Int = std::string(s.substr(0, point));
    if (point != std::string_view::npos) v.Frac = std::string(s.substr(point + 1));
    if (v.Int.empty()) v.Int = "0";
    return v;
}

// Rounds at d decimals with halves away from zero; a negative d rounds to tens, hundreds
// and so on. Afterwards Frac holds exactly max(d, 0) digits.
void RoundAt(TDecimal& v, long long d) {
    // For 0.25 with d = 1 the digits are "0025", point is 2 and keep is 3; the dropped '5' turns
    // "002" into "003", which splits into "0" and "3".
    std::string digits = "0" + v.Int + v.Frac;  // the leading 0 takes a carry
    const long long point = static_cast<long long>(v.Int.size()) + 1;
    const long long keep = point + d;
    // Not even the leading 0 is kept, and as that digit can never round up, the result is zero.
    if (keep <= 0) {
        digits.clear();
    } else if (keep < static_cast<long long>(digits.size())) {
        bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        // Runs leftward while there is a carry: each 9 becomes 0 and the first other digit takes
        // it. 9.96 with d = 1 goes from "099" to "100", giving 10.0. The leading 0 stops the loop
        // at the latest.
        for (std::size_t i = digits.size(); up && i-- > 0;) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                up = false;
            }
        }
    }
    // Puts zeros back for integer digits that a negative d dropped, and pads missing decimals.
    // 1234 with d = -2 is kept as "012", refilled to "01200" and ends as 1200.
    digits.resize(static_cast<std::size_t>(std::max(point, keep)), '0');
    v.Int = digits.substr(0, static_cast<std::size_t>(point));
    v.Frac = digits.substr(static_cast<std::size_t>(point));
    std::size_t lead = v.Int.find_first_not_of('0');
    v.Int = lead == std::string::npos ? "0" : v.Int.substr(lead);
}

std::string ExponentText(double x, int d) {
    // The first call only measures; the buffer gets one byte more for the terminating zero, which
    // is removed afterwards.
    int n = std::snprintf(nullptr, 0, "%.*E", d, x);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*E", d, x);
    s.pop_back();
    return s;
}

// The fixed-point layout, right-aligned to at least w characters.
std::string FixedLayout(double x, int32_t w, int32_t d) {
    d = std::max(d, 0);
    std::string s;
    if (std::isnan(x)) {
        s = "NAN";
    } else if (std::isinf(x)) {
        s = x < 0 ? "-INF" : "INF";
    } else if (std::fabs(x) >= 1e36) {
        s = ExponentText(x, d);
    } else {
        TDecimal v = DecimalDigits(x);
        RoundAt(v, d);
        s = (x < 0 ? "-" : "") + v.Int;
        if (d > 0) s += "." + v.Frac;
    }
    if (static_cast<long long>(s.size()) < w)
        s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
    return s;
}

bool HasFraction(long double x) { return x != std::trunc(x); }

// Steps 1 to 3 of FloatToFixedText: the layout (or the zero text), cut to w + d characters.
std::string FixedTextUncut(int32_t w, int32_t d, double x) {
    std::string s;
    // Minus zero also compares equal to 0, so it takes the zero text and shows no sign. NaN does
    // not and goes to FixedLayout.
    if (x != 0) {
        s = FixedLayout(x, w, d);
    } else if (d > 0) {
        // The 2 stands for "0.", so w = 6 and d = 2 give two spaces and "0.00", six characters in
        // all.
        s = Spaces(std::min<int32_t>(77, CheckedSub(CheckedSub(w, d), 2))) + "0." +
            std::string(static_cast<std::size_t>(std::min(d, 12)), '0');
    } else {
        s = Spaces(std::min<int32_t>(77, CheckedSub(w, 1))) + "0";
    }
    // The limit is w + d, not w, so a number wider than w can still show some or all of its
    // decimals.
    const int32_t limit = CheckedAdd(w, d);
    if (static_cast<long long>(s.size()) > limit)
        s.resize(static_cast<std::size_t>(std::max(limit, 0)));
    return s;
}

std::string GroupDigits(const std::string& digits, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 gets one before
        // the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

// Decimal places that keep `count` significant digits of v.
long long SignificantDecimals(const TDecimal& v, int count) {
    // 12345.678 with count 12 leaves 7 decimals. An integer part longer than count gives a
    // negative result, which RoundAt takes as rounding to tens or higher. Below 1, zeros after the
    // point do not count as significant: 0.00123 allows 14.
    if (v.Int != "0") return count - static_cast<long long>(v.Int.size());
    std::size_t first = v.Frac.find_first_not_of('0');
    return count + static_cast<long long>(first == std::string::npos ? 0 : first);
}

}  // namespace

std::string NumToText(float x) { return FixedLayout(x, 1, 0).substr(0, 20); }

std::string ZeroPadNumber(int32_t width, float x) {
    std::string s = NumToText(x);
    const long long missing = static_cast<long long>(width) - static_cast<long long>(s.size());
    if (missing > 0) s.insert(0, static_cast<std::size_t>(std::min(missing, 12LL)), '0');
    return s;
}

std::string FloatToFixedText(int32_t w, int32_t d, double x) {
    std::string s = FixedTextUncut(w, d, x);
    // A cut just behind the integer digits leaves the point last, as in "1234." for (4, 1,
    // 1234.5).
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string FloatToZeroFixedText(int32_t w, int32_t d, float x) {
    std::string s = ShortText(FixedTextUncut(w, d, x));
    std::replace(s.begin(), s.end(), ' ', '0');
    return s;
}

std::string FloatToText1(float x) {
    if (!HasFraction(x)) return NumToText(x);
    // The layout is cut to five characters, so 12.5 stays "12.5" but 1234.5 shows as "1234".
    return ShortText(TrimBlanksLeft(FloatToFixedText(4, 1, x)));
}

std::string FloatToText2(float x) {
    if (!HasFraction(x)) return NumToText(x);
    return ShortText(TrimBlanksLeft(FloatToFixedText(6, 2, x)));
}

std::string FloatToCommaText(double x) {
    // DecimalDigits accepts only finite values, so infinities and NaN leave here.
    if (!std::isfinite(x)) return FixedLayout(x, 0, 0);
    const bool fraction = HasFraction(x);
    const int decimals = fraction ? 2 : 0;
    TDecimal v = DecimalDigits(x);
    // The 12-digit limit can take away the two decimals, which the resize below restores as zeros:
    // 123456789012.5 becomes 123456789013 and then ends in ".00".
    RoundAt(v, std::min<long long>(SignificantDecimals(v, 12), decimals));
    v.Frac.resize(static_cast<std::size_t>(decimals), '0');

    const QLocale locale;
    std::string text = x < 0 ? FromQt(locale.negativeSign()) : std::string();
    text += GroupDigits(v.Int, FromQt(locale.groupSeparator()));
    if (fraction) text += FromQt(locale.decimalPoint()) + v.Frac;
    return text;
}

std::string FormatCommaNumber(int32_t width, double x) {
    std::string r;
    if (x < 0 || x >= 1000) {
        std::string s;
        if (!HasFraction(x)) {
            s = NumToText(static_cast<float>(x));
        } else {
            // One decimal, which is dropped (not rounded away) outside -9.95 .. 0.
            s = FixedLayout(x, 0, 1);
            if (!(x > -9.95 && x < 0)) s.resize(s.size() - 2);
        }
        const std::size_t n = s.size();
        // Right-aligning in 20 characters puts the group boundaries at fixed positions, whatever
        // the length of the number.
        r = Spaces(20 - static_cast<long long>(n)) + s;
        int commas;
        // The count of commas follows the text length. A minus sign takes one character, so the
        // limits for negative values are one higher: "1234" and "-1234" both get one comma.
        if (x > 0) commas = n > 9 ? 3 : n >= 7 ? 2 : n >= 4 ? 1 : 0;
        else commas = n >= 11 ? 3 : n >= 8 ? 2 : n >= 5 ? 1 : 0;
        // After field positions 17, 14 and 11: before the last 3, 6 and 9 characters.
        static const std::size_t kCommaAfter[3] = {17, 14, 11};
        // Inserting from right to left keeps the later positions valid: 1234567 becomes "1234,567"
        // and then "1,234,567".
        for (int k = 0; k < commas; ++k) r.insert(kCommaAfter[k], 1, ',');
        std::size_t stray = r.find(" ,");
        if (stray != std::string::npos) r[stray + 1] = ' ';
        if (static_cast<long long>(r.size()) > width)
            r = r.substr(r.size() - static_cast<std::size_t>(std::max(width, 0)));
    } else if (x == 0) {
        r = Spaces(std::min<int32_t>(CheckedSub(width, 1), kShortTextMax)) + "0";
    } else {
        r = FloatToFixedText(width, HasFraction(x) ? 1 : 0, x);
    }
    return ShortText(r);
}

std::string FloatToWidthText(int32_t width, double x) {
    std::string t;
    if (!HasFraction(x)) {
        t = FloatToFixedText(width, 0, x);
    } else if (!HasFraction(10.0L * x)) {
        const int32_t narrower = CheckedSub(width, 1);
        t = FloatToFixedText(narrower, 1, x);
        // With width 5, 2.5 comes back as " 2.5" and needs one more space, while 123.5 already
        // fills five characters and stays as it is.
        if (static_cast<long long>(t.size()) == narrower) t.insert(0, 1, ' ');
    } else {
        t = FloatToFixedText(width, 2, x);
    }
    return t.substr(0, 10);
}

std::string JoinNumbers(char sep, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5,
                        int32_t n6) {
    const int32_t v[6] = {n1, n2, n3, n4, n5, n6};
    // Ends at -1 when all six are zero, so the loop below adds nothing. Zeros before the last
    // non-zero number stay, which keeps each number in its place.
    int last = 5;
    while (last >= 0 && v[last] == 0) --last;
    std::string out;
    for (int k = 0; k <= last; ++k) {
        if (k > 0) out += sep;
        out += NumToText(static_cast<float>(v[k]));
    }
    return out;
}
