/*
 * Draws the cumulative profit in column 10 of the trade list as a curve over a value and date
 * grid. A first pass over the rows finds the extremes, the last closed trade and its total; these
 * set the scale, the place of the zero line and the spacing of the points. The value grid is drawn
 * next and fixes the pixels per unit that the curve uses, so that order matters.
 */
#include "signals/sim_profit_curve.h"

#include "data/chart_pixels.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t ciBkChart = 2;
constexpr uint8_t ciChartWaku = 6;
constexpr uint8_t ciChartStr = 10;
// Leaves room for the value labels, which end at x = 60.
constexpr int32_t Left = 65;

bool Filled(int32_t col, int32_t row) { return !TrimBlanks(TradeOutGrid.At(col, row)).empty(); }

std::string YearMonthOf(int32_t bar) {
    if (KabukaData == nullptr || bar < 0 || bar > MaxBarCount) return std::string();
    return std::string(KabukaData->Rec[bar].Date.View().substr(0, 4));
}

void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void CentredText(TCanvas& c, int x, int top, const std::string& text) { c.TextOut(x - c.TextWidth(text) / 2, top, text); }

int32_t Round(double v) { return RoundHalfAway(v); }

// Whether row r's entry date lies among the bars: its entry bar (column 11) is tried first,
// which spares a search through all bars for every row.
bool EntryBarFound(int32_t r) {
    const std::string& date = TradeOutGrid.At(1, r);
    const int32_t bar = TextToInt(TradeOutGrid.At(11, r));
    if (KabukaData != nullptr && bar >= 1 && bar <= MaxBarCount) {
        const std::string_view d = KabukaData->Rec[bar].Date.View();
        const std::string_view t = TrimBlanks(date);
        // The bar date has 6 characters and the list date 8 with a separator between the pairs, so
        // "050314" matches "05/03/14".
        if (d.size() == 6 && t.size() == 8 && t.substr(0, 2) == d.substr(0, 2) && t.substr(3, 2) == d.substr(2, 2) &&
            t.substr(6, 2) == d.substr(4, 2))
            return true;
    }
    return FindBarByDateText(date) != 0;
}

}  // namespace

// The first threshold below r decides, so the table must stay in falling order. The test is
// strict: 30,000 gives 5,000, while exactly 100,000 gives 10,000, not 20,000.
int32_t SimProfitValueStep(double r) {
    static const struct {
        double Above;
        int32_t Step;
    } steps[] = {{1000000, 200000}, {500000, 100000}, {250000, 50000}, {100000, 20000}, {50000, 10000}, {25000, 5000},
                 {10000, 2000},     {5000, 1000},     {2500, 500},     {1000, 200},     {100, 100}};
    for (const auto& s : steps)
        if (r > s.Above) return s.Step;
    return 50;
}

void DrawSimProfitCurve(bool toEditor, int32_t startDno, int32_t endDno, TCanvas& c) {
    if (!MacroEditorExists || TradeOutGrid.RowCount() < 2) return;
    if (!toEditor && !(Settings.DispMode == 8 && (MainState.mnDispSimSonekizu || MainState.mnDispTradeSonekizu))) return;
    try {
        const TColor background = toEditor ? static_cast<TColor>(0xE8E8E8) : GetSettingColor(ciBkChart);
        const int32_t w = c.Width(), h = c.Height();
        const int32_t right = w - 30, bottom = h - 35, top = 40;

        double maxV = 0, minV = 0, total = 0;
        int32_t lastRow = 0;
        for (int32_t r = 1; r < TradeOutGrid.RowCount(); ++r) {
            if (!Filled(0, r)) continue;
            const double v = TextToFloat(TradeOutGrid.At(10, r));
            maxV = std::max(maxV, v);
            if (v < 0) minV = std::min(minV, v);
            if (Filled(2, r) && Filled(6, r) && Filled(10, r)) {
                // Ends as the last closed trade: it sets the spacing of the points and supplies
                // the total in the title.
                lastRow = r;
                total = v;
            }
        }
        // Leaves before the background is filled, so the picture keeps what it showed.
        if (lastRow == 0) return;
        c.Brush.Style = bsSolid;
        c.Brush.Color = background;
        c.FillRect(0, 0, w, h);

        const int32_t s = SimProfitValueStep(std::fabs(minV) + maxV);
        // Integer division cuts to whole steps after one step is added, so upper and depth are at
        // least one step. With a highest value of 12,300 and a lowest of -4,000 the step is 2,000,
        // upper 14,000 and depth 6,000; between top 40 and bottom 340 the zero line falls at y =
        // 250.
        const double upper = static_cast<double>(Round(s + maxV) / s) * s;
        const double depth = static_cast<double>(Round(std::fabs(minV) + s) / s) * s;
        const int32_t y0 = Round(upper / (upper + depth) * (bottom - top) + top);

        c.Font.Size = 8;
        c.Font.Style = 0;
        c.Font.Color = GetSettingColor(ciChartStr);
        c.Pen.Style = psSolid;
        c.Pen.Width = 1;
        c.Pen.Color = clRed;
        Line(c, Left, y0, right, y0);
        c.TextOut(15, y0 - 6, "    0");
        c.Pen.Color = GetSettingColor(ciChartStr);
        Line(c, Left, 20, Left, bottom + 20);

        // Value grid; a picture too low for ten steps has no grid and no curve.
        const int32_t p = (bottom - top) / 10;
        if (p <= 0) return;
        c.Pen.Color = clGreen;
        c.Pen.Style = psDot;
        int32_t y = y0, value = 0, upLines = 0;
        do {
            y -= p;
            value += s;
            if (y >= 11) {
                Line(c, Left, y, right, y);
                const std::string label = FormatCommaNumber(7, value);
                c.TextOut(60 - c.TextWidth(label), y - 6, label);
                ++upLines;
            }
        } while (y >= 50);
        // Pixels per unit, taken from the upward lines: 7 lines of 30 pixels up to 14,000 give
        // 0.015, and a profit of 10,000 stands 150 pixels above zero.
        const double k = value > 0 ? static_cast<double>(upLines) * p / value : 0;
        y = y0;
        int32_t down = 0;
        do {
            y += p;
            down += s;
            if (y < bottom - 5) {
                Line(c, Left, y, right, y);
                const std::string label = FormatCommaNumber(7, -down);
                c.TextOut(60 - c.TextWidth(label), y - 8, label);
            }
        } while (y <= bottom - 30);

        // Date grid.
        const int32_t d = std::clamp(Settings.SimBackTestCalcPriod, 4, 20);
        const double xStep = static_cast<double>(w - 95) / d;
        // Whole bars only, so the last label can precede endDno: 250 bars in 12 columns give 20
        // each and a last label 240 bars after the start.
        const int32_t barsPer = (endDno - startDno) / d;
        CentredText(c, Left, y0 + 7, YearMonthOf(startDno));
        c.Pen.Color = GetSettingColor(ciChartWaku);
        for (int32_t i = 1; i <= d; ++i) {
            const int32_t x = Round(Left + i * xStep);
            Line(c, x, bottom, x, top);
            if (d < 13 || i % 2 == 0) CentredText(c, x, y0 + 7, YearMonthOf(startDno + i * barsPer));
        }

        // The curve.
        c.Pen.Style = psSolid;
        c.Pen.Color = clBlue;
        const double step = static_cast<double>(w - 95) / lastRow;
        double x = Left;
        int32_t px = Left, py = y0;
        for (int32_t r = 1; r <= lastRow; ++r) {
            // A skipped row does not advance x, so the drawn points stay evenly spaced.
            if (!Filled(10, r) || !EntryBarFound(r)) continue;
            x += step;
            const double v = TextToFloat(TradeOutGrid.At(10, r));
            const int32_t ny = v > 0 ? y0 - Round(v * k) : v < 0 ? y0 + Round(-v * k) : y0;
            const int32_t nx = Round(x);
            // Flat stretches at zero are not drawn, which leaves the red zero line visible.
            if (!(py == y0 && ny == y0)) Line(c, px, py, nx, ny);
            px = nx;
            py = ny;
        }

        c.Font.Size = 10;
        c.Font.Style = fsBold;
        c.Font.Color = total > 0 ? clBlue : clRed;
        // Keeps the title from painting over the grid.
        c.Brush.Style = bsClear;
        CentredText(c, Left + (w - 85) / 2, 10, "総損益=" + RemoveSpaces(TrimBlanks(FormatCommaNumber(10, total))));
        c.Brush.Style = bsSolid;
        c.Font.Style = 0;
    } catch (const EQuelbaFault&) {
    }
}
