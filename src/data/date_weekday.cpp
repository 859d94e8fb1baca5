#include "data/date_weekday.h"

#include "data/bar_aggregation.h"

#include <cstdint>

namespace {

std::string_view Part(std::string_view text, std::size_t pos, std::size_t len) {
    return pos < text.size() ? text.substr(pos, len) : std::string_view();
}

// The date as yymmdd: slashed and eight-digit forms lose their separators and century.
std::string ShortDate(std::string_view date) {
    const bool slashed = date.find('/') != std::string_view::npos;
    std::string out;
    if (date.size() == 10 && slashed) {
        out.append(Part(date, 2, 2)).append(Part(date, 5, 2)).append(Part(date, 8, 2));
    } else if (date.size() == 8 && slashed) {
        out.append(Part(date, 0, 2)).append(Part(date, 3, 2)).append(Part(date, 6, 2));
    } else if (date.size() == 8) {
        out.append(Part(date, 2, 6));
    } else {
        out.append(date);
    }
    return out;
}

}  // namespace

void DateWeekdayText(std::string_view date, std::string& text) {
    static const char* const kNames[7] = {"(日)", "(月)", "(火)", "(水)",
                                          "(木)", "(金)", "(土)"};
    const int32_t dayNo = DateStrToDayNo(WeekBaseYear, date);
    text = dayNo < 0 ? std::string(5, ' ') : std::string(kNames[dayNo % 7]);
}

bool IsWeekdayDate(std::string_view date) {
    if (date.empty()) return false;
    const int32_t w = DateStrToDayNo(WeekBaseYear, ShortDate(date)) % 7;
    return w >= 1 && w <= 5;
}

int32_t DateWeekdayNo(std::string_view date) {
    if (date.empty()) return 0;
    const int32_t dayNo = DateStrToDayNo(WeekBaseYear, ShortDate(date));
    return dayNo < 0 ? 0 : dayNo % 7;
}
