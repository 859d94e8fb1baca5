/*
 * Walks the bars once, storing each bar's percentage distance from the latest turning point and,
 * when drawing, joining those values into a line. The turn price, the previous y and the current x
 * carry over from bar to bar. A bar marked as a turn is still measured against the turn before it,
 * because the reference switches only after its value is stored.
 */
#include "indicators/tenzoko_ratio.h"

#include "core/rounding.h"
#include "data/chart_globals.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

int32_t RoundScaled(float v, float scale) {
    return static_cast<int32_t>(RoundHalfEven(static_cast<double>(v) * static_cast<double>(scale)));
}

}  // namespace

void DispSisuTenzoko(int32_t startDno, int32_t endDno, TSisuSeries& output, const TTenzokoTable& table,
                     int32_t /*issueIndex*/, int32_t paneNo, int32_t baseY, bool computeOnly, TCanvas* canvas) {
    // Values written before a fault stay in output.
    try {
        const TMainState& m = MainState;
        const TSettingsRec& s = Settings;
        const float f = m.ScalePen * SisuStepPixels / 5 / 2;  // pixels per percent
        const int32_t w = SisuDotWidth();
        int32_t x = m.SisuRect.Left + w - RoundScaled(static_cast<float>(SisuBoxShiftX), m.ScaleX);
        const bool draw = !computeOnly && canvas != nullptr;
        if (draw) {
            canvas->Pen.Width = SisuLineWidth(paneNo);
            canvas->Pen.Style = psSolid;
        }
        // At most one of these is nonzero, the turn in force. Both stay 0 until a turn is met at
        // or after the first bar walked.
        float top = 0, bottom = 0;
        // 0 means there is no point to draw from.
        int32_t previousY = 0;
        const int32_t first = std::max(startDno, 0);
        const int32_t last = std::min(endDno, SisuSeriesLast);
        for (int32_t i = first; i <= last; ++i) {
            const float p = table.Rec[i].Price;
            bool hasValue = true;
            float v = 0;
            TColor colour = clBlack;
            if (top != 0) {
                colour = SisuLineColor(paneNo, 1);
                // The difference is taken over the mean of both prices: top 1000 and price 900
                // give -100 x 200 / 1900, about -10.5.
                v = (p - top) * 200 / (p + top);
            } else if (bottom != 0) {
                colour = SisuLineColor(paneNo, 2);
                v = (p - bottom) * 200 / (p + bottom);
            } else {
                hasValue = false;
            }
            int32_t y = 0;
            if (hasValue) {
                output.Value[i] = v;
                y = s.ReverseChartFlag ? SafeRound(baseY + v * f) : SafeRound(baseY - v * f);
                // Only the segment depends on the shown range; values outside it are stored too.
                if (draw && previousY != 0 && p != 0 && s.RangeStartDno < i && i <= s.RangeEndDno) {
                    canvas->Pen.Color = s.DispMode == 3 ? clBlack : colour;
                    canvas->MoveTo(x - w, previousY);
                    canvas->LineTo(x, y);
                }
            }
            if (i >= s.RangeStartDno) x = SisuStepX(x, i);
            switch (table.Rec[i].Kind) {
            case TenzokoTop:
                top = p;
                bottom = 0;
                // Breaks the line, so values measured from different turns are not joined.
                previousY = 0;
                break;
            case TenzokoBottom:
                bottom = p;
                top = 0;
                previousY = 0;
                break;
            default:
                if (hasValue) previousY = y;
                break;
            }
        }
    } catch (const std::exception&) {
    }
}

int32_t DispSisuTenzokoEntry(const TSisuPaneArgs& args) {
    if (args.Series1 == nullptr) return 0;
    DispSisuTenzoko(args.StartDno, args.EndDno, *args.Series1, TenzokoTable, args.IssueIndex, args.PaneNo,
                    args.PaneY, args.SisuDrawMode != SisuDrawChart, args.Canvas);
    return 0;
}
