/*
 * Checks the dot width of a candle and the conversion of a day count back to a date. The width is
 * read from the global Settings, which the fixture saves, resets and restores. The date function
 * depends on its arguments alone; it is tried on known days, then on each day of forty years
 * against a simple calendar, and last on values it must refuse.
 */
#include "data/chart_units.h"

#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class ChartUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
    }
    void TearDown() override { Settings = *savedSettings_; }

private:
    std::unique_ptr<TSettingsRec> savedSettings_;
};

}  // namespace

TEST_F(ChartUnitsTest, CandleWidthInDots) {
    struct Case {
        int32_t ashiDot;
        uint8_t dispMode;
        int32_t wideX;
        uint8_t dataKind;
        bool allGengetu;
        int32_t expected;
    };
    // A width of 0 or less becomes 1 before anything else. WideMeigaraX multiplies it in display
    // 4, and AllGengetuFlag doubles it for data kind 6. In display 8 a result above 30 falls back
    // to 6, checked after doubling: 16 gives 32 and so 6, while 30 itself stays. INT_MAX / 2 + 1
    // no longer fits when doubled and gives 0.
    const std::vector<Case> cases = {
        {0, 8, 0, 3, false, 1},
        {-5, 4, 3, 3, false, 1},      // no factor for a width that was not set
        {40, 8, 0, 3, false, 6},
        {30, 8, 0, 3, false, 30},
        {40, 5, 0, 3, false, 40},     // only the normal chart limits the width
        {4, 4, 3, 3, false, 12},
        {5, 8, 0, 6, true, 10},
        {5, 8, 0, 6, false, 5},
        {5, 8, 0, 3, true, 5},
        {16, 8, 0, 6, true, 6},       // doubled past 30
        {INT_MAX / 2 + 1, 4, 2, 3, false, 0},
        {INT_MAX / 2 + 1, 5, 0, 6, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ashiDot << " mode " << int(c.dispMode));
        Settings.AshiDot = c.ashiDot;
        Settings.DispMode = c.dispMode;
        Settings.WideMeigaraX = c.wideX;
        Settings.DataKind = c.dataKind;
        Settings.AllGengetuFlag = c.allGengetu;
        EXPECT_EQ(c.expected, CandleDotWidth());
    }
}

TEST(DayCountToDate, KnownDays) {
    struct Case {
        uint8_t kind;
        int32_t base;
        int32_t day;
        std::string expected;
    };
    // Kind 0 writes a two-digit year and kind 1 a four-digit one. Day 1 is 1 January of the base
    // year, so day 60 of 1996 is 31 + 29, the leap day. From 1970 to the end of 1999 there are 30
    // * 365 + 7 = 10957 days, and the next is 1 January 2000.
    const std::vector<Case> cases = {
        {1, 1997, 1, "19970101"},   {1, 1997, 365, "19971231"}, {1, 1997, 366, "19980101"},
        {1, 1997, 367, "19980102"}, {0, 1996, 60, "960229"},    {1, 1996, 61, "19960301"},
        {1, 1996, 366, "19961231"}, {0, 1999, 367, "000102"},   {1, 1970, 10958, "20000101"},
    };
    for (const Case& c : cases) {
        std::string date = "old";
        DayCountToDate(c.kind, c.base, c.day, date);
        EXPECT_EQ(c.expected, date) << c.base << " day " << c.day;
    }
}

// Every day of four decades against a plain day-by-day count with a leap year every
// fourth year, from bases on and between leap years.
TEST(DayCountToDate, AgreesWithADayByDayCount) {
    static const int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int32_t base : {1970, 1993, 1996, 1997, 1998, 1999}) {
        int year = base, month = 1, day = 1;
        // Forty years from these bases end before 2041. The only century year passed is 2000,
        // itself a leap year, so the plain fourth-year rule is exact here.
        for (int32_t n = 1; n <= 40 * 366; ++n) {
            char expected[16];
            std::snprintf(expected, sizeof expected, "%04d%02d%02d", year, month, day);
            std::string date;
            DayCountToDate(1, base, n, date);
            // An assertion stops at the first wrong day; one slip would otherwise repeat for
            // thousands of days after it.
            ASSERT_EQ(expected, date) << "base " << base << " day " << n;

            const int monthDays = month == 2 && year % 4 == 0 ? 29 : kDays[month];
            // The calendar moves on after the comparison, so n = 1 is checked against 1 January.
            if (++day > monthDays) {
                day = 1;
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            }
        }
    }
}

TEST(DayCountToDate, DaysOutsideTheTextLeaveTheDate) {
    // Day 0 and below come before the count begins, and INT_MAX days reach millions of years, too
    // many for a four-digit year.
    for (int32_t day : {0, -1, INT_MIN, INT_MAX}) {
        std::string date = "old";
        DayCountToDate(1, 1997, day, date);
        EXPECT_EQ("old", date) << day;
    }
    std::string date = "old";
    // Here the day is ordinary, but 400 days lead into the next year, which does not fit in the
    // integer.
    DayCountToDate(1, INT_MAX, 400, date);
    EXPECT_EQ("old", date);
}
