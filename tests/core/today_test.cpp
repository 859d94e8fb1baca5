/*
 * Compares the date and time helpers with Qt's clock. The clock moves while a test runs, so each
 * test samples it before and after the call and accepts either reading.
 */
#include "core/today.h"
#include "platform/text_codec.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <string>

namespace {
std::string Today(const char* picture) {
    return FromQt(QDate::currentDate().toString(QString::fromLatin1(picture)));
}
}  // namespace

TEST(Today, FormatsTodayWithTwoAndFourDigitYears) {
    const std::string before2 = Today("yy/MM/dd"), before4 = Today("yyyy/MM/dd");
    const std::string yymmdd = TodayYYMMDD(), yyyymmdd = TodayYYYYMMDD();
    // The second reading is taken only when the first differs, which covers a midnight passing
    // between the two.
    EXPECT_TRUE(yymmdd == before2 || yymmdd == Today("yy/MM/dd")) << yymmdd;
    EXPECT_TRUE(yyyymmdd == before4 || yyyymmdd == Today("yyyy/MM/dd")) << yyyymmdd;
    ASSERT_EQ(8u, yymmdd.size());
    ASSERT_EQ(10u, yyyymmdd.size());
    EXPECT_EQ('/', yymmdd[2]);
    EXPECT_EQ('/', yyyymmdd[7]);
}

TEST(Today, GivesTheCurrentHourAndMinute) {
    const QTime before = QTime::currentTime();
    // -1 is outside both ranges, so an output left unset fails.
    int32_t hour = -1, minute = -1;
    GetHourMinute(hour, minute);
    const QTime after = QTime::currentTime();
    const int got = hour * 60 + minute;
    const int lo = before.hour() * 60 + before.minute(), hi = after.hour() * 60 + after.minute();
    // Matching either end, rather than a range, also works across midnight, where lo is 1439 and
    // hi is 0.
    EXPECT_TRUE(got == lo || got == hi) << hour << ":" << minute;
    EXPECT_GE(hour, 0);
    EXPECT_LE(hour, 23);
    EXPECT_GE(minute, 0);
    EXPECT_LE(minute, 59);
}
