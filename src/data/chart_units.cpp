/*
 * Derives the candle pitch used by the pixel mapping from Settings and, independently of it, turns
 * a running day number into a date text. The date path estimates the whole years, corrects the
 * estimate until the remainder lies within one year, then looks up month and day in a table of
 * month ends.
 */
#include "data/chart_units.h"

#include "state/settings_record.h"
#include "platform/faults.h"

#include <cmath>
#include <cstdio>

int32_t CandleDotWidth() {
    try {
        int32_t w = Settings.AshiDot;
        if (w <= 0) {
            w = 1;
        } else if (Settings.DispMode == 4) {
            w = CheckedMul(w, Settings.WideMeigaraX);
        }
        if (Settings.DataKind == 6 && Settings.AllGengetuFlag) w = CheckedMul(w, 2);
        // The range test sees the width after doubling: 16 dots doubled to 32 falls back to 6.
        if (Settings.DispMode == 8 && (w < 1 || w > 30)) w = 6;
        return w;
    } catch (const EIntOverflow&) {
        // Code that divides by the pitch must check for this 0 first, as XToBarOffset does.
        return 0;
    }
}

namespace {

// Plain division rounds toward zero; rounding down makes -1 give -1, so DaysOfYears(0, 1) counts
// year 0 as a leap year.
int64_t FloorDiv4(int64_t x) { return x >= 0 ? x / 4 : -((-x + 3) / 4); }

bool IsLeapByFour(int64_t year) { return year % 4 == 0; }

// Days in the years base .. base + n - 1 (every year divisible by 4 has 366).
int64_t DaysOfYears(int64_t base, int64_t n) {
    if (n <= 0) return 0;
    const int64_t leaps = FloorDiv4(base + n - 1) - FloorDiv4(base - 1);
    return n * 365 + leaps;
}

}  // namespace

void DayCountToDate(uint8_t kind, int32_t baseYear, int32_t dayNo, std::string& date) {
    if (dayNo < 1) return;
    const int64_t c = dayNo;
    // Rounding can overshoot by a year in its second half, so the first loop steps back until at
    // least one day remains.
    int64_t n = std::llround(static_cast<double>(c) / 365.25);
    while (c - DaysOfYears(baseYear, n) <= 0) --n;
    while (c - DaysOfYears(baseYear, n) >= 367) ++n;
    int64_t year = baseYear + n;
    const int64_t e = c - DaysOfYears(baseYear, n);

    int64_t month = 0;
    int64_t day = 0;
    if (IsLeapByFour(year) && e == 60) {
        month = 2;
        day = 29;
    } else {
        static const int kMonthEnd[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
        // Past 29 February a leap year drops one day to fit the common-year table: day 61 becomes
        // 60, hence 1 March.
        const int64_t f = IsLeapByFour(year) && e > 60 ? e - 1 : e;
        month = 12;
        for (int m = 1; m <= 11; ++m) {
            if (kMonthEnd[m] >= f) {
                month = m;
                break;
            }
        }
        day = f - kMonthEnd[month - 1];
        if (month == 12 && day == 32) {
            ++year;
            month = 1;
            day = 1;
        }
    }
    // The text has room for four year digits only.
    if (year < 0 || year > 9999) return;

    char text[16];
    if (kind == 0) {
        std::snprintf(text, sizeof text, "%02d%02d%02d", static_cast<int>(year % 100),
                      static_cast<int>(month), static_cast<int>(day));
    } else {
        std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(year),
                      static_cast<int>(month), static_cast<int>(day));
    }
    date = text;
}
