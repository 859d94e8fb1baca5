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
    };
    for (const Case& c : cases) {
        std::string text = "stale";
        DateWeekdayText(c.Date, text);
        EXPECT_EQ(c.Text, text) << c.Date;
    }
}
