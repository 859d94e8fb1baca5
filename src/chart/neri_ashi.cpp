/*
 * Turns closing prices into a row of equal bricks that ignores time. DrawNeriAshi first runs
 * NeriAshiPass without drawing, moving the first bar on until the bricks fit the image, then
 * adapts the price scale and runs a last pass that draws and fills the direction series.
 * TNeriAshiState carries the x position from brick to brick, so it has to be reset before each
 * pass.
 */
#include "chart/neri_ashi.h"

#include "chart/chart_colors.h"
#include "chart/movement_chart_support.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>

namespace {

// Above any price expected here, so the first down run replaces it; if there is none, it can never
// pass for a low below the scale.
constexpr float NoLowest = 2147483648.0f;
constexpr int32_t LeaderLength = 30;

// Counts whole steps only: a distance of 25 with step 10 gives 2. The negated comparison also
// rejects a NaN.
int32_t TruncSteps(float distance, float step) {
    const double k = std::trunc(CheckedFloatDiv(distance, step));
    if (!(k < 2147483647.0)) throw EIntOverflow("bricks");
    return static_cast<int32_t>(k);
}

// k bricks from the level on, each moving it by one step (up or down) and x by one width.
void Bricks(TNeriAshiState& st, bool draw, bool up, int32_t k, float step, float& level) {
    // A null canvas means measuring: level and x move as they would when drawing, but no box
    // appears.
    TCanvas* c = draw ? st.Canvas : nullptr;
    const TColor colour = GetSettingColor(up ? ciAshiUp : ciAshiDn);
    for (int32_t n = 0; n < k; ++n) {
        level += up ? step : -step;
        st.X = CheckedAdd(st.X, st.W);
        // Drawing may run one brick past the canvas edge; measuring stops at XLimit, where 0 means
        // no limit.
        const int32_t limit = c != nullptr ? c->Width() + st.W : st.XLimit;
        if (limit != 0 && st.X > limit) {
            // Past the limit nothing is drawn or measured: the rest of the run moves on in
            // one go.
            level += (up ? step : -step) * static_cast<float>(k - n - 1);
            // With k = 5 and the limit passed at n = 1, the three bricks left are added at once,
            // so level and x end where the full loop would have put them.
            st.X = CheckedAdd(st.X, CheckedMul(st.W, k - n - 1));
            return;
        }
        if (c == nullptr) continue;
        const int32_t y1 = PriceToY(up ? level - step : level + step);
        MovementOutlineBox(*c, st.X - st.L, y1, st.X + st.R, PriceToY(level), colour);
    }
}

// A turn label at (x, y): a leader 30 pixels down (lower) or up, the bar's date and open.
void TurnLabel(TCanvas& c, bool lower, int32_t x, int32_t y, const TKabukaRec& bar) {
    c.Font.Size = 8;
    // Takes the pen colour left by the last box, so the label matches the run that just ended.
    c.Font.Color = c.Pen.Color;
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetSettingColor(ciChartBk);
    const int32_t d = lower ? LeaderLength : -LeaderLength;
    c.MoveTo(x, y);
    c.LineTo(x, y + d);
    c.TextOut(x - 18, y + d, MovementDateText(bar));
    c.TextOut(x - 13, y + (lower ? 45 : -45), FloatToText1(bar.Open));
}

// Bars the first bar moves on while the bricks do not fit, by brick width.
int32_t FitStep(int32_t w) {
    if (w <= 1) return 5;
    if (w <= 3) return 10;
    if (w <= 8) return 5;
    return 2;
}

}  // namespace

// The level starts at the first bar's close and the direction comes from that bar's open and
// close. Each later close is compared with the level: more than one step onward extends the run,
// more than two steps back turns it, and anything between adds no brick.
void NeriAshiPass(TNeriAshiState& st, float& lowest, float& highest, int32_t first, bool draw,
                  int32_t endDno) {
    const TSettingsRec& s = Settings;
    const TKabukaDataBlock& bars = *st.Bars;
    TSisuSeries& series = *st.Series;
    const TKabukaRec& f = MovementBar(bars, first);
    float level = f.Close;
    bool up = f.Close >= f.Open;
    highest = 0.0f;
    lowest = NoLowest;
    const bool drawing = draw && st.Canvas != nullptr;
    for (int32_t i = first; i <= endDno; ++i) {
        // When measuring, passing the limit already shows that the bricks do not fit, so the rest
        // is not needed.
        if (!drawing && st.XLimit != 0 && st.X > st.XLimit) return;
        const TKabukaRec& b = MovementBar(bars, i);
        if (b.Open == 0.0f) continue;
        // A fixed step wins over the percentage. Otherwise the step comes from the first bar's
        // open, so it is the same for the whole pass: 2 percent of 1230 is 24.6, rounded to 25.
        const float step = s.NeriAshiNehaba != 0.0f
                               ? s.NeriAshiNehaba
                               : static_cast<float>(RoundChecked(static_cast<double>(f.Open) *
                                                                 s.NeriAshiRitu / 100.0));
        const float c = b.Close;
        if (up && c > level + step) {
            Bricks(st, drawing, true, TruncSteps(c - level, step), step, level);
            series[i] = 1.0f;
            highest = std::max(highest, level);
        } else if (!up && c > level + 2.0f * step) {
            // A turn skips one step, so the new run starts beside the last brick. With level 100,
            // step 10 and close 125, the level goes to 110 and one brick reaches 120.
            level += step;
            const int32_t k = TruncSteps(c - level, step);
            if (drawing)
                TurnLabel(*st.Canvas, true, CheckedAdd(st.X, st.W), PriceToY(level - step), b);
            Bricks(st, drawing, true, k, step, level);
            series[i] = 1.0f;
            up = true;
        } else if (!up && level - step > c) {
            Bricks(st, drawing, false, TruncSteps(level - c, step), step, level);
            series[i] = 0.0f;
            lowest = std::min(lowest, level);
        } else if (up && level - 2.0f * step > c) {
            // The mirror case: level 100, step 10 and close 75 move the level to 90, and one brick
            // goes down to 80.
            level -= step;
            const int32_t k = TruncSteps(level - c, step);
            if (drawing && i <= s.RangeEndDno)
                TurnLabel(*st.Canvas, false, CheckedAdd(st.X, st.W), PriceToY(level + step), b);
            Bricks(st, drawing, false, k, step, level);
            series[i] = 0.0f;
            up = false;
        }
    }
}

void DrawNeriAshi(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                  TCanvas* /*dateCanvas*/, uint8_t calcOnly, int32_t /*dateArg*/, TSisuSeries& series) {
    const std::string errorText = "ねり足にエラーがありました。";
    RunMovementDrawer(errorText, [&] {
        TNeriAshiState st;
        st.W = RoundChecked(static_cast<double>(CandleDotWidth()) * MainState.ScaleX);
        if (startDno < 1 || startDno > MaxBarCount || bars == nullptr) return;
        TSettingsRec& s = Settings;
        // With neither a step nor a percentage set, 2 percent is stored in Settings, which keeps
        // the step from being zero for want of a setting.
        if (s.NeriAshiNehaba == 0.0f && s.NeriAshiRitu == 0.0f) s.NeriAshiRitu = 2.0f;
        MovementHalfWidths(st.W, s.ChartKind == 9, st.L, st.R);
        st.Bars = bars;
        st.Series = &series;
        const bool drawing = calcOnly == 0 && canvas != nullptr;
        st.Canvas = drawing ? canvas : nullptr;
        int32_t first = startDno;
        if (drawing) {
            // When drawing, the search for a priced bar starts at bar 3 and startDno is not used;
            // a calculation starts at startDno itself.
            first = 3;
            while (first < endDno && first < MaxBarCount && MovementBar(*bars, first).Open == 0.0f) ++first;
        }
        if (MovementBar(*bars, first).Open == 0.0f) return;
        if (drawing) canvas->Brush.Color = GetSettingColor(ciChartBkSisu);
        if (drawing) canvas->Brush.Style = bsSolid;
        float lowest = 0.0f, highest = 0.0f;
        if (drawing) {
            const int32_t limit = CheckedSub(MainState.ChartBox.Width(), 50);
            const int32_t move = FitStep(st.W);
            for (;;) {
                st.X = MainState.ChartRect.Left;
                st.XLimit = limit;
                NeriAshiPass(st, lowest, highest, first, false, endDno);
                // Ends when the bricks fit or when the next start would lie beyond endDno; in that
                // case the last start is kept.
                if (st.X <= limit || CheckedAdd(first, move) > endDno) break;
                first = CheckedAdd(first, move);
                while (first < endDno && MovementBar(*bars, first).Open == 0.0f) ++first;
            }
            st.XLimit = 0;
            if (highest > ScaleHigh || lowest < ScaleLow) {
                if (lowest > 1000.0f && lowest < ScaleLow)
                    ScaleLow = static_cast<float>(CheckedMul(RoundChecked(lowest / 100.0), 100));
                // An integer division: from 1200 to 1900 the step is 700 / 6 = 116, and seven
                // steps put the top at 2012, above the highest level.
                ScaleStep = static_cast<float>(RoundChecked(highest - ScaleLow) / 6);
                ScaleHigh = ScaleLow + 7.0f * ScaleStep;
                ScaleRange = ScaleHigh - ScaleLow;
            }
        }
        // The measuring passes wrote into the series too, from other starting bars, so it is
        // emptied before the pass that counts.
        series.Clear();
        st.X = MainState.ChartRect.Left;
        NeriAshiPass(st, lowest, highest, first, drawing, endDno);
    });
}
