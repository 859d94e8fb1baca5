/*
 * Answers small date and time questions for the chart panels from bar records, a text file, a
 * formula and the clock. The functions do not call one another. The one piece of state kept here
 * is the replaceable time source, which IsMarketTime consults on each call, taking the clock when
 * it is null.
 */
#include "chart/date_services.h"

#include "core/text_shape.h"
#include "core/today.h"
#include "data/date_weekday.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/main_state.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

THourMinuteSource HourMinuteSource = nullptr;

// Null covers a null block, an unknown array number and an index out of range; the index `last`
// itself is accepted.
const TKabukaRec* BarOf(int32_t arrayNo, int32_t bar) {
    auto pick = [bar](const auto* block, int32_t last) -> const TKabukaRec* {
        if (block == nullptr || bar < 0 || bar > last) return nullptr;
        return &block->Rec[bar];
    };
    switch (arrayNo) {
    case 0:
    case 3: return pick(KabukaData, MaxBarCount);
    case 1: return pick(TankiKabukaData, 400);
    case 2: return pick(ChukiKabukaData, 1600);
    default: return nullptr;
    }
}

}  // namespace

void BarWeekdayText(int32_t bar, std::string& text) {
    const TKabukaRec* rec = BarOf(MainState.ThreeChartMouseNo, bar);
    if (rec == nullptr || rec->Date.Empty()) {
        text.assign(7, ' ');
        return;
    }
    DateWeekdayText(rec->Date.View(), text);
}

bool IsHoliday(std::string_view date) {
    const std::string path = ProgramFolder() + "Holiday.txt";
    std::error_code ec;
    if (!std::filesystem::exists(SysPath(path), ec)) return false;
    const std::string wide = ExpandShortDate(date);
    if (wide.size() != 8) return false;
    std::vector<std::string> lines;
    // A file that cannot be read marks no day as a holiday, rather than every day.
    if (!ReadTextLines(path, lines)) return false;
    for (const std::string& line : lines)
        if (line == wide) return true;
    return false;
}

int32_t DateMoonPhase(int32_t year, int32_t month, int32_t day) {
    double y = year;
    double m = month;
    // January and February count as months 13 and 14 of the year before. For 6 January 2000 the
    // sums give x = 51549.5, n = 51550 and an elongation of 4 whole degrees, so the result is 1.
    if (month == 1 || month == 2) {
        y -= 1.0;
        m += 12.0;
    }
    const double x = std::trunc(365.25 * y) + std::trunc(y / 400.0) - std::trunc(y / 100.0) +
                     std::trunc(30.59 * (m - 2.0)) + day + 0.5 - 678912.0;
    const double n = std::nearbyint(x);
    const double t = (n - 15019.5) / 36525.0;
    double e = 350.737486 + 444960.0 * t + 307.114217 * t - 0.001436 * t * t;
    const double q = e / 360.0;
    e = std::trunc((q - std::trunc(q)) * 360.0);
    if (e >= 350.0 || e <= 15.0) return 1;
    if (e >= 170.0 && e <= 195.0) return 2;
    return 0;
}

bool IsMarketTime() {
    int32_t hour = 0, minute = 0;
    (HourMinuteSource != nullptr ? HourMinuteSource : &GetHourMinute)(hour, minute);
    // Minutes since midnight: 530 (8:50) is inside, 940 (15:40) is already outside.
    const int32_t t = hour * 60 + minute;
    return t >= 8 * 60 + 50 && t < 15 * 60 + 40;
}

void SetHourMinuteSource(THourMinuteSource source) { HourMinuteSource = source; }
