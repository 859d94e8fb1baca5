#pragma once
// The general library's dates and times: the clock, the date of a bar, weekdays of
// six-digit dates, and date-time values counted in days from 30 December 1899 with the
// time of day as the fraction.
#include <string>

#include <QDateTime>

#include "macro/macro_func_table.h"

// The handler of one of this family's names, or none.
TBuiltinHandler FindDateTimeBuiltin(const std::string& name);

// The clock the family reads; tests set a fixed one. None restores the system clock.
using TExtClock = QDateTime (*)();
void SetExtClock(TExtClock clock);
