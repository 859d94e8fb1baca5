/*
 * Small helpers for the movement charts that turn bad numbers and indexes into faults, which
 * RunMovementDrawer can then report.
 */
#include "chart/movement_chart_support.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"

#include <algorithm>
#include <cmath>

int32_t RoundChecked(double x) {
    // Tested before the cast, which is undefined for values out of range: 2147483647.4 still
    // rounds to the largest integer, 2147483647.5 would not fit.
    if (!std::isfinite(x) || x >= 2147483647.5 || x <= -2147483648.5) throw EIntOverflow("round");
    return static_cast<int32_t>(std::nearbyint(x));
}

const TKabukaRec& MovementBar(const TKabukaDataBlock& bars, int64_t i) {
    return bars.Rec[CheckedIndex(i, 0, MaxBarCount)];
}

const TKabukaRec& MovementBarOrEmpty(const TKabukaDataBlock& bars, int64_t i) {
    static const TKabukaRec empty{};
    // Only indexes past the end give the empty bar; a negative one still faults in MovementBar.
    if (i > KabukaCount || i > MaxBarCount) return empty;
    return MovementBar(bars, i);
}

std::string MovementDateText(const TKabukaRec& bar) {
    std::string date(bar.Date.View());
    if (date.size() > 6) date.resize(6);
    return date;
}

void MovementHalfWidths(int32_t w, bool narrower, int32_t& l, int32_t& r) {
    // Width 5 gives 2 and 2, width 4 gives 2 and 1, width 1 gives 1 and 0.
    l = std::max(narrower ? w / 2 - 1 : w / 2, 1);
    r = 2 * l >= w ? l - 1 : l;
}

void MovementOutlineBox(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor colour) {
    c.Pen.Color = colour;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetSettingColor(ciChartBk);
    // Rectangle leaves out the right and bottom edges: order the corners.
    c.Rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}
