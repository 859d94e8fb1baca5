/*
 * Folds daily bars into weekly, monthly or yearly bars inside the same block, in one pass from bar
 * 1 upward. A running bar collects days until the period test reports a change; it then goes to
 * the next output slot, and the last one is written after the loop. Weeks are told apart by day
 * numbers, months and years by comparing the characters of successive dates.
 */
#include "data/bar_aggregation.h"

#include "core/text_parse.h"
#include "platform/faults.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The number in text[pos, pos + len): plain digits directly (the common case, once per
// bar), anything else the way the settings texts are read.
inline int32_t DateField(std::string_view text, std::size_t pos, std::size_t len) {
    const std::string_view field = text.substr(pos, len);
    int32_t value = 0;
    for (char c : field) {
        // One other character drops the digits gathered so far and has the whole field read again.
        // An empty field never gets here and gives 0.
        if (c < '0' || c > '9') return TextToInt(field);
        value = value * 10 + (c - '0');
    }
    return value;
}

// Integer division cuts toward zero, so negative values need the added 3 to round down: -1 gives
// -1, not 0.
inline int64_t FloorDiv4(int64_t x) { return x >= 0 ? x / 4 : -((-x + 3) / 4); }

// Days of the whole years from..to - 1, every year divisible by 4 with 366.
inline int64_t DaysOfYears(int64_t from, int64_t to) {
    if (to <= from) return 0;
    // The difference of the two quotients counts the multiples of 4 in the span. From 1945 to 1949
    // that is 4 * 365 + 487 - 486 = 1461 days.
    return (to - from) * 365 + FloorDiv4(to - 1) - FloorDiv4(from - 1);
}

inline std::string_view Part(std::string_view text, std::size_t pos, std::size_t len) {
    // substr throws when pos lies past the end; a date too short for the field gives an empty part
    // instead.
    return pos < text.size() ? text.substr(pos, len) : std::string_view();
}

inline int32_t MonthDays(int32_t year, int32_t month) {
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 2:
        if (year % 400 == 0) return 29;
        if (year % 100 == 0) return 28;
        return year % 4 == 0 ? 29 : 28;
    default:
        return 30;
    }
}

inline int32_t DayNumber(int32_t baseYear, std::string_view date) {
    int32_t year, month, day;
    if (date.size() == 6) {
        const int32_t yy = DateField(date, 0, 2);
        year = yy < 45 ? 2000 + yy : 1900 + yy;
        month = DateField(date, 2, 2);
        day = DateField(date, 4, 2);
    } else if (date.size() == 8) {
        year = DateField(date, 0, 4);
        month = DateField(date, 4, 2);
        day = DateField(date, 6, 2);
    } else {
        return 0;
    }
    int64_t days = DaysOfYears(baseYear, year) + day;
    if (month >= 1 && month <= 13) {
        // Whole months before the month, February as DaysInMonth has it.
        static constexpr int32_t kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181,
                                                    212, 243, 273, 304, 334, 365};
        // For "240305" with base 1945: 28854 days of whole years, 5 for the day, 59 before March
        // and 1 for the leap day make 28919, a Tuesday (28919 % 7 = 2). Month 13 counts the whole
        // year, as the loop below would.
        days += kDaysBefore[month - 1] + (month > 2 ? MonthDays(year, 2) - 28 : 0);
    } else {
        // A month below 1 adds nothing; each month number past 12 adds 30 days.
        for (int32_t m = 1; m < month; ++m) days += MonthDays(year, m);
    }
    return days >= INT32_MIN && days <= INT32_MAX ? static_cast<int32_t>(days) : CheckedNarrow(days);
}

inline bool NewWeek(int32_t a, int32_t b) {
    // Friday 5 to Monday 8 is a new week because 5 >= 1; Monday 1 to Tuesday 9 is one only by the
    // distance of 8. Equal day numbers also count as a new week.
    return a % 7 >= b % 7 || static_cast<int64_t>(b) - a > 7;
}

inline bool NewMonth(std::string_view x, std::string_view y) {
    return !x.empty() && !y.empty() && Part(x, 2, 2) != Part(y, 2, 2);
}

inline bool NewYear(std::string_view x, std::string_view y) {
    return !x.empty() && !y.empty() && Part(x, 0, 2) != Part(y, 0, 2);
}

// Day numbers of a run of "YYMMDD" dates: the days before the month are worked out once
// per month.
class TDayNumbers {
public:
    int32_t Of(std::string_view date) {
        if (date.size() != 6) return DayNumber(WeekBaseYear, date);
        uint32_t month = 0;
        for (int k = 0; k < 6; ++k) {
            // A character below '0' wraps to a large unsigned value, so the single test against 9
            // catches it too.
            const unsigned d = static_cast<unsigned char>(date[k]) - '0';
            if (d > 9) return DayNumber(WeekBaseYear, date);
            if (k < 4) month = month * 10 + d;
        }
        const int32_t day = (date[4] - '0') * 10 + (date[5] - '0');
        // The key is YYMM as a number. known_ is needed because "0000" gives key 0, the same as
        // the initial month_.
        if (month != month_ || !known_) {
            // Taking the day off leaves a base for the month: "240305" stores 28914, and "240306"
            // then gives 28920 without another full calculation.
            monthBase_ = DayNumber(WeekBaseYear, date) - day;
            month_ = month;
            known_ = true;
        }
        return monthBase_ + day;
    }

private:
    bool known_ = false;
    uint32_t month_ = 0;
    int32_t monthBase_ = 0;
};

// The period being built.
struct TRunningBar {
    float Open = 0;
    float High = 0;
    // Stands for "no low yet" until a day with a low other than 0 replaces it.
    float Low = 65535;
    float Close = 0;
    float Volume = 0;
    ShortString<13> Date{};
};

// The slot still holds a daily bar, so its mark and rights date are reset along with the prices.
void WriteBar(TKabukaRec& out, const TRunningBar& bar) {
    out.Date = bar.Date.View().substr(0, 6);
    out.Mark = 0;
    out.Open = bar.Open;
    out.High = bar.High;
    out.Low = bar.Low;
    out.Close = bar.Close;
    out.Dekidaka = bar.Volume;
    out.KenriDate.Clear();
}

}  // namespace

int32_t DaysInMonth(int32_t year, int32_t month) { return MonthDays(year, month); }

int32_t DateStrToDayNo(int32_t baseYear, std::string_view date) { return DayNumber(baseYear, date); }

bool IsNewWeekPack(int32_t a, int32_t b) { return NewWeek(a, b); }

bool IsNewMonthPack(std::string_view x, std::string_view y) { return NewMonth(x, y); }

bool IsNewYearPack(std::string_view x, std::string_view y) { return NewYear(x, y); }

int32_t AggregateKabukaBars(int32_t period, TKabukaDataBlock& block, int32_t lastBar) {
    if (period < 1 || period > 3) return lastBar;
    if (lastBar > MaxBarCount) lastBar = MaxBarCount;

    // Period bar k is written while bar i > k is read, so the block serves as its own output.
    TRunningBar run;
    TDayNumbers dayNumbers;
    int32_t out = 0;
    int32_t prevDayNo = 0;
    for (int32_t i = 1; i <= lastBar; ++i) {
        const TKabukaRec& bar = block.Rec[i];
        if (bar.Date.Empty()) continue;
        const float open = bar.Open, high = bar.High, low = bar.Low, close = bar.Close;
        const float volume = bar.Dekidaka / 1000.0f;
        const std::string_view date = bar.Date.View();

        bool newPeriod;
        if (period == 1) {
            const int32_t dayNo = dayNumbers.Of(date);
            newPeriod = NewWeek(prevDayNo, dayNo);
            prevDayNo = dayNo;
        } else if (period == 2) {
            newPeriod = NewMonth(run.Date.View(), date);
        } else {
            newPeriod = NewYear(run.Date.View(), date);
        }

        // The first dated bar takes different ways. For weeks, prevDayNo 0 normally lies more than
        // 7 days back and opens a period; for months and years the empty run date makes the test
        // false, so the bar is merged into the initial values of run.
        if (newPeriod) {
            if (!run.Date.Empty()) WriteBar(block.Rec[++out], run);
            run.Open = open;
            run.High = high;
            run.Low = low;
            run.Close = close;
            run.Volume = volume;
        } else {
            if (run.Open == 0) run.Open = open;
            if (high > run.High) run.High = high;
            if (low != 0 && (low < run.Low || run.Low == 65535)) run.Low = low;
            if (close != 0) run.Close = close;
            run.Volume += volume;
        }
        // Moved on with each day, so the next test compares neighbouring days and the written bar
        // carries its last date.
        run.Date = bar.Date;
    }
    if (!run.Date.Empty()) WriteBar(block.Rec[++out], run);
    // With lastBar 10 and out 2, bars 3 to 10 are cleared. The raw fill requires TKabukaRec to
    // stay a plain, trivially copyable record.
    if (out < lastBar)
        std::memset(&block.Rec[out + 1], 0, sizeof(TKabukaRec) * static_cast<std::size_t>(lastBar - out));
    return out;
}
