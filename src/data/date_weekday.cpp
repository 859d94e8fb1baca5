#include "data/date_weekday.h"

#include "data/bar_aggregation.h"

#include <cstdint>

namespace {

std::string_view Part(std::string_view text, std::size_t pos, std::size_t len) {
    return pos < text.size() ? text.substr(pos, len) : std::string_view();
}

// The date as the day count reads it: slashed forms lose their separators and keep their
// century (yyyy/mm/dd gives yyyymmdd, yy/mm/dd gives yymmdd); other texts stay as they are.
std::string CountedDate(std::string_view date) {
    const bool slashed = date.find('/') != std::string_view::npos;
    std::string out;
    if (date.size() == 10 && slashed) {
        out.append(Part(date, 0, 4)).append(Part(date, 5, 2)).append(Part(date, 8, 2));
    } else if (date.size() == 8 && slashed) {
        out.append(Part(date, 0, 2)).append(Part(date, 3, 2)).append(Part(date, 6, 2));
    } else {
        out.append(date);
    }
    return out;
}

// Years the day count gives true weekdays for: it starts on 1 January 1945 and takes every
// fourth year as a leap year, which holds until 2100.
constexpr int32_t LastCountedYear = 2099;

// The day number of a date, or -1 for a dated text outside the counted years. Six-digit
// dates always lie inside them (1945 .. 2044).
int32_t WeekdayDayNo(std::string_view date) {
    if (date.size() == 8) {
        int32_t year = 0;
        bool digits = true;
        for (std::size_t k = 0; k < 4; ++k) {
            if (date[k] < '0' || date[k] > '9') digits = false;
            else year = year * 10 + (date[k] - '0');
        }
        if (digits && (year < WeekBaseYear || year > LastCountedYear)) return -1;
    }
    return DateStrToDayNo(WeekBaseYear, date);
}

}  // namespace

void DateWeekdayText(std::string_view date, std::string& text) {
    static const char* const kNames[7] = {"(日)", "(月)", "(火)", "(水)",
                                          "(木)", "(金)", "(土)"};
    const int32_t dayNo = WeekdayDayNo(date);
    text = dayNo < 0 ? std::string(5, ' ') : std::string(kNames[dayNo % 7]);
}

bool IsWeekdayDate(std::string_view date) {
    const int32_t weekday = DateWeekdayNo(date);
    return weekday >= 1 && weekday <= 5;
}

int32_t DateWeekdayNo(std::string_view date) {
    if (date.empty()) return 0;
    const int32_t dayNo = WeekdayDayNo(CountedDate(date));
    return dayNo < 0 ? 0 : dayNo % 7;
}
