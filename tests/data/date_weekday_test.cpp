#include "data/date_weekday.h"

#include "data/small_file_fixture.h"

#include <gtest/gtest.h>

#include <string>

TEST(DateWeekday, OneDateReadsAlikeInEveryForm) {
    struct Case {
        const char* Forms[4];  // yyyy/mm/dd, yy/mm/dd, yyyymmdd, yymmdd
        bool Weekday;
    };
    const Case cases[] = {
        {{"1945/01/01", "45/01/01", "19450101", "450101"}, true},  // a Monday
        {{"2024/01/05", "24/01/05", "20240105", "240105"}, true},  // Friday
        {{"2024/01/06", "24/01/06", "20240106", "240106"}, false}, // Saturday
        {{"2024/01/07", "24/01/07", "20240107", "240107"}, false}, // Sunday
        {{"2024/02/29", "24/02/29", "20240229", "240229"}, true},  // Thursday of a leap year
        {{"2000/03/01", "00/03/01", "20000301", "000301"}, true},  // Wednesday after 29 Feb 2000
    };
    for (const Case& c : cases) {
        for (const char* form : c.Forms) EXPECT_EQ(c.Weekday, IsWeekdayDate(form)) << form;
    }
}

TEST(DateWeekday, UnreadableTextsAreNoWeekdays) {
    for (const char* text : {"", "abc", "2401", "450100"}) {
        EXPECT_FALSE(IsWeekdayDate(text)) << text;
    }
}

TEST(DateWeekday, WeekdayTexts) {
    struct Case {
        const char* Date;
        const char* Text;
    };
    const Case cases[] = {
        {"450101", "(月)"},   {"240102", "(火)"},   {"240103", "(水)"}, {"240104", "(木)"},
        {"20240105", "(金)"}, {"20240106", "(土)"}, {"240107", "(日)"},
        {"4501-5", "     "},  // a day count below zero
        {"19440101", "     "},  // before the count begins, not 2044
        {"21000301", "     "},  // past the years whose leap days the count gets right
        {"20991231", "(木)"},
    };
    for (const Case& c : cases) {
        std::string text = "stale";
        DateWeekdayText(c.Date, text);
        EXPECT_EQ(c.Text, text) << c.Date;
    }
}

// A four-digit year is read with its century; years outside the count have no weekday.
TEST(DateWeekday, WeekdayNumbersKeepTheCentury) {
    struct Case {
        const char* Date;
        int32_t No;
    };
    const Case cases[] = {
        {"20500101", 6}, {"2050/01/01", 6},  // a Saturday, not 1 January 1950 (a Sunday)
        {"20440101", 5}, {"440101", 5},      // a Friday
        {"19440101", 0}, {"1944/01/03", 0},  // before 1945: none
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.No, DateWeekdayNo(c.Date)) << c.Date;
    EXPECT_FALSE(IsWeekdayDate("1944/01/03"));  // would read as Monday 3 January 2044
    EXPECT_TRUE(IsWeekdayDate("2050/01/03"));
}
