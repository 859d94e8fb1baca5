#pragma once
// Date and text routines of the price-history readers: the date forms of the history
// pages ("Apr 05, 2024" on US pages, "2024年4月5日" on Japanese ones), month ends, number
// cells and a comma splitter that keeps empty fields.
#include "core/field_split.h"

#include <cstdint>
#include <string>

// "Jan" .. "Dec" for months 1..12; any other number leaves text as it was.
void MonthAbbrev(int32_t month, std::string& text);
// A date "yyyy-mm-dd" in the US pages' form: "Apr 05, 2024" (the day keeps its zero).
void UsDateText(const std::string& date, std::string& text);
// With day 0, the last day of the month before (December of the year before January);
// out is the two-digit year, month and day ("240229").
void LastDayText(int32_t& year, int32_t& month, int32_t& day, std::string& out);
// The date back days before year/month/day, as "Feb 29, 2024" with usForm, else as
// "2024年2月29日" (numbers without leading zeros).
void BackDateText(bool usForm, int32_t year, int32_t month, std::string& text, int32_t back,
                  int32_t day);
// Only the characters "0".."9" and "." of text: "1,234.5円" gives "1234.5".
void KeepNumberChars(const std::string& text, std::string& out);
// Splits text at sep (never at the trail byte of a double-byte character) into table
// slots 1, 2, ...; fields keep their blanks, each rest loses its trailing spaces, and an
// empty rest adds no field ("a,,b" gives 3 fields, "a,b," 2). At most 100 fields, each
// cut to 255 bytes. Returns the number of fields.
int32_t SplitAnsiFields(char sep, const std::string& text, TFieldTable& table);
