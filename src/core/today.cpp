#include "core/today.h"

#include "platform/text_codec.h"

#include <QDate>
#include <QTime>

void GetHourMinute(int32_t& hour, int32_t& minute) {
    const QTime now = QTime::currentTime();
    hour = now.hour();
    minute = now.minute();
}

std::string TodayYYMMDD() {
    return FromQt(QDate::currentDate().toString(QStringLiteral("yy/MM/dd")));
}

std::string TodayYYYYMMDD() {
    return FromQt(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
}
