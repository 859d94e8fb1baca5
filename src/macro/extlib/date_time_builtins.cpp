/*
 * Gives macros the current date and time, the date of a price bar, weekday lookups, and conversion
 * between dates or times and numbers. A date-time is a number of days since 30 December 1899 with
 * the time of day as its fraction, so 1.5 is noon on 31 December 1899. Current-time functions read
 * CurrentTime, whose source SetExtClock can replace; six-digit date texts pass through ShortDate;
 * the splitting functions write their parts into the caller's variables with Store.
 * FindDateTimeBuiltin finds a handler by name in the closing table.
 */
#include "macro/extlib/date_time_builtins.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include <QDate>
#include <QTime>

#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/date_text.h"
#include "data/price_model.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

namespace {

// Shared by all current-time functions; while it is null the system clock is used.
TExtClock Clock = nullptr;

QDateTime CurrentTime() { return Clock ? Clock() : QDateTime::currentDateTime(); }

// Julian day number of value 0; subtracting it turns a calendar day into a macro date value, so 1
// January 1900 becomes 2.
const int64_t DayZero = QDate(1899, 12, 30).toJulianDay();

double DateValue(const QDate& date) { return static_cast<double>(date.toJulianDay() - DayZero); }

double DateTimeValue(const QDateTime& t) {
    // The milliseconds since midnight are divided by those in a full day, so 6:00 adds 0.25.
    return DateValue(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// The day of a date-time value: its integral part, the fraction being the time.
QDate DayOf(double t) { return QDate::fromJulianDay(DayZero + static_cast<int64_t>(std::floor(t))); }

void Store(TArgs* args, int64_t i, double x) {
    if (TVariable* v = BuiltinArg(args, i)) v->SetNumber(x);
}

// A six-digit date text as a date; invalid for a day that does not exist. Another length
// raises the built-in's message.
QDate ShortDate(TArgs* args, const char* name) {
    const std::string text = ExtTextArg(args, 0);
    if (text.size() != 6)
        RaiseExecError(nullptr, std::string(name) + "の引数が不正です(ex '040901' or DnoDate(Dno))");
    const std::string wide = ExpandShortDate(text);
    // The expanded text is cut by position: four characters of year, two of month, two of day. For
    // '040901' the month is 9 and the day 1.
    const int year = ShortTextToWord(std::string_view(wide).substr(0, 4));
    const int month = ShortTextToWord(std::string_view(wide).substr(4, 2));
    const int day = ShortTextToWord(std::string_view(wide).substr(6, 2));
    // A month or day that does not exist makes an invalid QDate without raising, so callers must
    // test isValid before using it.
    return QDate(year, month, day);
}

void BuiltinNow(TBaseBiML*, TArgs*, TValue* result) { result->SetNumber(DateTimeValue(CurrentTime())); }

void BuiltinNowDate(TBaseBiML*, TArgs*, TValue* result) {
    // This text has ten characters, so the functions that take a six-digit date reject it.
    result->SetString(CurrentTime().date().toString(QStringLiteral("yyyy/MM/dd")).toStdString());
}

void BuiltinNowTime(TBaseBiML*, TArgs*, TValue* result) {
    // The hour runs from 0 to 23 without a leading zero, as in 9:05:07.
    result->SetString(CurrentTime().time().toString(QStringLiteral("H:mm:ss")).toStdString());
}

void BuiltinDnoDate(TBaseBiML* sender, TArgs* args, TValue* result) {
    result->SetString("");
    if (!KabukaData) return;
    int64_t bar = ExtHasArg(args, 0) ? std::llround(ExtNumberArg(args, 0)) : 0;
    // A missing, zero, negative or too large bar falls back to the macro's current bar. That bar
    // is checked as well before it indexes the price records; if it fails, the result stays empty.
    if (bar <= 0 || bar > KabukaCount) bar = GetMacroDno(sender);
    if (bar <= 0 || bar > MaxBarCount) return;
    result->SetString(std::string(KabukaData->Rec[bar].Date));
}

void BuiltinNoOfWeek(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(0);
    // An absent or empty date gives 0 here, whereas WeekName raises its error for an empty text.
    if (!ExtHasArg(args, 0) || ExtTextArg(args, 0).empty()) return;
    const QDate date = ShortDate(args, "NoOfWeek");
    // Qt counts weekdays from Monday as 1 to Sunday as 7, so 0 is left to mean no valid date.
    if (date.isValid()) result->SetNumber(date.dayOfWeek());
}

void BuiltinWeekName(TBaseBiML*, TArgs* args, TValue* result) {
    static const char* const Names[] = {"月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"};
    const QDate date = ShortDate(args, "WeekName");
    result->SetString(date.isValid() ? Names[date.dayOfWeek() - 1] : "");
}

void BuiltinNowNoOfDate(TBaseBiML*, TArgs* args, TValue* result) {
    const QDate date = ShortDate(args, "NowNoOfDate");
    result->SetNumber(date.isValid() ? DateValue(date) : 0);
}

void BuiltinGetYMD(TBaseBiML*, TArgs* args, TValue*) {
    if (!args->CheckArgs("VVV", false)) return;
    // The clock is read once, so the three parts belong to the same day even when midnight passes
    // during the call.
    const QDate today = CurrentTime().date();
    Store(args, 0, today.year());
    Store(args, 1, today.month());
    Store(args, 2, today.day());
}

void BuiltinGetHMS(TBaseBiML*, TArgs* args, TValue*) {
    if (!args->CheckArgs("VVVv", false)) return;
    const QTime now = CurrentTime().time();
    // Hours 13 to 23 become 1 to 11, while 0 and 12 stay as they are; 1:00 and 13:00 therefore
    // read the same.
    Store(args, 0, now.hour() > 12 ? now.hour() - 12 : now.hour());
    Store(args, 1, now.minute());
    Store(args, 2, now.second());
    if (ExtHasArg(args, 3)) Store(args, 3, now.msec());
}

// Days outside 30 December 1899 .. 6 June 2079 are not decoded.
bool DayInRange(double t) { return std::isfinite(t) && std::round(t) >= 0 && std::round(t) <= 65535; }

void BuiltinDecDate(TBaseBiML*, TArgs* args, TValue*) {
    if (!args->CheckArgs("VVVN", false)) return;
    const double t = ExtNumberArg(args, 3);
    // NaN, infinities and values beyond three million days leave the caller's variables unchanged,
    // and the limit keeps the later integer conversion in range.
    if (!std::isfinite(t) || std::fabs(t) > 3e6) return;
    // The fraction is dropped, so 38231.75 gives 1 September 2004.
    const QDate day = DayOf(t);
    Store(args, 0, day.year());
    Store(args, 1, day.month());
    Store(args, 2, day.day());
}

void BuiltinDecTime(TBaseBiML*, TArgs* args, TValue*) {
    if (!args->CheckArgs("VVVN", false)) return;
    const double t = ExtNumberArg(args, 3);
    if (!std::isfinite(t)) return;
    // Rounded to the millisecond so that a time made by enctime reads back whole.
    const int64_t ms = std::llround(std::fabs(t - std::trunc(t)) * 86400000.0) % 86400000;
    // The sign and whole days are already gone, and the remainder turns a fraction that rounds up
    // to a full day into 0:00:00. For 13:30:15 ms is 48,615,000, giving 13, then 810 % 60 = 30,
    // then 48,615 % 60 = 15.
    Store(args, 0, static_cast<double>(ms / 3600000));
    Store(args, 1, static_cast<double>(ms / 60000 % 60));
    Store(args, 2, static_cast<double>(ms / 1000 % 60));
}

void BuiltinDecDateStr(TBaseBiML*, TArgs* args, TValue* result) {
    if (!args->CheckArgs("N", false)) return;
    const double t = ExtNumberArg(args, 0);
    if (!DayInRange(t)) return;
    // Rounds to the nearest day, unlike decdate, so 38231.75 gives "040902". DayInRange rounds the
    // same way, which keeps the checked day and the decoded day the same.
    const QDate day = QDate::fromJulianDay(DayZero + static_cast<int64_t>(std::round(t)));
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", day.year() % 100, day.month(), day.day());
    result->SetString(text);
}

void BuiltinEncDate(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("III", true);
    const QDate date(ExtIntArg(args, 0), ExtIntArg(args, 1), ExtIntArg(args, 2));
    // QDate also accepts years before 1 and after 9999, so the year limits need their own test.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        RaiseExecError(nullptr, "日付のエンコードに無効な引数が指定されました: encdate関数");
    result->SetNumber(DateValue(date));
}

void BuiltinEncTime(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("III", true);
    // QTime accepts 0:00:00 to 23:59:59 here, so an hour of 24 raises the error. The fraction
    // returned can be added to an encdate value to form a full date-time.
    const QTime time(ExtIntArg(args, 0), ExtIntArg(args, 1), ExtIntArg(args, 2));
    if (!time.isValid()) RaiseExecError(nullptr, "時刻のエンコードに無効な引数が指定されました: enctime関数");
    result->SetNumber(time.msecsSinceStartOfDay() / 86400000.0);
}

void BuiltinCompDate(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SS", true);
    result->SetNumber(CompareDateStr(ExtTextArg(args, 0), ExtTextArg(args, 1)));
}

const TChartBuiltin DateTimeBuiltins[] = {
    {"Now", BuiltinNow},
    {"NowDate", BuiltinNowDate},
    {"DnoDate", BuiltinDnoDate},
    {"NoOfWeek", BuiltinNoOfWeek},
    {"WeekName", BuiltinWeekName},
    {"NowNoOfDate", BuiltinNowNoOfDate},
    {"NowTime", BuiltinNowTime},
    {"getYMD", BuiltinGetYMD},
    {"getHMS", BuiltinGetHMS},
    {"decdate", BuiltinDecDate},
    {"decdateStr", BuiltinDecDateStr},
    {"dectime", BuiltinDecTime},
    {"encdate", BuiltinEncDate},
    {"enctime", BuiltinEncTime},
    {"CompDate", BuiltinCompDate},
};

}  // namespace

TBuiltinHandler FindDateTimeBuiltin(const std::string& name) { return FindChartBuiltin(DateTimeBuiltins, name); }

// Takes effect from the next call of a current-time function; passing null goes back to the system
// clock.
void SetExtClock(TExtClock clock) { Clock = clock; }
