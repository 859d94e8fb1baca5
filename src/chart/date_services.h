#pragma once
// Date services of the chart panels: the weekday of a bar, the holiday list, the moon
// phase of a day and the market-hours test of the intraday timer.
#include <cstdint>
#include <string>
#include <string_view>

// The weekday text ("(月)" ...) of one bar's date. The bar array follows
// MainState.ThreeChartMouseNo: 0 and 3 KabukaData, 1 TankiKabukaData, 2 ChukiKabukaData.
// Seven spaces for another array number, a bar outside the array or an empty date.
void BarWeekdayText(int32_t bar, std::string& text);

// True when "Holiday.txt" in the program folder has a line equal to the date as eight
// digits (a six-digit date gets its century first). No file, a file that cannot be read
// or a date of another length: false. The file is read on every call.
bool IsHoliday(std::string_view date);

// 1 new moon, 2 full moon, 0 neither: the mean elongation of the moon from the sun in
// whole degrees, 350..15 for a new moon and 170..195 for a full moon.
int32_t DateMoonPhase(int32_t year, int32_t month, int32_t day);

// True from 8:50 to 15:40 local time: the trading session with ten minutes to spare on
// either side for the first and the last prices.
bool IsMarketTime();

// Source of the local hour and minute that IsMarketTime reads; null restores the clock.
using THourMinuteSource = void (*)(int32_t& hour, int32_t& minute);
void SetHourMinuteSource(THourMinuteSource source);
