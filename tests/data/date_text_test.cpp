#include "data/date_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Next(std::string d) {
    NextDateStr(d);
    return d;
}

std::string Prev(std::string d) {
    PrevDateStr(d);
    return d;
}

// Steps forward from `from` until `to` and counts the days; every step must be undone by
// PrevDateStr, and an eight-character step compare as later (six-character dates compare
// across the 1950/2049 pivot, which the stepping's 20yy does not share).
int DaysBetween(const std::string& from, const std::string& to) {
    std::string d = from;
    int days = 0;
    while (d != to && days < 50000) {
        const std::string before = d;
        NextDateStr(d);
        EXPECT_EQ(before, Prev(d));
        if (d.size() == 8) {
            EXPECT_EQ(-1, CompareDateStr(before, d)) << before << " " << d;
        }
        ++days;
    }
    return days;
}

TEST(DateText, CompareReadsTwoDigitYearsAroundFiftyAndRejectsUnreadableTexts) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"991231", "000101", -1},  // 1999 before 2000
        {"491231", "501231", 1},   // 2049 after 1950
        {"20200101", "200101", 0},
        {"000101", "19991231", 1},
        {"200102", "200101", 1},
        {"200201", "200131", 1},
        {"20200101", "20200101", 0},
        {"2001", "200101", -99},
        {"200101", "", -99},
        {"2001011", "200101", -99},
        {"00000101", "200101", -99},  // year 0
        {"20a101", "200101", -99},
        {"200101", "2020010112345", -99},  // cut to ten characters: still not a date
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CompareDateStr(c.a, c.b)) << c.a << " vs " << c.b;
}

TEST(DateText, NextAndPrevStepOneCalendarDayInTheSameForm) {
    struct Case {
        const char* date;
        const char* next;
        const char* prev;
    } cases[] = {
        {"200228", "200229", "200227"},
        {"210228", "210301", "210227"},
        {"000228", "000229", "000227"},
        {"20201231", "20210101", "20201230"},
        {"19000228", "19000301", "19000227"},  // 1900 is no leap year
        {"20000228", "20000229", "20000227"},
        {"200301", "200302", "200229"},
        {"19000301", "19000302", "19000228"},
        {"000101", "000102", "991231"},
        {"991231", "000101", "991230"},
        {"200430", "200501", "200429"},
        {"200501", "200502", "200430"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.next, Next(c.date)) << c.date;
        EXPECT_EQ(c.prev, Prev(c.date)) << c.date;
    }
}

TEST(DateText, TextsThatAreNoDatesOrWouldOverflowStayUnchanged) {
    for (const char* text : {"", "2002", "2002281", "2a0228", "200228 ", "99991231"})
        EXPECT_EQ(text, Next(text)) << text;
    for (const char* text : {"", "abc", "2003O1", "00000101"})
        EXPECT_EQ(text, Prev(text)) << text;
}

TEST(DateText, CenturiesHaveTheirGregorianDayCounts) {
    EXPECT_EQ(36524, DaysBetween("19000101", "20000101"));  // 1900 no leap year
    EXPECT_EQ(36525, DaysBetween("20000101", "21000101"));  // 2000 one
    EXPECT_EQ(36524, DaysBetween("000101", "991231"));      // six characters: 2000..2099
}

}  // namespace
