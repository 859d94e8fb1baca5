#pragma once
// The current local date and time as the program shows them.
#include <cstdint>
#include <string>

void GetHourMinute(int32_t& hour, int32_t& minute);
// Today as "yy/MM/dd" (such as 24/03/05) and as "yyyy/MM/dd".
std::string TodayYYMMDD();
std::string TodayYYYYMMDD();

// While one exists, the two texts above give this date instead of the clock's (tests of
// routines that date what they write).
class TScopedToday {
public:
    TScopedToday(int32_t year, int32_t month, int32_t day);
    ~TScopedToday();
    TScopedToday(const TScopedToday&) = delete;
    TScopedToday& operator=(const TScopedToday&) = delete;

private:
    int64_t previous_;
};
