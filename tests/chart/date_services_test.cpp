/*
 * Checks the chart's date helpers with tables of inputs and expected answers: weekday numbers and
 * texts, the holiday list, moon phases and market hours. The bar test puts dates into the global
 * price arrays and lets the helper pick one. The holiday test rewrites a list in a temporary
 * folder between calls, and the market test replaces the clock, which it must put back.
 */
#include "chart/date_services.h"
#include "chart_fixture.h"
#include "data/date_weekday.h"
#include "fixtures/scoped_env.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

TEST(DateServices, WeekdayNumbersInEveryForm) {
    struct Case {
        const char* Date;
        int32_t No;
        bool Weekday;
    };
    // A weekday counts from Monday as 1, and 0 means that no date could be read. "450101" expects
    // 1 because 1 January 1945 was a Monday; in 2045 that day is a Sunday.
    const Case cases[] = {
        {"991231", 5, true},    {"1999/12/31", 5, true}, {"99/12/31", 5, true},
        {"19991231", 5, true},  {"20231230", 6, false},  {"450101", 1, true},
        {"", 0, false},         {"abc", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.No, DateWeekdayNo(c.Date)) << c.Date;
        EXPECT_EQ(c.Weekday, IsWeekdayDate(c.Date)) << c.Date;
    }
    std::string text;
    DateWeekdayText("991231", text);
    EXPECT_EQ("(金)", text);
}

class BarWeekdayTest : public ChartFixture {};

// Arrays 0 and 3 both read KabukaData, 1 reads TankiKabukaData and 2 reads ChukiKabukaData. Their
// dates are three successive days, so a lookup in the wrong array gives the wrong weekday.
TEST_F(BarWeekdayTest, TheArrayFollowsTheChartUnderTheMouse) {
    KabukaData->Rec[3].Date = "991231";
    TankiKabukaData->Rec[3].Date = "991230";
    ChukiKabukaData->Rec[1600].Date = "991229";
    KabukaData->Rec[4].Date = "";
    struct Case {
        int32_t ArrayNo, Bar;
        const char* Text;
    };
    const Case cases[] = {
        {0, 3, "(金)"},      {3, 3, "(金)"},      {1, 3, "(木)"},      {2, 1600, "(水)"},
        {0, 4, "       "},   // empty date
        {1, 401, "       "}, // beyond the short array
        {2, 1601, "       "}, {0, 12001, "       "}, {0, -1, "       "},
        {4, 3, "       "},   // no such array
    };
    for (const Case& c : cases) {
        MainState.ThreeChartMouseNo = c.ArrayNo;
        // The old text must be replaced by blanks even when the bar or the array is out of range.
        std::string text = "stale";
        BarWeekdayText(c.Bar, text);
        EXPECT_EQ(c.Text, text) << c.ArrayNo << " " << c.Bar;
    }
}

TEST(DateServices, HolidayList) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TScopedEnv home("QUELBA_HOME", dir.path().toStdString());
    const std::string file = dir.path().toStdString() + "/Holiday.txt";

    // No file: no holidays.
    EXPECT_FALSE(IsHoliday("20230503"));

    // The temporary stream closes at the end of the statement, so the list is on disk before the
    // next call reads it.
    std::ofstream(file) << "20230101\r\n20230503\r\n19991231\r\n";
    EXPECT_TRUE(IsHoliday("230503"));
    EXPECT_TRUE(IsHoliday("20230503"));
    EXPECT_TRUE(IsHoliday("991231"));  // 51..99 take the century 19
    EXPECT_FALSE(IsHoliday("230504"));
    EXPECT_FALSE(IsHoliday("2305"));
    EXPECT_FALSE(IsHoliday(""));

    // Only a line equal to the date counts.
    std::ofstream(file) << "20230503 \n 20230101\n";
    EXPECT_FALSE(IsHoliday("20230503"));
    EXPECT_FALSE(IsHoliday("20230101"));

    // A file that cannot be read makes no day a holiday.
    std::filesystem::remove(file);
    // A directory under the list's name exists but has no lines to read.
    std::filesystem::create_directory(file);
    EXPECT_FALSE(IsHoliday("20230503"));
}

TEST(DateServices, MoonPhases) {
    struct Case {
        int32_t Y, M, D, Phase;
    };
    // Phase 1 is a new moon, 2 a full moon and 0 any other day. 10 February and 10 March 2024 are
    // 29 days apart, about one lunar month.
    const Case cases[] = {
        {2000, 1, 6, 1},  {2000, 1, 13, 0}, {2000, 1, 21, 2}, {2000, 1, 1, 0},
        {2024, 2, 10, 1}, {2024, 2, 24, 2}, {2024, 3, 10, 1}, {2023, 12, 27, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Phase, DateMoonPhase(c.Y, c.M, c.D)) << c.Y << "/" << c.M << "/" << c.D;
}

// FakeClock takes no time argument, so the test hands it the time through these two globals.
int32_t FakeHour = 0, FakeMinute = 0;
void FakeClock(int32_t& hour, int32_t& minute) {
    hour = FakeHour;
    minute = FakeMinute;
}

TEST(DateServices, MarketTime) {
    SetHourMinuteSource(&FakeClock);
    struct Case {
        int32_t H, M;
        bool Open;
    };
    // The market opens at 8:50 inclusive and closes at 15:40 exclusive, with noon counted as open.
    const Case cases[] = {
        {8, 49, false}, {8, 50, true}, {12, 0, true}, {15, 39, true}, {15, 40, false},
        {0, 0, false},  {23, 59, false},
    };
    for (const Case& c : cases) {
        FakeHour = c.H;
        FakeMinute = c.M;
        EXPECT_EQ(c.Open, IsMarketTime()) << c.H << ":" << c.M;
    }
    // The source is global, so a fake left in place would reach later tests.
    SetHourMinuteSource(nullptr);
}

}  // namespace
