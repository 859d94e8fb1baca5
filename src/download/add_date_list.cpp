/*
 * Works out which weekdays lie between the newest dated bar in KabukaData and today. The bar's
 * date is split into year, month and day numbers and stepped one calendar day at a time; each step
 * is compared with today as one integer before its text goes to the weekday test. Both entry
 * points share this walk and differ just in where today comes from.
 */
#include "download/add_date_list.h"

#include "core/text_parse.h"
#include "core/today.h"
#include "data/bar_aggregation.h"
#include "data/date_weekday.h"
#include "data/price_model.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Two-digit years: 99 is 1999, anything below is 20yy.
int32_t FullYear(int32_t yy) { return yy == 99 ? 1999 : 2000 + yy; }

// A start past the end gives 0, which the month tests then refuse. Bar dates are read at 0, 2 and
// 4, today's slashed text at 0, 3 and 6.
int32_t NumberAt(std::string_view text, std::size_t pos) {
    return pos < text.size() ? TextToInt(text.substr(pos, 2)) : 0;
}

}  // namespace

void BuildAddDateList(int32_t& count, TAddDateRows& dates) {
    BuildAddDateListUntil(TodayYYMMDD(), count, dates);
}

void BuildAddDateListUntil(const std::string& todayYYMMDD, int32_t& count, TAddDateRows& dates) {
    for (std::string& date : dates) date.clear();
    count = 0;
    if (KabukaData == nullptr) return;

    std::string_view newest;
    for (int32_t i = std::min(KabukaCount, MaxBarCount); i >= 1; --i) {
        if (!KabukaData->Rec[i].Date.View().empty()) {
            newest = KabukaData->Rec[i].Date.View();
            break;
        }
    }
    if (newest.empty()) return;

    int32_t year = FullYear(NumberAt(newest, 0));
    int32_t month = NumberAt(newest, 2);
    int32_t day = NumberAt(newest, 4);
    // The walk needs a real month and day to step from.
    if (month < 1 || month > 12 || day < 1 || day > 31) return;

    const int32_t todayYear = FullYear(NumberAt(todayYYMMDD, 0));
    const int32_t todayMonth = NumberAt(todayYYMMDD, 3);
    const int32_t todayDay = NumberAt(todayYYMMDD, 6);
    if (todayMonth == 0) return;
    const int32_t todayKey = todayYear * 10000 + todayMonth * 100 + todayDay;

    while (true) {
        // After 20240229 the day becomes 30, exceeds 29 and turns into 20240301.
        if (++day > DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        if (year * 10000 + month * 100 + day > todayKey) break;
        char text[40];
        std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(year),
                      static_cast<int>(month), static_cast<int>(day));
        // The four-digit form, so that a 1999 date gets its own weekday.
        if (!IsWeekdayDate(text)) continue;
        // Tested before the store, so index 31 is the last one filled.
        if (count == 31) break;
        dates[++count] = text;
    }
}
