#pragma once
// Weekdays of date texts, counted through DateStrToDayNo from 1 January 1945 (a Monday):
// the day number modulo 7 gives 0 Sunday, 1 Monday ... 6 Saturday. A text the day count
// cannot read has day 0 and so counts as a Sunday.
#include <string>
#include <string_view>

// The weekday of a date "YYMMDD" or "YYYYMMDD" as "(日)" .. "(土)"; five spaces for a date
// before 1945.
void DateWeekdayText(std::string_view date, std::string& text);

// True for Monday to Friday. Takes "yyyy/mm/dd", "yy/mm/dd", "yyyymmdd" or "yymmdd";
// the empty text gives false.
bool IsWeekdayDate(std::string_view date);

// True when the date ("YYMMDD", widened with ExpandShortDate, or "YYYYMMDD") is a line of
// Holiday.txt in the program folder. No file: false; a file that cannot be read: true.
bool IsHoliday(std::string_view date);
