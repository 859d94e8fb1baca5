/*
 * Turns bar dates into month keys, steps n months or years back from the last bar and scans for a
 * bar in that month, reading the global series and settings without changing them.
 */
#include "data/recent_period.h"

#include "state/settings_record.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/price_model.h"

#include <algorithm>

namespace {

constexpr int32_t kEarliestYear = 1979;

// Year * 12 + month - 1 of a bar date; six-character dates widen their year first.
long long MonthKey(std::string_view date) {
    const std::string full = ExpandShortDate(date);
    const std::string_view view(full);
    return TextToInt(view.substr(0, 4)) * 12LL + TextToInt(view.substr(4, 2)) - 1;
}

}  // namespace

void GetRecentPeriodRange(int32_t n, int32_t& first, int32_t& last, std::string& text) {
    first = 0;
    last = 0;
    text.clear();
    if (!KabukaData || KabukaCount <= 0) return;
    const int32_t count = std::min(KabukaCount, MaxBarCount);
    if (n <= 0) n = 3;

    const long long lastMonth = MonthKey(KabukaData->Rec[count].Date.View());
    long long startMonth;
    if (Settings.DispMode == 1) {
        const long long year = lastMonth / 12 - n;  // month keys of real dates are positive
        // A key splits back into year and month: with March 2024 (key 24290) last and n = 3, 24290
        // / 12 - 3 is 2021 and the remainder 2 keeps March, giving 24254. The month branch gives
        // 24290 - 3 = 24287, December 2023.
        startMonth = std::max<long long>(year, kEarliestYear) * 12 + lastMonth % 12;
    } else {
        startMonth = lastMonth - n;
    }

    int32_t bar = count;
    while (bar > 1 && MonthKey(KabukaData->Rec[bar].Date.View()) != startMonth) --bar;
    first = bar;
    last = count;
    text = KabukaData->Rec[first].Date.Str() + "-" + KabukaData->Rec[last].Date.Str();
}
