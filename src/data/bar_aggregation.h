#pragma once
// Weekly, monthly and yearly bars built from daily bars, and the day numbers that tell
// the weeks apart.
#include "data/price_model.h"

#include <cstdint>
#include <string_view>

// Base year of the week test: 1 January 1945 was a Monday, so a day number modulo 7 is
// 1 on Mondays and 0 on Sundays.
constexpr int32_t WeekBaseYear = 1945;

// Day number of a date counted from 1 January of baseYear (that day is 1): "YYMMDD"
// (YY below 45 is 20YY, otherwise 19YY) or "YYYYMMDD". The empty text and any other
// length give 0. Years divisible by 4 have 366 days.
int32_t DateStrToDayNo(int32_t baseYear, std::string_view date);

// Days of the month: February has 29 in years divisible by 400 or by 4 but not by 100;
// any month number outside 1..12 counts 30.
int32_t DaysInMonth(int32_t year, int32_t month);

// True when day number b begins a new week after day number a: its weekday did not
// advance, or it lies more than 7 days later.
bool IsNewWeekPack(int32_t a, int32_t b);
// Both dates non-empty and their months (characters 3-4) or years (1-2) differ.
bool IsNewMonthPack(std::string_view x, std::string_view y);
bool IsNewYearPack(std::string_view x, std::string_view y);

// Replaces the daily bars 1..lastBar of the block by bars of the period (1 week, 2 month,
// 3 year); bars without a date are passed over. Each period bar takes the open of its
// first day (or the first open other than 0), the highest high, the lowest low other than
// 0, the last close other than 0 and the volume in thousands, and is dated with its last
// day; it carries no rights-off date. A period begun by a day with low 0 keeps low 0; the
// first monthly or yearly period keeps 65,535 when all its lows are 0. Bars behind the new ones up to lastBar are cleared. Returns the number of period
// bars; any other period leaves the block alone and returns lastBar.
int32_t AggregateKabukaBars(int32_t period, TKabukaDataBlock& block, int32_t lastBar);
