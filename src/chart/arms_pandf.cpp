/*
 * Paints two price charts whose columns are not spaced by the calendar. For the volume-width
 * chart, DrawARMS derives a volume unit from recent bars, has ArmsFirstBar walk back until the
 * chart width is used up, then goes forward, sizing bars with ArmsBarUnits and recording their
 * widths in AshiDotTable. For point and figure, DrawPandF fills a TPandFState and PandFPass steps
 * it through the closes as a state machine, calling DrawPandFColumn for new boxes and TurnLabel
 * when a column reverses.
 */
#include "chart/arms_pandf.h"

#include "chart/chart_colors.h"
#include "chart/date_axis.h"
#include "chart/movement_chart_support.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/data_paths.h"
#include "platform/faults.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "data/price_model.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>

namespace {

// Limits a bar number to what is loaded and to the table size. There is no lower limit: with
// nothing loaded the result is 0 or less, and the loops that use it do not run.
int32_t LastLoaded(int32_t bar) { return std::min({bar, KabukaCount, MaxBarCount}); }

}  // namespace

float PandFBoxSize(float Price) {
    if (Settings.PandFRate == 0) return Settings.PandFPrice;
    // A low price can round to 0, for example 20 at a rate of 50, and DrawPandF then draws
    // nothing.
    return static_cast<float>(RoundHalfEven(static_cast<double>(Price) / Settings.PandFRate));
}

double ArmsVolumeUnit(int32_t EndBar, double MaxVolume) {
    double sum = 0;
    int32_t n = 0;
    for (int32_t i = LastLoaded(EndBar); i >= 1 && n < 60; --i) {
        const float v = KabukaData->Rec[i].Dekidaka;
        // Days without volume neither lower the mean nor use up one of the 60 places.
        if (v == 0) continue;
        sum += v;
        ++n;
    }
    if (n == 0) return 0;
    double u = sum / n;
    // Keeps the largest bar near seven units: with a mean of 1000 and a maximum of 9000 the unit
    // becomes 1500, and 9000 / 1500 + 1 is 7.
    if (6 * u < MaxVolume) u = RoundHalfEven(MaxVolume / 6);
    return u;
}

int32_t ArmsBarUnits(double Volume, double Unit) {
    if (Volume == 0 || !(Unit > 0)) return 1;
    // Halves round to even, so 2.5 units of volume give 2 + 1 = 3. The cap is applied before the
    // cast, which keeps a huge quotient within int32_t.
    return static_cast<int32_t>(std::min(10.0, RoundHalfEven(Volume / Unit) + 1));
}

// Adds up widths backwards from the end bar and stops at the bar that reaches Room. With Room 10
// and bars of 3 units the sums are 3, 6, 9, 12, so the fourth bar from the end is returned. If the
// bars run out first, the result is 2.
int32_t ArmsFirstBar(int32_t EndBar, double Unit, int32_t Room) {
    if (!(Unit > 0)) return 2;
    double units = 0;
    int32_t k = LastLoaded(EndBar);
    for (; k > 0; --k) {
        const TKabukaRec& r = KabukaData->Rec[k];
        // The 1 is added before rounding, unlike in ArmsBarUnits: 2.5 gives Round(3.5) = 4 here
        // and 3 there. Keep the two apart when changing either.
        if (r.Dekidaka != 0)
            units += RoundHalfEven(r.Dekidaka / Unit + 1);
        else if (r.Open != 0)
            units += 1;
        if (units >= Room) break;
    }
    return std::max(k, 2);
}

namespace {

constexpr uint8_t ciDeki = 15;  // volume bars

// An ARMS bar drawn at x, bw pixels wide.
void DrawArmsBar(TCanvas& c, const TKabukaRec& b, int32_t x, int32_t bw, bool volumeLine,
                 int32_t volumeBase) {
    const int32_t yH = PriceToY(b.High), yL = PriceToY(b.Low);
    // A bar that closes at its open counts as rising.
    const bool falling = b.Open > b.Close;
    const TColor colour = GetSettingColor(falling ? ciAshiDn : ciAshiUp);
    const bool fill = falling ? Settings.DnFillAshiFlag : Settings.UpFillAshiFlag;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Pen.Color = colour;
    if (fill) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = colour;
        c.FillRect(x + 1, yH, x + bw - 1, yL);
    } else {
        c.Brush.Style = bsClear;
        c.Rectangle(x + 1, yH, x + bw - (falling ? 1 : 2), yL);
        c.Brush.Style = bsSolid;
    }
    // The open tick sits across the left edge and the close tick across the right edge, so the
    // direction of the day can be read without the colour.
    const int32_t yO = PriceToY(b.Open), yC = PriceToY(b.Close);
    c.MoveTo(x - 1, yO);
    c.LineTo(x + 5, yO);
    c.MoveTo(x + bw + 2, yC);
    c.LineTo(x + bw - 4, yC);
    if (!volumeLine) return;
    c.Pen.Color = GetSettingColor(ciDeki);
    c.Pen.Width = std::max(1, Settings.AshiDot - 2);
    // With no volume scale there is no height to draw to, so the line is left out.
    if (b.Dekidaka != 0 && VolumeScaleMax != 0) {
        c.MoveTo(x + bw, volumeBase);
        c.LineTo(x + bw, DekidakaToY(b.Dekidaka));
    }
    c.Pen.Width = 1;
}

}  // namespace

void DrawARMS(int32_t /*startDno*/, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
              TCanvas* dateCanvas, uint8_t volumeFlag, int32_t issueIndex) {
    if (canvas == nullptr || bars == nullptr) return;
    RunMovementDrawer("ARMSの表示でエラーがありました。", [&] {
        const TMainState& m = MainState;
        const int32_t w = RoundChecked(static_cast<double>(CandleDotWidth()) * m.ScaleX);
        int32_t x = m.ChartRect.Left;
        endDno = LastLoaded(endDno);
        const double u = ArmsVolumeUnit(endDno, DataMaxVolume);
        // No bar with volume was found, so there is no unit to divide by.
        if (u <= 0) return;
        // The chart width in units, less five kept free: 1000 pixels at 8 per unit give 125 - 5 =
        // 120.
        const int32_t room = RoundChecked(CheckedFloatDiv(m.ChartBox.Width(), w)) - 5;
        const int32_t first = ArmsFirstBar(endDno, u, room);
        // Presets the whole table to one unit, so bars before the first one and holes, which the
        // loop skips, still have a width. Filling by bytes relies on one-byte entries.
        std::memset(AshiDotTable->Dot, static_cast<uint8_t>(CheckedIndex(w, 0, 255)),
                    sizeof AshiDotTable->Dot);
        const int32_t volumeBase =
            RoundChecked(static_cast<double>(VolumePaneBottom) * m.ScaleY) + m.ChartRect.Top;
        int32_t lastMonth = 0;
        for (int32_t k = first; k <= endDno; ++k) {
            const TKabukaRec& b = MovementBar(*bars, k);
            if (b.Open == 0) continue;  // a hole
            // Bars up to RangeStartDno leave x at the left edge. With RangeStartDno 40, bar 41 is
            // drawn at the edge and is the first to move x on.
            const bool moves = k > Settings.RangeStartDno;
            int32_t bw = w;
            // Nothing is drawn for a day without volume, but it takes one unit of space, as
            // ArmsFirstBar counted it.
            if (b.Dekidaka == 0) {
                if (moves) x = CheckedAdd(x, w);
            } else {
                bw = CheckedMul(ArmsBarUnits(b.Dekidaka, u), w);
                // Outside the shown range the drawing is skipped, while the width is still worked
                // out for the table.
                if (Settings.RangeStartDno <= k && k <= Settings.RangeEndDno)
                    DrawArmsBar(*canvas, b, x, bw, volumeFlag != 0, volumeBase);
                if (moves) x = CheckedAdd(x, bw);
            }
            // A bar of 256 pixels or more does not fit the width table.
            AshiDotTable->Dot[k] = static_cast<uint8_t>(CheckedIndex(bw, 0, 255));
            if (!Settings.WideMeigaraFlag) {
                int32_t counter = 99;
                // x has already moved past a bar after RangeStartDno, so the date axis gets its
                // right edge, together with the unit width w rather than the bar's own width.
                DrawDateAxis(issueIndex, k, canvas, dateCanvas, x, w, lastMonth, b.Date.View(),
                             counter);
            }
        }
        canvas->Brush.Color = GetSettingColor(ciChartBk);
    });
}

namespace {

constexpr int32_t PandFStep = 6;  // pixels between box centres and between columns

// Judges the background by the current brush colour, so the brush must hold the chart background
// when this is called.
TColor ContrastPen(const TCanvas& c) { return c.Brush.Color == clBlack ? clWhite : clBlack; }

void PandFText(TCanvas& c, int32_t x, int32_t y, const std::string& text, TColor colour) {
    c.Font.Size = Settings.FontSize - 2;
    c.Font.Color = colour;
    // A clear brush lets the text go over marks already drawn without blanking them; it is made
    // solid again for the shapes that follow.
    c.Brush.Style = bsClear;
    c.TextOut(x, y, text);
    c.Brush.Style = bsSolid;
}

// Turns a column: the leader and date of the turn when the turn dates are shown.
void TurnLabel(TPandFState& s, const TKabukaRec& b, bool toO) {
    if (s.Canvas == nullptr || !Settings.PandFTenkanDateFlag) return;
    TCanvas& c = *s.Canvas;
    c.Pen.Color = ContrastPen(c);
    c.Pen.Width = 1;
    if (Settings.AshiDot > 3) {
        c.MoveTo(s.X, s.Y);
        // Screen y grows downward, so a turn to O is labelled above the old top and a turn to X
        // below the old bottom. With Y = 100 a turn to O has its leader end at 80 and its text at
        // 70.
        c.LineTo(s.X, toO ? s.Y - 20 : s.Y + 20);
    }
    PandFText(c, s.X - 10, toO ? s.Y - 30 : s.Y + 20, MovementDateText(b),
              GetSettingColor(toO ? ciAshiDn : ciAshiUp));
}

int32_t StepsOf(int32_t m) { return CheckedMul(PandFStep, m); }

}  // namespace

void DrawPandFColumn(TPandFState& s, int32_t kind, int32_t bar, int32_t x, double price,
                     int32_t count) {
    // Counted before the canvas test, so a pass that does not draw still yields the number of
    // column calls.
    ++s.Columns;
    if (s.Canvas == nullptr) return;
    TCanvas& c = *s.Canvas;
    const TColor bk = GetSettingColor(ciChartBk);
    const TKabukaRec& b = MovementBar(*s.Bars, bar);
    // The price places the first box; the others follow at PandFStep pixels, whatever the price
    // scale.
    int32_t y = PriceToY(static_cast<float>(price));
    for (int32_t i = 0; i < count; ++i) {
        if (kind == 0) {
            c.Pen.Color = GetSettingColor(ciAshiUp);
            // The first X above the recorded end of the last X column is drawn bold. Clearing
            // XTopRef keeps later boxes plain until the next turn to O records a new end.
            if (s.XTopRef != 0 && y < s.XTopY) {
                c.Pen.Width = 2;
                c.MoveTo(x - 2, y - 2);
                c.LineTo(x + 2, y + 2);
                c.MoveTo(x - 2, y + 2);
                c.LineTo(x + 2, y - 2);
                s.XTopRef = 0;
                // The date goes here when turn dates are off; otherwise TurnLabel has the dates.
                if (!Settings.PandFTenkanDateFlag) {
                    c.Brush.Color = bk;
                    if (Settings.AshiDot > 3) {
                        c.Pen.Width = 1;
                        c.MoveTo(x, y);
                        c.LineTo(x, y - 40);
                    }
                    PandFText(c, x - 10, y - 50, MovementDateText(b), GetSettingColor(ciAshiUp));
                }
            } else {
                c.Pen.Width = 1;
                c.MoveTo(x - 3, y - 3);
                c.LineTo(x + 3, y + 3);
                c.MoveTo(x - 3, y + 3);
                c.LineTo(x + 3, y - 3);
            }
            y -= PandFStep;
        } else {
            const TColor dn = GetSettingColor(ciAshiDn);
            c.Pen.Color = dn;
            // The mirror case: the first O below the recorded end of the last O column is marked,
            // once per recorded end.
            if (s.OBottomRef != 0 && y > s.OBottomY) {
                // The bold ring filled in the falling colour.
                c.Pen.Width = 2;
                c.Brush.Style = bsSolid;
                c.Brush.Color = dn;
                c.Ellipse(x - 2, y - 2, x + 2, y + 2);
                s.OBottomRef = 0;
                if (!Settings.PandFTenkanDateFlag) {
                    c.Brush.Color = bk;
                    if (Settings.AshiDot >= 3) {
                        c.Pen.Width = 1;
                        c.MoveTo(x, y);
                        c.LineTo(x, y + 40);
                    }
                    PandFText(c, x, y + 40, MovementDateText(b), dn);
                }
            } else {
                c.Pen.Width = 1;
                c.Brush.Style = bsSolid;
                c.Brush.Color = bk;
                c.Ellipse(x - 3, y - 3, x + 3, y + 3);
            }
            y += PandFStep;
        }
    }
    c.Pen.Width = 1;
    // ContrastPen reads this colour at the next turn, so the brush must not keep the falling
    // colour.
    c.Brush.Color = bk;
}

// Resets the running state first, so the same TPandFState can go through several passes. Ref is
// the close at the last event and moves only when boxes are added, which lets small daily changes
// build up until they count.
void PandFPass(TPandFState& s, bool draw, int32_t x0, int32_t y0) {
    TCanvas* const canvas = s.Canvas;
    if (!draw) s.Canvas = nullptr;
    s.X = x0;
    s.Y = y0;
    s.Column = 0;
    s.XTopRef = s.OBottomRef = 0;
    s.Columns = 0;
    s.Ref = MovementBar(*s.Bars, s.StartDno).Close;
    const int32_t t = Settings.PandFTenkanPoint;
    for (int32_t d = s.StartDno + 1; d <= s.EndDno; ++d) {
        const TKabukaRec& b = MovementBar(*s.Bars, d);
        if (b.Open == 0) continue;  // a hole
        const double r = CheckedFloatDiv(b.Close - s.Ref, s.Box);
        // The move in boxes, with halves rounded away from zero: Ref 500, box 10 and close 535
        // give 3.5 and so 4, and a close of 465 gives -4.
        const int64_t v = static_cast<int64_t>(r >= 0 ? std::trunc(r + 0.5) : std::trunc(r - 0.5));
        const int32_t m = CheckedNarrow(v < 0 ? -v : v);
        if (s.Column == 0) {
            // Until the first column exists, a move of fewer than t boxes either way is ignored,
            // and Ref stays at the start bar's close.
            if (v < t && v > -t) continue;
            const bool up = v >= t;
            DrawPandFColumn(s, up ? 0 : 1, d, s.X, s.Ref, m);
            s.Y = CheckedAdd(s.Y, up ? -StepsOf(m) : StepsOf(m));
            // The close itself is kept, not the box edge: 535 stays 535 although four boxes were
            // drawn.
            s.Ref = b.Close;
            s.Column = up ? 1 : 2;
            if (s.Canvas != nullptr) {
                TCanvas& c = *s.Canvas;
                c.Font.Size = Settings.FontSize;
                c.Font.Color = 0x008000;
                c.Brush.Style = bsClear;
                // The date shown is that of the bar that opened the first column, which can be
                // later than StartDno.
                c.TextOut(20, 15, "開始日=" + MovementDateText(b));
                c.Brush.Style = bsSolid;
            }
        } else if (s.Column == 1) {
            if (v >= 1) {
                // Begins one box beyond Ref, since the box at Ref belongs to the earlier part of
                // the column.
                DrawPandFColumn(s, 0, d, s.X, s.Ref + s.Box, m);
                s.Y = CheckedSub(s.Y, StepsOf(m));
                // A turn takes one box more than the first column did: with t = 3 the close must
                // fall 4 boxes from Ref. Falls of 1 to 3 change nothing.
                s.Ref = b.Close;
            } else if (v <= -(t + 1)) {
                // The end of the column is recorded before the pen moves on; TurnLabel then uses
                // the new X with the old Y, so it must come before Y is changed.
                s.XTopRef = s.Ref;
                s.XTopY = s.Y;
                s.X = CheckedAdd(s.X, PandFStep);
                TurnLabel(s, b, true);
                DrawPandFColumn(s, 1, d, s.X, s.Ref, m);
                s.Y = CheckedAdd(s.Y, StepsOf(m));
                s.Ref = b.Close;
                s.Column = 2;
            }
        } else {
            if (v <= -1) {
                DrawPandFColumn(s, 1, d, s.X, s.Ref - s.Box, m);
                s.Y = CheckedAdd(s.Y, StepsOf(m));
                s.Ref = b.Close;
            } else if (v >= t + 1) {
                // The same order as in the turn to O, with the bottom recorded in place of the
                // top.
                s.OBottomRef = s.Ref;
                s.OBottomY = s.Y;
                s.X = CheckedAdd(s.X, PandFStep);
                TurnLabel(s, b, false);
                DrawPandFColumn(s, 0, d, s.X, s.Ref, m);
                s.Y = CheckedSub(s.Y, StepsOf(m));
                s.Ref = b.Close;
                s.Column = 1;
            }
        }
    }
    // Gives the caller's canvas back after a pass that was run without one.
    s.Canvas = canvas;
}

void DrawPandF(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas) {
    if (!IsDeveloperRun()) {
        WarningBeep();
        return;
    }
    if (canvas == nullptr || bars == nullptr) return;
    RunMovementDrawer("Ｐ＆Ｆの表示でエラーがありました。", [&] {
        TPandFState s;
        s.Canvas = canvas;
        s.Bars = bars;
        s.EndDno = LastLoaded(endDno);
        s.StartDno = std::max(1, startDno);
        // At least two bars are needed, because the first one just supplies the starting close.
        if (s.StartDno >= s.EndDno) return;
        s.Box = RoundHalfEven(static_cast<double>(PandFBoxSize(MovementBar(*bars, s.EndDno).Close)));
        // PandFPass divides by the box size.
        if (s.Box == 0) return;
        const int32_t x0 =
            CheckedAdd(MainState.Controls.ChartBoxLeft, CheckedMul(10, CandleDotWidth()));
        PandFPass(s, true, x0, VolumePaneTop / 2);
        canvas->Brush.Color = GetSettingColor(ciChartBk);
        MainState.SuppressPaint = 1;
    });
}
