#pragma once
// Weekdays of date texts, counted through DateStrToDayNo from 1 January 1945 (a Monday):
// the day number modulo 7 gives 0 Sunday, 1 Monday ... 6 Saturday. A text the day count
// cannot read has day 0 and so counts as a Sunday. A four-digit year keeps its century,
// and years outside 1945 .. 2099 (where the count's leap years hold) have no weekday.
#include <cstdint>
#include <string>
#include <string_view>

// The weekday of a date "YYMMDD" or "YYYYMMDD" as "(日)" .. "(土)"; five spaces for a year
// outside 1945 .. 2099 and for a day count below zero.
void DateWeekdayText(std::string_view date, std::string& text);

// True for Monday to Friday. Takes "yyyy/mm/dd", "yy/mm/dd", "yyyymmdd" or "yymmdd";
// the empty text gives false.
bool IsWeekdayDate(std::string_view date);

// The weekday number 0 (Sunday) .. 6 (Saturday) of a date in any of the forms that
// IsWeekdayDate takes; 0 for the empty text, for texts the day count cannot read and for
// years outside 1945 .. 2099.
int32_t DateWeekdayNo(std::string_view date);
