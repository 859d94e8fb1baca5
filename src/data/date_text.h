#pragma once
// Arithmetic and comparison of date texts: "YYMMDD" (six characters) or "YYYYMMDD"
// (eight). Each routine widens a two-digit year by its own rule, stated below.
#include <string>
#include <string_view>

// -1 when a is earlier than b, 0 when equal, 1 when later; -99 when either text is not
// six or eight characters (after cutting to ten), holds a non-digit, or its year reads 0.
// A two-digit year below 50 is 20yy, otherwise 19yy.
int CompareDateStr(std::string_view a, std::string_view b);
// The number CompareDateStr compares a date by (yyyymmdd), for a loop that compares one
// date with many; false where CompareDateStr gives -99.
bool DateOrderOf(std::string_view date, long& order);

// The following and the preceding calendar day, written back in the same form. Two-digit
// years count as 20yy; leap years follow the Gregorian rule. A text of another length, one
// with a non-digit, or one whose result would not fit its form is left unchanged.
void NextDateStr(std::string& date);
void PrevDateStr(std::string& date);

// "YYMMDD" as "YY/MM/DD"; a shorter text gives shorter parts, as a substring would.
std::string SlashedDateText(std::string_view date);
