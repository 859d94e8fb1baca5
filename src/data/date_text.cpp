/*
 * Reads a date text into numbers, compares or steps it, and writes a stepped date back in the form
 * it had. SplitDate is the gate for comparing and stepping: it checks length and digits but not
 * whether month and day exist, so "20240231" still compares as a number. Short travels in
 * TDateParts from reading to writing, so a six-character date keeps its length.
 */
#include "data/date_text.h"

#include <cstdio>

namespace {

struct TDateParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    bool Short = false;  // six characters
};

bool ReadDigits(std::string_view s, int& value) {
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Splits a six- or eight-character date into its numbers (the year as written).
bool SplitDate(std::string_view s, TDateParts& parts) {
    if (s.size() != 6 && s.size() != 8) return false;
    parts.Short = s.size() == 6;
    const std::size_t yearLen = parts.Short ? 2 : 4;
    return ReadDigits(s.substr(0, yearLen), parts.Year) &&
           ReadDigits(s.substr(yearLen, 2), parts.Month) &&
           ReadDigits(s.substr(yearLen + 2, 2), parts.Day);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

// Writes the date back in the form it came in; false when the year does not fit.
bool WriteDate(const TDateParts& parts, std::string& date) {
    char buffer[40];
    if (parts.Short) {
        std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", parts.Year % 100, parts.Month,
                      parts.Day);
    } else {
        if (parts.Year < 0 || parts.Year > 9999) return false;
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", parts.Year, parts.Month, parts.Day);
    }
    date = buffer;
    return true;
}

}  // namespace

bool DateOrderOf(std::string_view date, long& order) {
    TDateParts p;
    if (!SplitDate(date.substr(0, 10), p)) return false;
    // Two-digit years need their century before they can be ordered: "491231" becomes 20491231 and
    // "500101" becomes 19500101, so the second is the earlier.
    if (p.Short) p.Year += p.Year < 50 ? 2000 : 1900;
    if (p.Year == 0) return false;
    order = (p.Year * 100L + p.Month) * 100L + p.Day;
    return true;
}

int CompareDateStr(std::string_view a, std::string_view b) {
    long ka = 0, kb = 0;
    if (!DateOrderOf(a, ka) || !DateOrderOf(b, kb)) return -99;
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

void NextDateStr(std::string& date) {
    TDateParts p;
    if (!SplitDate(date, p)) return;
    if (p.Short) p.Year += 2000;
    if (++p.Day > DaysInMonth(p.Year, p.Month)) {
        p.Day = 1;
        if (++p.Month > 12) {
            p.Month = 1;
            ++p.Year;
        }
    }
    WriteDate(p, date);
}

void PrevDateStr(std::string& date) {
    TDateParts p;
    if (!SplitDate(date, p)) return;
    // Adding 2000 keeps the year positive when stepping back from 00: "000101" goes to 1999 and is
    // written as "991231".
    if (p.Short) p.Year += 2000;
    if (--p.Day < 1) {
        if (--p.Month < 1) {
            p.Month = 12;
            --p.Year;
        }
        // The month has to be settled first, since its length gives the day: "20240301" goes to
        // month 2 and then day 29.
        p.Day = DaysInMonth(p.Year, p.Month);
    }
    WriteDate(p, date);
}

std::string SlashedDateText(std::string_view date) {
    auto part = [&](std::size_t from) {
        // substr throws when the start lies past the end, so a short text gets empty parts
        // instead: "24" gives "24//".
        return from < date.size() ? date.substr(from, 2) : std::string_view();
    };
    std::string text(part(0));
    text += '/';
    text += part(2);
    text += '/';
    text += part(4);
    return text;
}
