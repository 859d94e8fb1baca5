#pragma once
// The current local date and time as the program shows them.
#include <cstdint>
#include <string>

void GetHourMinute(int32_t& hour, int32_t& minute);
// Today as "yy/MM/dd" (such as 24/03/05) and as "yyyy/MM/dd".
std::string TodayYYMMDD();
std::string TodayYYYYMMDD();
