#include "data/chart_pixels.h"

#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/chart_units.h"
#include "data/price_model.h"
#include "state/main_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int32_t MaxScanBars = 12000;

// The result of integer pixel arithmetic, or 0 when it leaves the 32-bit range.
int32_t PixelOrZero(int64_t v) {
    return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
}

std::string_view BarDate(int32_t i) {
    if (!KabukaData || i < 0 || i > MaxBarCount) return {};
    return KabukaData->Rec[i].Date.View();
}

int32_t ChartX(int64_t bars, bool graph) {
    const int64_t w = CandleDotWidth();
    const int64_t x = w * bars;
    // Objects on the graph area sit on the indicator pane image, which the layout shifts
    // right of the chart image by SisuBoxShiftX.
    if (graph) {
        const int64_t shift = SafeRound(static_cast<float>(SisuBoxShiftX) * MainState.ScaleX);
        return PixelOrZero(x + MainState.ChartRect.Left - shift);
    }
    const uint8_t mode = Settings.DispMode;
    if (mode == 5 || mode == 6 || mode == 7) return PixelOrZero(x + MainState.ChartRect.Left);
    return PixelOrZero(x);
}

int32_t LastScannedBar() {
    return static_cast<int32_t>(std::min<int64_t>(MaxScanBars, static_cast<int64_t>(KabukaCount) + 5));
}

// The dated bars a scan would visit, in bar order. Two-digit years turn from 99 to 00 in
// long daily series, so dates are ordered by (turned, text), where turned marks a year
// below the first bar's. When these keys ascend strictly a binary search finds the one bar
// of a date; otherwise the first bar of each date is kept in a hash table.
struct TBarDateIndex {
    using TKey = std::pair<bool, std::string_view>;
    int32_t Last = 0;
    std::string_view FirstYear;
    std::vector<std::pair<TKey, int32_t>> Dated;
    bool Ascending = true;
    std::unordered_map<std::string_view, int32_t> First;

    TKey Key(std::string_view date) const { return {date.substr(0, 2) < FirstYear, date}; }

    int32_t Find(std::string_view date) const {
        if (Ascending) {
            const TKey key = Key(date);
            const auto it = std::lower_bound(
                Dated.begin(), Dated.end(), key,
                [](const std::pair<TKey, int32_t>& e, const TKey& k) { return e.first < k; });
            return it != Dated.end() && it->first == key ? it->second : 0;
        }
        const auto it = First.find(date);
        return it == First.end() ? 0 : it->second;
    }
};
std::unique_ptr<TBarDateIndex>& ActiveIndex() {
    static std::unique_ptr<TBarDateIndex> index;
    return index;
}

}  // namespace

TScopedBarDateIndex::TScopedBarDateIndex() {
    if (ActiveIndex() || !KabukaData) return;
    auto index = std::make_unique<TBarDateIndex>();
    index->Last = LastScannedBar();
    index->Dated.reserve(static_cast<std::size_t>(std::max(index->Last, 0)));
    for (int32_t i = 1; i <= index->Last; ++i) {
        const std::string_view date = BarDate(i);
        if (date.empty()) continue;  // a hole never matches a date text
        if (index->Dated.empty()) index->FirstYear = date.substr(0, 2);
        const TBarDateIndex::TKey key = index->Key(date);
        if (!index->Dated.empty() && !(index->Dated.back().first < key)) index->Ascending = false;
        index->Dated.emplace_back(key, i);
    }
    if (!index->Ascending) {
        index->First.reserve(index->Dated.size());
        for (const auto& [key, i] : index->Dated) index->First.emplace(key.second, i);
    }
    ActiveIndex() = std::move(index);
    owner_ = true;
}

TScopedBarDateIndex::~TScopedBarDateIndex() {
    if (owner_) ActiveIndex().reset();
}

bool PriceScaleIsLog() {
    const uint8_t kind = Settings.DataKind;
    return Settings.DispLogChartFlag && Settings.DispMode != 4 &&
           (kind == 0 || kind == 3 || kind == 7);
}

std::string XToDateText(int32_t x) {
    const int32_t bar = XToBarIndex(x);
    if (bar > KabukaCount) return std::to_string(static_cast<int64_t>(bar) - KabukaCount);
    if (bar < 1) return std::string();
    return std::string(BarDate(bar));
}

float YToPrice(int32_t y) {
    const double top = PricePaneTop;
    const double bottom = PricePaneBottom;
    const double lo = ScaleLow;
    const double hi = ScaleHigh;
    if (PriceScaleIsLog()) {
        if (lo <= 0.0 || hi <= 0.0) return 0.0f;
        const double m = (bottom - top - PriceAreaMargin) / (std::log10(hi) - std::log10(lo));
        const double v = std::log10(lo) + (MainState.DataAreaRect.Top + bottom - y) / m;
        if (!std::isfinite(v) || v > 30.0) return 0.0f;
        return static_cast<float>(std::pow(10.0, v));
    }
    if (Settings.SisuPaneMode != 0 && Settings.SisuPaneMode != 2) return 0.0f;
    if (bottom - top <= 0.0) return 0.0f;
    // The inverse of the scale the chart was drawn with, so a row on a grid line reads
    // that line's price.
    const double p = LinearRowPrice(y);
    if (!std::isfinite(p) || p < 0.0 || p > 2147483647.0) return 0.0f;
    return static_cast<float>(p);
}

int32_t FindBarByDateText(std::string_view text) {
    std::string date(TrimBlanks(text));
    if (date.find('/') != std::string::npos) {
        auto part = [&date](std::size_t at) {
            return at < date.size() ? date.substr(at, 2) : std::string();
        };
        date = part(0) + part(3) + part(6);
    }
    if (date.empty()) return 0;
    if (date.size() < 6) {
        const int64_t bar = static_cast<int64_t>(TextToInt(date)) + KabukaCount;
        return PixelOrZero(bar);
    }
    if (!KabukaData) return 0;
    const uint8_t ashi = Settings.AshiKind;
    if (ashi > 2) return 0;
    const int32_t last = LastScannedBar();
    const TBarDateIndex* index = ActiveIndex().get();
    if (ashi == 0 && index && index->Last == last) {
        return index->Find(date);
    }
    for (int32_t i = 1; i <= last; ++i) {
        if (ashi == 0) {
            if (BarDate(i) == date) return i;
        } else if (i >= 2) {
            const std::string_view before = BarDate(i - 1);
            if (!before.empty() && before <= date && date <= BarDate(i)) return i;
        }
    }
    return 0;
}

int32_t DateToChartX(std::string_view text, bool graph) {
    const int64_t b = FindBarByDateText(text);
    return ChartX(b - Settings.RangeStartDno, graph);
}

int32_t BarToChartX(int32_t bar, bool graph) {
    return ChartX(static_cast<int64_t>(bar) - Settings.RangeStartDno + 1, graph);
}

int32_t XToBarOffset(int32_t x) {
    const int32_t w = CandleDotWidth();
    if (w <= 0) return 0;
    return std::max<int64_t>(0, (static_cast<int64_t>(x) + w / 2) / w);
}
