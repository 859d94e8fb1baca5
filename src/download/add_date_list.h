#pragma once
// The dates the daily update proposes to fetch: every weekday after the newest bar of the
// loaded series up to today. Holidays stay in; the run tells them by their short day files.
#include "state/settings_record.h"

#include <cstdint>
#include <string>

// Up to 32 date texts; at most 31 are filled, as yyyymmdd from index 1.
using TAddDateRows = TRangeArray<std::string, 1, 32>;

// Reads the newest dated bar of KabukaData (bars KabukaCount down to 1) and lists the
// weekdays after it up to today, at most 31. The table is cleared and count set to 0
// first; no dated bar, or a date it cannot read, leaves the list empty.
void BuildAddDateList(int32_t& count, TAddDateRows& dates);
// The same with today given as "yy/mm/dd".
void BuildAddDateListUntil(const std::string& todayYYMMDD, int32_t& count, TAddDateRows& dates);
