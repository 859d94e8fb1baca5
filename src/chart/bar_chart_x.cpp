/*
 * Looks up a typed date in KabukaData and turns a bar into an x pixel, both from the tables and
 * Settings as they stand at the call. The lookup's 0 means no bar, which the pixel function does
 * not test for.
 */
#include "chart/bar_chart_x.h"

#include "core/settings_record.h"
#include "core/text_parse.h"
#include "data/chart_units.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>

namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

int32_t FindBarByDateText(const std::string& raw) {
    try {
        std::string text = Trim(raw);
        if (text.find('/') != std::string::npos) {
            if (text.size() < 8) return 0;
            text = text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2);
        }
        if (text.empty() || KabukaData == nullptr) return 0;
        // With KabukaCount 500 the text "3" gives 503.
        if (text.size() < 6) return TextToInt(text) + KabukaCount;
        const uint8_t kind = Settings.AshiKind;
        if (kind > 2) return 0;
        // Up to five rows past the last bar are searched too, within MaxBarCount.
        const int32_t last = std::min<int64_t>(MaxBarCount, static_cast<int64_t>(KabukaCount) + 5);
        const std::string_view t(text);
        for (int32_t i = 1; i <= last; ++i) {
            const std::string_view date = KabukaData->Rec[i].Date.View();
            if (kind == 0) {
                if (date == t) return i;
            } else if (i >= 2) {
                const std::string_view before = KabukaData->Rec[i - 1].Date.View();
                // A row's date closes its period: with rows "250307" and "250314", "250310" gives
                // the later row. The first row has no predecessor and cannot match.
                if (!before.empty() && before <= t && t <= date) return i;
            }
        }
    } catch (const EQuelbaFault&) {
    }
    return 0;
}

int32_t BarToChartX(int32_t bar, bool graphFlag) {
    // With pitch 6 and first shown bar 101, bar 103 gives 18. The 64-bit product cannot wrap
    // before the range test.
    const int64_t x = static_cast<int64_t>(CandleDotWidth()) * (static_cast<int64_t>(bar) - Settings.RangeStartDno + 1);
    const int32_t mode = Settings.DispMode;
    // The indicator image is not shifted against the chart image here, so the graph flag
    // adds the left edge only.
    const int64_t left = (graphFlag || mode == 5 || mode == 6 || mode == 7) ? MainState.ChartRect.Left : 0;
    const int64_t r = x + left;
    return (r > INT32_MAX || r < INT32_MIN) ? 0 : static_cast<int32_t>(r);
}
