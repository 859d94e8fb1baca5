/*
 * Turns dates into the texts that history pages use, and cleans number cells and separated fields.
 * The helpers above cut digits out of date texts and pad two-digit parts; the public functions
 * build on them and hand results back through reference parameters. BackDateText does its date
 * arithmetic on an eight-digit text, which it steps with PrevDateStr and then cuts up again. No
 * state is kept between calls.
 */
#include "download/history_dates.h"

#include "core/sjis_text.h"
#include "data/bar_aggregation.h"
#include "data/date_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The double remainder keeps negative numbers in range too: 2024 gives "24" and -1 gives "99".
std::string TwoDigits(int32_t n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(((n % 100) + 100) % 100));
    return buffer;
}

// One character that is no digit makes the whole value 0; a text that ends early gives the digits
// it has.
int32_t DigitsValue(const std::string& text, std::size_t from, std::size_t count) {
    int32_t value = 0;
    for (std::size_t i = from; i < from + count && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Len alone marks the end of the field, as no terminator is written.
void SetSlot(TFieldSlot& slot, const std::string& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), sizeof slot.Chars);
    slot.Len = static_cast<uint8_t>(n);
    std::memcpy(slot.Chars, text.data(), n);
}

}  // namespace

void MonthAbbrev(int32_t month, std::string& text) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month >= 1 && month <= 12) text = kMonths[month - 1];
}

void UsDateText(const std::string& date, std::string& text) {
    std::string month;
    MonthAbbrev(DigitsValue(date, 5, 2), month);
    // The min keeps substr from throwing on a date shorter than eight characters.
    text = month + " " + date.substr(std::min<std::size_t>(8, date.size()), 2) + ", " + date.substr(0, 4);
}

void LastDayText(int32_t& year, int32_t& month, int32_t& day, std::string& out) {
    if (day == 0) {
        // Changes the caller's variables too: 2024, 3, 0 become 2024, 2, 29.
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = DaysInMonth(year, month);
    }
    out = TwoDigits(year) + TwoDigits(month) + TwoDigits(day);
}

void BackDateText(bool usForm, int32_t year, int32_t month, std::string& text, int32_t back,
                  int32_t day) {
    // Walked back from the first of the month, so that month ends and leap days come out
    // right.
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    const int64_t target = static_cast<int64_t>(day) - back;
    int32_t d = 1;
    std::string date;
    // A target inside the month needs no walk, only a cut at the month's end.
    if (target >= 1) d = static_cast<int32_t>(std::min<int64_t>(target, DaysInMonth(year, month)));
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", static_cast<int>(year), static_cast<int>(month),
                  static_cast<int>(d));
    date = buffer;
    // Day 5 of March 2024 with back 10 gives target -5, so six steps lead from 1 March to 24
    // February.
    for (int64_t i = target; i < 1 && i > 1 - 36600; ++i) PrevDateStr(date);
    const int32_t y = DigitsValue(date, 0, 4), m = DigitsValue(date, 4, 2);
    d = DigitsValue(date, 6, 2);
    if (usForm) {
        std::string name;
        MonthAbbrev(m, name);
        text = name + " " + std::to_string(d) + ", " + std::to_string(y);
    } else {
        text = std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日";
    }
}

void KeepNumberChars(const std::string& text, std::string& out) {
    std::string kept;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.') kept += c;
    // Built apart first, so text and out may be the same string.
    out = kept;
}

int32_t SplitAnsiFields(char sep, const std::string& text, TFieldTable& table) {
    std::memset(&table, 0, sizeof table);
    std::string rest = text;
    int32_t count = 0;
    while (count < 100 && !rest.empty()) {
        const std::size_t p = FindSjisChar(rest, sep);
        if (p == std::string::npos) {
            SetSlot(table.Slots[++count], rest);
            break;
        }
        SetSlot(table.Slots[++count], rest.substr(0, p));
        rest.erase(0, p + 1);
        // A rest of blanks alone becomes empty here and ends the loop, so "a,  " gives one field.
        rest.erase(rest.find_last_not_of(' ') + 1);
    }
    return count;
}
