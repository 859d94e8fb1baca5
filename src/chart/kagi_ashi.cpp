/*
 * Draws a kagi chart, in which a column grows while the close makes new extremes and a new column
 * starts once the price turns by more than a step. DrawKagiAshi runs KagiAshiPass twice: a
 * calculating pass records in ColumnX the bars where columns start, and from these the start bar
 * of the second pass is chosen so that the columns fit the width. Both passes share one
 * TKagiAshiState and write the direction, 1 rising and 0 falling, into the series. The second pass
 * also paints unless the caller asked for calculation only.
 */
#include "chart/kagi_ashi.h"

#include "chart/chart_colors.h"
#include "chart/movement_chart_support.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>

namespace {

constexpr int32_t FirstPassBars = 1000;
constexpr int32_t SecondPassLead = 40;

// The drawing state of one pass.
struct TKagiPass {
    // The state outlives the pass and carries the results from one to the next; the members below
    // start afresh with each pass.
    TKagiAshiState& S;
    TCanvas* Canvas;  // null while only calculating
    // Dereferences Canvas without a check, so it may be called only when the pass draws.
    TCanvas& C() { return *Canvas; }
    // W is the distance between columns, H half the width of a box, X the centre of the current
    // column.
    int32_t W, H;
    int32_t X = 0;
    bool Thick = false;
    bool Print = false;
};

TColor MarkColour() {
    return GetSettingColor(ciChartBk) == clBlack ? clWhite : clBlack;
}

// A box from y1 to y2 at the pass's column in the current style.
void Box(TKagiPass& p, int32_t y1, int32_t y2) {
    TCanvas& c = p.C();
    const int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    c.Pen.Style = psSolid;
    if (p.Thick) {
        c.Pen.Color = p.Print ? clBlack : GetSettingColor(ciAshiUp);
        c.Brush.Style = bsSolid;
        c.Brush.Color = p.Print ? clWhite : GetSettingColor(ciChartBk);
        c.Rectangle(p.X - p.H, top, p.X + p.H, bottom);
    } else {
        c.Brush.Style = bsSolid;
        c.Brush.Color = p.Print ? clWhite : GetSettingColor(ciAshiUp);
        c.FillRect(p.X - p.H, top, p.X + p.H, bottom);
    }
}

// Consecutive thick boxes of one column read as one line.
void EraseJoint(TKagiPass& p, int32_t y) {
    p.C().Pen.Color = GetSettingColor(ciChartBk);
    p.C().MoveTo(p.X - p.H + 1, y);
    p.C().LineTo(p.X + p.H - 1, y);
}

// Called after X has moved to the new column: the line runs from the left edge of the previous
// column to the right edge of this one, at the price of the turn.
void Connector(TKagiPass& p, int32_t y) {
    p.C().Pen.Color = GetSettingColor(ciAshiUp);
    p.C().MoveTo(p.X - p.W - p.H, y);
    p.C().LineTo(p.X + p.H, y);
}

void MarkStyle(TCanvas& c) {
    c.Pen.Color = MarkColour();
    c.Font.Color = MarkColour();
    c.Font.Size = 8;
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetSettingColor(ciChartBk);
}

// A label under (lower) or over the turn at (x, y) with the bar's date.
void Label(TKagiPass& p, bool lower, int32_t y, const TKabukaRec& bar) {
    int32_t& count = lower ? p.S.LowerLabels : p.S.UpperLabels;
    ++count;
    // Stems alternate between 50 and 20 pixels, starting with 50, so that the dates of
    // neighbouring turns don't cover each other. Upper and lower labels are counted apart.
    const int32_t l = count % 2 == 1 ? 50 : 20;
    TCanvas& c = p.C();
    MarkStyle(c);
    c.MoveTo(p.X, y);
    if (lower) {
        c.LineTo(p.X, y + l);
        c.TextOut(p.X - 16, y + l + 10, MovementDateText(bar));
    } else {
        c.LineTo(p.X, y - l);
        c.TextOut(p.X - 13, y - l - 10, MovementDateText(bar));
    }
}

void ShoulderMark(TKagiPass& p, int32_t y, const TKabukaRec& bar) {
    TCanvas& c = p.C();
    MarkStyle(c);
    c.MoveTo(p.X + p.H, y);
    c.LineTo(p.X + 15, y);
    c.TextOut(p.X + 18, y - 5, MovementDateText(bar));
}

void Header(TCanvas& c, float step) {
    const TSettingsRec& s = Settings;
    c.Font.Size = 9;
    c.Font.Color = GetSettingColor(ciChartStr);
    c.Pen.Color = GetSettingColor(ciChartStr);
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetSettingColor(ciChartBk);
    // Whole numbers, halves to even: a rate of 0.5 reads 0.
    auto whole = [](float v) { return NumToText(static_cast<float>(RoundHalfEven(static_cast<double>(v)))); };
    if (s.KagiAshiNehaba != 0.0f)
        c.TextOut(10, 10, "カギ足値幅 = " + whole(step) + "円");
    else
        c.TextOut(10, 10, "カギ足値幅(率) = " + whole(s.KagiAshiRitu) + "％");
}

}  // namespace

// Walks the bars once as a state machine. Each bar extends the current leg, turns it into a new
// column, or only updates retrace. top and bottom are the extremes of the latest rising and
// falling legs; shoulder and waist are the previous turning prices, whose crossing changes the
// line style.
void KagiAshiPass(TKagiAshiState& state, int32_t w, int32_t startDno) {
    const TSettingsRec& s = Settings;
    const bool drawing = !state.CalcOnly && state.Canvas != nullptr;
    // A fixed step in yen wins; when it is 0 the step is a percentage of the top of the scale:
    // ScaleHigh 2000 at 3 gives 60.
    const float step =
        s.KagiAshiNehaba != 0.0f ? s.KagiAshiNehaba : ScaleHigh * s.KagiAshiRitu / 100.0f;
    if (drawing) Header(*state.Canvas, step);
    if (startDno < 1 || startDno > MaxBarCount || state.Bars == nullptr) return;
    // The box is 4 pixels narrower than the column distance, for example w = 20 gives H = 8 and a
    // box 16 wide, but H never drops below 1.
    TKagiPass p{state, drawing ? state.Canvas : nullptr, w, std::max(1, w / 2 - 2)};
    p.X = w;
    p.Print = Settings.DispMode == 3;
    const TKabukaDataBlock& bars = *state.Bars;
    const TKabukaRec& first = MovementBar(bars, startDno);
    bool rising = first.Close >= first.Open;
    p.Thick = rising;
    // Before the first turn there is no shoulder or waist. The values 0 and 65535 stand in, so
    // that a first rise counts as above the shoulder and a first fall as below the waist.
    float top = first.Open, bottom = first.Open, shoulder = 0.0f, waist = 65535.0f, retrace = 0.0f;
    state.ErrorText = "カギ足表示でエラーがありました。";
    if (drawing) p.C().Pen.Mode = pmCopy;
    TSisuSeries& series = *state.Series;
    for (int32_t i = startDno; i <= state.EndDno; ++i) {
        const TKabukaRec& b = MovementBar(bars, i);
        // A bar without an opening price changes neither the state nor its series entry.
        if (b.Open == 0.0f) continue;
        // Bars up to the start of the shown range still run through the state machine, so that
        // direction, style and extremes are right when painting begins.
        const bool draw = drawing && i > s.RangeStartDno;
        const bool first_ = i == startDno;
        const int32_t yO = PriceToY(b.Open), yC = PriceToY(b.Close);
        // A new high extends the column. The first bar is let in even when its close equals its
        // open, so that the pass always starts with a leg.
        if (rising && (first_ || b.Close > top)) {
            const int32_t y = top != 0.0f ? PriceToY(top) : yO;
            if (b.Open >= shoulder && b.Close >= shoulder) {
                p.Thick = true;
                if (draw) {
                    Box(p, y, yC);
                    if (!first_) EraseJoint(p, y);
                }
            } else if (b.Close < shoulder) {
                if (draw) {
                    Box(p, y, yC);
                    if (!first_ && p.Thick) EraseJoint(p, y);
                }
            } else {
                // The rise crosses the shoulder and is split there. With shoulder 110, top 105,
                // open 104 and close 115, the part 105 to 110 keeps the old style and 110 to 115
                // is thick. The date is marked only if the style changed.
                const int32_t yS = PriceToY(shoulder);
                if (draw) {
                    Box(p, PriceToY(top), yS);
                    if (p.Thick) EraseJoint(p, PriceToY(top));
                }
                const bool changed = !p.Thick;
                p.Thick = true;
                if (draw) {
                    Box(p, yS, yC);
                    EraseJoint(p, yS);
                    if (changed) ShoulderMark(p, yS, b);
                }
            }
            top = b.Close;
            retrace = 0.0f;
            series[i] = 1.0f;
        } else if (!rising && (first_ || b.Close < bottom)) {
            const int32_t y = bottom != 0.0f ? PriceToY(bottom) : yO;
            if (b.Open <= waist && b.Close <= waist) {
                p.Thick = false;
                if (draw) Box(p, y, yC);
            } else if (b.Close > waist) {
                if (draw) {
                    Box(p, y, yC);
                    if (!first_ && p.Thick) EraseJoint(p, y);
                }
            } else {
                const int32_t yB = PriceToY(bottom), yW = PriceToY(waist);
                if (draw) Box(p, yB, yW);
                const bool changed = p.Thick;
                p.Thick = false;
                if (draw) {
                    Box(p, yW, yC);
                    if (changed) Label(p, true, yB, b);
                }
            }
            bottom = b.Close;
            retrace = 0.0f;
            series[i] = 0.0f;
        } else if (rising && b.Close < top && b.Open - b.Close + retrace > step) {
            p.X = CheckedAdd(p.X, w);
            // A value other than 0 marks this bar as the start of a column, which is what
            // DrawKagiAshi counts.
            state.ColumnX[static_cast<size_t>(i)] = p.X;
            // Taken over before bottom is overwritten below: the leg that just ended gives the
            // shoulder, the falling leg before it the waist.
            waist = bottom;
            shoulder = top;
            const int32_t yS = PriceToY(shoulder);
            if (b.Close >= waist) {
                if (draw) {
                    Connector(p, yS);
                    Box(p, yC, yS);
                    if (p.Thick) Label(p, false, yS, b);
                }
            } else {
                // The new leg falls through the waist at once: from 1000 to 940 with waist 950,
                // the part 1000 to 950 keeps the old style and 950 to 940 is thin.
                const int32_t yW = PriceToY(waist);
                if (draw) {
                    Connector(p, yS);
                    Box(p, yS, yW);
                }
                p.Thick = false;
                if (draw) Box(p, yW, yC);
            }
            bottom = b.Close;
            retrace = 0.0f;
            rising = false;
            series[i] = 0.0f;
        } else if (!rising && b.Close > bottom && b.Close - bottom + retrace > step) {
            if (i > s.RangeStartDno) p.X = CheckedAdd(p.X, w);
            state.ColumnX[static_cast<size_t>(i)] = p.X;
            waist = bottom;
            shoulder = top;
            const int32_t yB = PriceToY(bottom);
            if (b.Close <= shoulder) {
                if (drawing) Connector(p, yB);
                if (draw) {
                    Box(p, yB, yC);
                    if (!p.Thick) Label(p, true, yB, b);
                }
            } else {
                const int32_t yW = PriceToY(waist), yS = PriceToY(shoulder);
                if (draw) {
                    Connector(p, yW);
                    Box(p, yW, yS);
                }
                p.Thick = true;
                if (draw) Box(p, yS, yC);
            }
            top = b.Close;
            retrace = 0.0f;
            rising = true;
            series[i] = 1.0f;
        } else if (rising && b.Close < top) {
            // Too small for a turn: the distance from the extreme is remembered for the next bar,
            // replacing the earlier one instead of adding to it. The series entry of such a bar is
            // not written.
            retrace = top - b.Close;
        } else if (!rising && b.Close > bottom) {
            retrace = b.Close - bottom;
        }
    }
}

void DrawKagiAshi(int32_t /*startDno*/, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                  uint8_t calcOnly, uint8_t /*flag*/, int32_t /*dateArg*/, TSisuSeries& series) {
    TKagiAshiState state;
    state.ErrorText = "999";
    RunMovementDrawer(state.ErrorText, [&] {
        const float sx = MainState.ScaleX;
        // A column is 2.5 candles wide, but at least 8 scaled pixels: at scale 1 a pitch of 6
        // gives 15, while a pitch of 2 gives 5 and is raised to 8.
        int32_t w = RoundChecked(static_cast<double>(CandleDotWidth()) * 2.5 * sx);
        if (static_cast<float>(w) < 8.0f * sx) w = RoundChecked(8.0 * sx);
        const int32_t n = CheckedDiv(MainState.ChartBox.Width(), w);
        state.Canvas = canvas;
        state.Bars = bars;
        state.Series = &series;
        state.EndDno = endDno;
        // 0 means that no column starts at a bar, so the table must be cleared before the first
        // pass fills it.
        state.ColumnX.assign(MaxBarCount + 1, 0);
        int32_t s = CheckedSub(KabukaCount, FirstPassBars);
        if (s < 1) s = 1;
        state.CalcOnly = true;
        KagiAshiPass(state, w, s);
        int32_t count = 0, e = 0;
        // Counts column starts from the newest bar back until n are found, n being the number that
        // fits the width. If there are fewer, e stays 0 and the second pass starts where the first
        // did.
        for (int32_t i = std::min(CheckedSub(KabukaCount, 1), MaxBarCount); i >= 1; --i) {
            if (state.ColumnX[static_cast<size_t>(i)] != 0) ++count;
            if (count >= n) {
                e = i;
                break;
            }
        }
        // Starts 40 bars after the start of the oldest column that fits, not on that bar itself.
        const int32_t from = e > 0 ? CheckedAdd(e, SecondPassLead) : s;
        // The second pass starts again at the left edge with fresh label counters. With calcOnly
        // set it paints nothing and only writes the series.
        state.CalcOnly = calcOnly != 0;
        state.LowerLabels = state.UpperLabels = 0;
        KagiAshiPass(state, w, from);
    });
}
