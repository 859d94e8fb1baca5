/*
 * Computes where the small charts of the grid go and answers small questions about the list being
 * paged. WideGridGeometry fixes the cell size once for a page, and LayoutWidePanel then turns each
 * cell into the chart rectangle and scales that drawing reads from MainState.
 */
#include "chart/wide_display.h"

#include "core/number_format.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t MaxShownEntries = 8000;

// Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. NaN, infinity and values beyond 32 bits
// throw instead of being converted.
int32_t RoundEven(double x) {
    if (!std::isfinite(x) || std::fabs(x) > 2147483647.0) throw EIntOverflow("round");
    return static_cast<int32_t>(std::nearbyint(x));
}

bool GridSizeUsable(int32_t n) { return n >= 1 && n <= 100; }

}  // namespace

TWideGrid WideGridGeometry(int32_t clientWidth, int32_t clientHeight, int32_t toolBarHeight,
                           int32_t userToolBarRows) {
    TWideGrid g;
    const TSettingsRec& s = Settings;
    if (GridSizeUsable(s.WideMeigaraX) && GridSizeUsable(s.WideMeigaraY)) {
        g.Columns = s.WideMeigaraX;
        g.Rows = s.WideMeigaraY;
    }
    GuardedFaults([&] {
        // The division is between integers: 1000 pixels in 3 columns give 333, and 97 percent of
        // that rounds to 323.
        g.PanelWidth = RoundEven((clientWidth / g.Columns) * 0.97);
        const int32_t t = userToolBarRows;
        const double area = s.UseToolBarFlag ? clientHeight - toolBarHeight - t * 15.0 : clientHeight;
        g.PanelHeight = RoundEven(area * 0.9 / g.Rows);
        g.Left = RoundEven(clientWidth * 0.018);
        g.Top = s.UseToolBarFlag ? toolBarHeight + t * 10 + RoundEven(clientHeight * 0.09)
                                 : RoundEven(clientHeight * 0.09);
    });
    return g;
}

void LayoutWidePanel(int32_t x, int32_t y, int32_t w, int32_t h) {
    GuardedFaults([&] {
        TMainState& m = MainState;
        const int32_t margin = RoundEven(w * 0.09);
        const int32_t b = RoundEven(h * 0.13);
        // A cell of 300 by 200 has a margin of 27 and a chart height of 174, so its chart spans
        // x+27 to x+285.
        const int32_t ph = RoundEven(h - b);
        m.ScaleX = static_cast<float>(CheckedFloatDiv(w - margin, m.ClientWidth));
        m.ScaleY = static_cast<float>(CheckedFloatDiv(ph, m.ChartBox.Height()));
        m.DataAreaRect = TRect{x, y, x - 20, y + h};
        m.ChartRect = TRect{x + margin, y, x + w - RoundEven(w * 0.05), y + ph};
    });
}

std::string WidePositionText(int32_t pos, int32_t pageSize, int32_t count) {
    // Position 9 with 9 panels a page covers entries 10 to 18.
    const float first = static_cast<float>(pos) + 1.0f;
    const float last = static_cast<float>(pos) + static_cast<float>(pageSize);
    return "(" + FloatToText1(first) + "-" + FloatToText1(last) + "/" + FloatToText1(static_cast<float>(count)) + ")";
}

int32_t WideListPosition(int32_t pos, int32_t count) { return pos < 1 || pos >= count ? 0 : pos; }

bool IsIndexShown(int32_t index, const int32_t* shown, int32_t size) {
    const int32_t n = std::min(size, MaxShownEntries);
    for (int32_t k = 0; k < n && shown[k] != 0; ++k)
        if (shown[k] == index) return true;
    return false;
}
