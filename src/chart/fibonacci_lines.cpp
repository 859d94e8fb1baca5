/*
 * Turns the two anchor points stored with the shown issue into priced, coloured and labelled
 * levels, then draws them over the chart. The level arithmetic needs no chart, while the drawing
 * relies on the date and price scales already being set for the image.
 */
#include "chart/fibonacci_lines.h"

#include "chart/xor_drawing.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "data/chart_geometry.h"
#include "data/chart_pixels.h"
#include "data/meigara_list.h"
#include "platform/faults.h"
#include "state/main_state.h"

namespace {

constexpr uint8_t ciLine = 35;

}  // namespace

std::vector<TFibonacciLevel> FibonacciLevels(float p1, float p2) {
    if (p1 == p2) return {};
    const bool rising = p1 < p2;
    const uint8_t ends = rising ? ciAshiUp : ciAshiDn;
    const uint8_t levels = rising ? ciAshiDn : ciAshiUp;
    const float d = rising ? p2 - p1 : p1 - p2;
    // Each label tells how much of the move is given back from the end price. From 100 to 200 the
    // second level is 200 - 61.8 = 138.2, "61.8%" below the end; from 200 to 100 the same 138.2
    // lies 38.2 above the end and is labelled "38.2%".
    const float top = rising ? p2 : p1;
    // Measured down from the higher anchor; a falling move reads its levels from the start.
    return {
        {p1, ends, "(起点) "},
        {top - 0.618f * d, levels, rising ? "(61.8%)" : "(38.2%)"},
        {top - 0.5f * d, levels, "(50.0%)"},
        {top - 0.382f * d, levels, rising ? "(38.2%)" : "(61.8%)"},
        {p2, ends, "(終点) "},
    };
}

void DrawFibonacciLines() {
    try {
        const int32_t issue = MainState.MeigaraIndex;
        if (issue == 0) return;
        const TMeigaraInfoRec& info = MeigaraInfo->Rec[CheckedIndex(issue, 1, MaxMeigaraCount)];
        const int32_t c = DateToChartX(info.PointDate1.View(), false);
        const int32_t f = DateToChartX(info.PointDate2.View(), false);
        const float p1 = info.PointPrice1;
        const float p2 = info.PointPrice2;
        TCanvas& canvas = MainState.ChartBox.Canvas();
        canvas.Font.Size = 8;
        canvas.Font.Style = fsBold;
        const int32_t t = canvas.TextHeight("123") / 2;
        const std::vector<TFibonacciLevel> levels = FibonacciLevels(p1, p2);
        // All labels share the start level's colour; the lines take their own.
        if (!levels.empty()) canvas.Font.Color = GetSettingColor(levels.front().ColorIndex);
        const TBrushStyle brush = canvas.Brush.Style;
        // A clear brush keeps the labels from painting boxes over the chart; the former style
        // returns once they are written.
        canvas.Brush.Style = bsClear;
        for (const TFibonacciLevel& level : levels) {
            const int32_t y = PriceToY(level.Price);
            DrawChartSegment(pmCopy, TPoint{c - 30, y}, TPoint{f + 130, y},
                             GetSettingColor(level.ColorIndex), 0, 2);
            canvas.TextOut(c - 100, y - t, NumToText(level.Price) + level.Text);
        }
        canvas.Brush.Style = brush;
        // Drawn even when both prices are equal and there are no levels.
        DrawChartSegment(pmCopy, TPoint{c, PriceToY(p1)}, TPoint{f, PriceToY(p2)},
                         GetSettingColor(ciLine), 0, 2);
    } catch (...) {
    }
}
