/*
 * Gives the local time and the date texts; both texts take their date from one function that a
 * stored Julian day can override. TScopedToday sets that day and puts back the previous one, so
 * nested objects must end in reverse order.
 */
#include "core/today.h"

#include "platform/text_codec.h"

#include <QDate>
#include <QTime>

namespace {

// Julian day of the date put in place of the clock's; 0 = none.
int64_t FixedToday = 0;

QDate Today() { return FixedToday != 0 ? QDate::fromJulianDay(FixedToday) : QDate::currentDate(); }

}  // namespace

void GetHourMinute(int32_t& hour, int32_t& minute) {
    // One clock reading serves both values, so they belong to the same moment.
    const QTime now = QTime::currentTime();
    hour = now.hour();
    minute = now.minute();
}

std::string TodayYYMMDD() {
    return FromQt(Today().toString(QStringLiteral("yy/MM/dd")));
}

std::string TodayYYYYMMDD() {
    return FromQt(Today().toString(QStringLiteral("yyyy/MM/dd")));
}

TScopedToday::TScopedToday(int32_t year, int32_t month, int32_t day) : previous_(FixedToday) {
    FixedToday = QDate(year, month, day).toJulianDay();
}

TScopedToday::~TScopedToday() { FixedToday = previous_; }
