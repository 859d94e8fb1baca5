/*
 * Walks the bars of a price chart from left to right and draws them in the style chosen by the
 * settings, with volume bars, overlays, marks and the date axis. DrawKabukaChart works out the
 * widths, starts the turning-point tracking and the overlays, and hands a TPass to RunPass. For a
 * usable bar RunPass moves x, lets DrawBar paint it and store its rows in Prev for the next bar,
 * then adds the rest. The canvas is shared by all these steps, so pen and brush are put back along
 * the way. DrawLastPriceBox is a separate entry that writes the last price on the scale strip.
 */
#include "chart/price_pane.h"

#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart/date_axis.h"
#include "chart/kaso_trade_mark.h"
#include "chart/price_overlays.h"
#include "chart/tenzoko_tracking.h"
#include "core/color_table.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "core/small_math.h"
#include "data/chart_units.h"
#include "data/state_queries.h"
#include "data/text_series_loader.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint8_t ciBkChart = 2;
constexpr uint8_t ciDeki = 15;
constexpr uint8_t ciOther = 27;

// These two greys are needed by PlainColour.
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;

// In this mode the bar styles mostly use black and white instead of the set colours.
bool Printing() { return Settings.DispMode == 3; }

bool InRange(int32_t i) { return Settings.RangeStartDno <= i && i <= Settings.RangeEndDno; }

// The bar's record; a bar number outside the block is a range fault.
const TKabukaRec& Bar(const TKabukaDataBlock& bars, int64_t i) {
    return bars.Rec[CheckedIndex(i, 0, MaxBarCount)];
}

// What the pass remembers of the previous bar drawn.
struct TPrevBar {
    // Stays 0 until a bar has been drawn, which the joined styles test before drawing a line back.
    int32_t X = 0;
    int32_t YOpen = 0, YHigh = 0, YLow = 0, YClose = 0;
};

// Everything the drawing functions share during one pass. DrawKabukaChart fills it by position, so
// a field that is added or moved here must be matched in that initialiser.
struct TPass {
    bool Screen;
    const TKabukaDataBlock& Bars;
    TCanvas& Canvas;
    int32_t IssueIndex;
    int32_t StartDno;
    // W is the step from bar to bar; Hl and Hr are the body's reach to the left and right of X.
    int32_t W, Hl, Hr;
    int32_t X = 0;
    TPrevBar Prev;
    float HeikinReference = 0.0f;  // ah of the previous heikin-ashi box; 0 before the first
    TCanvas* DateCanvas = nullptr;
    TPriceOverlayState Overlay;
    int32_t LastMonth = 0;         // month of the previous bar on the date axis; 0 = none
};

void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// Case 1: text series whose four columns are free series: one line per column.
void DrawFreeColumns(TPass& p, int32_t i, const TKabukaRec& b) {
    TCanvas& c = p.Canvas;
    c.Pen.Color = GetSettingColor(ciOther);
    const float values[4] = {b.Open, b.High, b.Low, b.Close};
    // The old rows are copied first because p.Prev is overwritten at the end.
    const int32_t prevY[4] = {p.Prev.YOpen, p.Prev.YHigh, p.Prev.YLow, p.Prev.YClose};
    int32_t y[4];
    for (int k = 0; k < 4; ++k) y[k] = PriceToY(values[k]);
    // A column whose value is 0 has no point at this bar and gets no line.
    if (p.Screen && p.Prev.X != 0 && InRange(i))
        for (int k = 0; k < 4; ++k)
            if (values[k] != 0.0f) Line(c, p.Prev.X, prevY[k], p.X, y[k]);
    // Stored for bars outside the shown range as well, so that the next bar finds its predecessor.
    p.Prev = TPrevBar{p.X, y[0], y[1], y[2], y[3]};
}

void DrawOhlcBar(TPass& p, int32_t i, const TKabukaRec& b, int32_t yO, int32_t yC) {
    TCanvas& c = p.Canvas;
    c.Pen.Width = 2;
    c.Pen.Color = GetBarColor(i, b.Open, b.High, b.Low, b.Close);
    if (!(InRange(i) && p.Screen)) return;
    Line(c, p.X, PriceToY(b.Low), p.X, PriceToY(b.High));
    // The open is the tick on the left of the range line, the close the one on the right.
    Line(c, p.X - p.Hl - 1, yO, p.X, yO);
    Line(c, p.X, yC, p.X + p.Hr, yC);
}

// Averages the three bars before bar i, without bar i itself. The caller makes sure that i is
// above 3.
float Mean3(const TKabukaDataBlock& bars, int32_t i, float TKabukaRec::*field) {
    return (Bar(bars, i - 3).*field + Bar(bars, i - 2).*field + Bar(bars, i - 1).*field) / 3.0f;
}

// Draws a thick line from the mean close of the three previous bars to this bar's open. It has the
// up colour when the open is at or above that mean.
void DrawKokonoe(TPass& p, int32_t i, const TKabukaRec& b) {
    TCanvas& c = p.Canvas;
    const float a = Mean3(p.Bars, i, &TKabukaRec::Close);
    const int32_t ya = PriceToY(a);
    const int32_t yo = PriceToY(b.Open);
    if (!(p.Screen && p.Prev.X > 1)) return;
    // The line grows with the bar step but stays at most 4 wide.
    c.Pen.Width = p.W <= 2 ? 1 : p.W == 3 ? 2 : p.W <= 6 ? 3 : 4;
    c.Pen.Color = GetSettingColor(b.Open >= a ? ciAshiUp : ciAshiDn);
    Line(c, p.X, ya, p.X, yo);
    // Kind 15 adds thin shadows up to the mean high and down to the mean low of the same three
    // bars.
    if (Settings.ChartKind != 15) return;
    c.Pen.Width = 1;
    c.Pen.Color = GetSettingColor(ciAshiUp);
    const int32_t yt = PriceToY(MaxFloat3(a, b.Open, 0.0f));
    const int32_t yh = PriceToY(Mean3(p.Bars, i, &TKabukaRec::High));
    // The shadow is drawn only where the mean high lies above the body; otherwise it would run
    // through it.
    if (yt > yh) Line(c, p.X, yh - 1, p.X, yt);
    c.Pen.Color = GetSettingColor(ciAshiDn);
    // Takes the smaller of the two prices but passes over values of 0 or less: a mean of 100 with
    // an open of 0 gives 100.
    const float smaller = (a > 0.0f && (a <= b.Open || b.Open <= 0.0f)) ? a : b.Open;
    const int32_t yb = PriceToY(smaller);
    const int32_t yl = PriceToY(Mean3(p.Bars, i, &TKabukaRec::Low));
    if (yl > yb) Line(c, p.X, yl, p.X, yb + 1);
}

// Draws a box from the mean low to the mean high of the n bars that end at bar i. The caller
// guarantees n above 0 and i above n. The box is rising when its mean high exceeds that of the
// previous box, so the boxes must be drawn in order.
void DrawHeikinBox(TPass& p, int32_t i, const TKabukaRec& b, int32_t n) {
    TCanvas& c = p.Canvas;
    double sumHigh = 0.0, sumLow = 0.0;
    for (int32_t k = i - n + 1; k <= i; ++k) {
        const TKabukaRec& r = Bar(p.Bars, k);
        sumHigh += std::max(r.High, r.Low);
        // Prefers the lower of the two prices that is above 0, so an empty low does not pull the
        // mean down.
        const float lo = (r.Low > 0.0f && (r.Low <= r.High || r.High <= 0.0f)) ? r.Low : r.High;
        sumLow += lo;
    }
    const float ah = static_cast<float>(sumHigh / n);
    const float al = static_cast<float>(sumLow / n);
    int32_t ya = PriceToY(al);
    int32_t yb = PriceToY(ah);
    // The first box has no predecessor and is compared with the upper body end of the pass's first
    // bar.
    if (p.HeikinReference == 0.0f) {
        const TKabukaRec& first = Bar(p.Bars, p.StartDno);
        p.HeikinReference = std::max(first.Open, first.Close);
    }
    // An equal mean high counts as falling.
    const bool rising = p.HeikinReference < ah;
    const int32_t x1 = p.X - p.Hl, x2 = p.X + p.Hr;
    const bool print = Printing();
    if (rising) {
        // The first bar of the range is drawn hollow even when rising boxes are filled: it fails
        // this test and takes the next branch.
        if (Settings.UpFillAshiFlag && InRange(i) && i != Settings.RangeStartDno) {
            c.Brush.Style = bsSolid;
            if (print) {
                c.Brush.Color = clWhite;
                c.Pen.Color = clBlack;
                c.Rectangle(x1, ya, x2, yb);
            } else {
                c.Brush.Color = c.Pen.Color = GetSettingColor(ciAshiUp);
                // The corners are put in order because the low's row normally lies below the
                // high's.
                c.FillRect(std::min(x1, x2), std::min(ya, yb), std::max(x1, x2), std::max(ya, yb));
            }
        } else if (InRange(i)) {
            c.Brush.Color = c.Pen.Color = print ? clBlack : GetSettingColor(ciAshiUp);
            c.Brush.Style = bsClear;
            c.Pen.Width = 1;
            c.Pen.Style = psSolid;
            c.Rectangle(x1, ya, x2, yb);
            c.Brush.Style = bsSolid;
            c.Brush.Color = GetSettingColor(ciBkChart);
        }
    } else if (InRange(i)) {
        if (Settings.DnFillAshiFlag) {
            c.Brush.Style = bsSolid;
            c.Brush.Color = print ? clBlack : GetSettingColor(ciAshiDn);
            c.Pen.Color = GetSettingColor(ciAshiDn);
            c.FillRect(std::min(x1, x2), std::min(ya, yb), std::max(x1, x2), std::max(ya, yb));
            c.Brush.Color = GetSettingColor(ciBkChart);
        } else {
            c.Brush.Color = c.Pen.Color = print ? clBlack : GetSettingColor(ciAshiDn);
            c.Brush.Style = bsClear;
            c.Pen.Width = 1;
            c.Pen.Style = psSolid;
            // Printed falling boxes are filled in black, which sets them apart from the rising
            // ones without colour.
            if (print) {
                c.Brush.Style = bsSolid;
                c.FillRect(x1, std::min(ya, yb), x2, std::max(ya, yb));
            } else {
                c.Rectangle(x1, ya, x2, yb);
            }
            c.Brush.Style = bsSolid;
        }
        // From here yb is the low edge for a falling box, while it stays the high edge for a
        // rising one. The line to the close starts there.
        std::swap(ya, yb);
    }
    // Only a close outside the box gets a line and a small circle.
    if (InRange(i) && (b.Close > ah || b.Close < al)) {
        const int32_t yc = PriceToY(b.Close);
        Line(c, p.X, yb, p.X, yc);
        c.Ellipse(p.X - 2, yc - 2, p.X + 3, yc + 3);
    }
    // Kept for bars outside the shown range too, so the first shown box is compared with its true
    // predecessor.
    p.HeikinReference = ah;
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetSettingColor(ciBkChart);
}

// Draws a narrow body from high to low with a thick shoulder on either side. It draws nothing
// while mnKasoTrade is on, on a reversed chart, or for an AshiKind other than 2 and 3. A fault
// ends this bar alone and the pass goes on.
void DrawKamakubiAshi(TPass& p, int32_t i, const TKabukaRec& b) {
    try {
        if (MainState.mnKasoTrade || !(Settings.AshiKind == 2 || Settings.AshiKind == 3) ||
            Settings.ReverseChartFlag)
            return;
        TCanvas& c = p.Canvas;
        const int32_t x = p.X;
        const int32_t yH = PriceToY(b.High);
        const int32_t yL = PriceToY(b.Low);
        // Equal open and close leave no body, so a short level line at the high stands in for it.
        if (p.Screen && b.Open == b.Close) {
            c.Brush.Color = c.Pen.Color = GetSettingColor(ciAshiUp);
            c.Brush.Style = bsClear;
            c.Pen.Width = 1;
            c.Pen.Style = psSolid;
            if (InRange(i)) Line(c, x - 2, yH, x + 2, yH);
        } else if (p.Screen && InRange(i)) {
            c.Brush.Style = bsSolid;
            const bool falling = b.Open > b.Close;
            if (Printing()) {
                c.Brush.Color = clWhite;
                c.Pen.Color = clBlack;
                c.Rectangle(x - 2, yH, x + p.Hr, yL);
                c.Pen.Width = 2;
                if (falling) {
                    Line(c, x - 6, yL, x, yL);
                    Line(c, x, yH, x + 6, yH);
                } else {
                    Line(c, x, yL, x + 6, yL);
                    Line(c, x - 6, yH, x, yH);
                }
            } else {
                c.Brush.Color = c.Pen.Color = GetSettingColor(ciAshiUp);
                // Different prices can still fall on the same row; a filled rectangle of no height
                // would show nothing.
                if (yH == yL) {
                    Line(c, x - 2, yH, x + 2, yH);
                } else {
                    c.FillRect(x - 2, yH, x + p.Hr, yL);
                    c.Pen.Width = 2;
                    if (falling) {
                        Line(c, x - 6, yH + 1, x, yH + 1);
                        Line(c, x, yL - 1, x + 6, yL - 1);
                    } else {
                        Line(c, x - 6, yL - 1, x, yL - 1);
                        Line(c, x, yH + 1, x + 6, yH + 1);
                    }
                }
            }
        }
        // Puts back what the following steps expect, since the branches above leave other colours
        // and widths.
        c.Brush.Style = bsSolid;
        c.Brush.Color = GetSettingColor(ciBkChart);
        c.Pen.Width = 1;
    } catch (const EQuelbaFault&) {
    }
}

// The narrowest bars take the eighth dot button's width.
void SelectKamakubiDotButton() {
    // This changes the setting itself, so AdvanceX and the volume bars see the new value from here
    // on, while p.W keeps the width worked out before the pass.
    Settings.AshiDot = Settings.DotButtons[8];
}

// Step 3: the bar in the chart kind's style. False when the bar gets no overlays.
bool DrawBar(TPass& p, int32_t i, const TKabukaRec& b) {
    const uint8_t kind = Settings.ChartKind;
    // An A in the series' specification marks the four columns as independent. Returning false
    // makes RunPass skip the overlays and the volume bar, which assume real open, high, low and
    // close values.
    if (Settings.DataKind == 7 && TextSpec.View().find('A') != std::string_view::npos) {
        DrawFreeColumns(p, i, b);
        return false;
    }
    const int32_t yO = PriceToY(b.Open);
    const int32_t yC = PriceToY(b.Close);
    p.Canvas.Pen.Color = GetSettingColor(ciOther);
    // The two indicator switches override the chart kind, so this test must come before the
    // others.
    const bool ohlc = (Settings.InpulseSystemFlag && Settings.InpulseBarChartFlag) ||
                      (Settings.KingKeltnerFlag && Settings.KingKeltnerBarChartFlag) || kind == 5;
    const int32_t heikinPeriod = SisuPeriodTable.HeikinAshiPeriods[0];
    bool tracked = true;  // the bar styles whose turning points are followed
    // The order decides the style. Kinds 14 and 15 for bars up to 3 or at the start of the range,
    // and kind 12 for bars up to its period, fail their own tests and end as candles in the last
    // branch.
    if (ohlc) {
        DrawOhlcBar(p, i, b, yO, yC);
    } else if ((kind == 14 || kind == 15) && i > 3 && Settings.RangeStartDno < i &&
               i <= Settings.RangeEndDno) {
        DrawKokonoe(p, i, b);
        tracked = false;
    } else if (kind == 3) {
        // The close line begins at the third bar of the range, and needs an earlier point to start
        // from.
        if (Settings.RangeStartDno + 1 < i && i <= Settings.RangeEndDno && p.Screen &&
            p.Prev.X > 1)
            Line(p.Canvas, p.Prev.X, p.Prev.YClose, p.X, yC);
    } else if (kind == 12 && p.Screen && heikinPeriod > 0 && i > heikinPeriod) {
        DrawHeikinBox(p, i, b, heikinPeriod);
        tracked = false;
    } else if (kind == 1 && (Settings.AshiKind == 0 || Settings.AshiKind == 2 ||
                             Settings.AshiKind == 3)) {
        SelectKamakubiDotButton();
        DrawKamakubiAshi(p, i, b);
    } else {
        DrawRosokuAshi(p.Screen, p.Canvas, p.IssueIndex, i, p.Hl, p.Hr, p.X, yO, yC, b.Open,
                       b.High, b.Low, b.Close);
    }
    if (tracked) {
        // The tracking follows the turning points through successive calls, so bars have to arrive
        // in ascending order.
        TraceTenzoko(i, p.X, yC, b.Close, b.High, b.Low);
        if (IsSimulationOn()) TraceSimTenzoko(i, b.Close);
    }
    // Stored after drawing, whatever the style, so that the next bar can join to this one.
    p.Prev = TPrevBar{p.X, yO, PriceToY(b.High), PriceToY(b.Low), yC};
    return true;
}

// Moves x for the next bar. Positive AshiDot values give a step for each bar. Negative ones let
// several bars share a column: at -3 only bars whose number divides by 3 move on. Bars before the
// range do not move x, and 0 never does.
void AdvanceX(TPass& p, int32_t i) {
    if (i < Settings.RangeStartDno) return;
    const int32_t dot = Settings.AshiDot;
    // The negation is done in 64 bits, as the smallest 32-bit value has no positive counterpart.
    if (dot > 0 || (dot < 0 && i % -static_cast<int64_t>(dot) == 0)) p.X = CheckedAdd(p.X, p.W);
}

// Tells whether a set colour is black, white or grey, in which case the price boxes use red or
// green instead.
bool PlainColour(TColor c) {
    return c == clBlack || c == clWhite || c == clGray || c == clSilver;
}

// A fraction is shown only for amounts up to 100 either way: 12.5 goes to FloatToText1, while 12
// and 250.5 go to NumToText.
std::string PriceText(float v) {
    if (std::fabs(v) > 100.0f) return NumToText(v);
    return v != std::trunc(v) ? FloatToText1(v) : NumToText(v);
}

// The last price and its change in boxes on the price scale.
void DrawLastPrice(const TKabukaDataBlock& bars) {
    // Bar n - 1 is read as well, so n must be at least 1; a range fault from here goes on to the
    // caller.
    const int32_t n = MainState.DispEndDno;
    const float c = Bar(bars, n).Close;
    const float d = c - Bar(bars, n - 1).Close;
    const int32_t y = PriceToY(c);
    std::string price = c > 100.0f ? NumToText(c) : PriceText(c);
    // The price decides the form of both texts: at a price of 500 a change of 2.5 is written by
    // NumToText too.
    std::string change = "(" + (c > 100.0f ? NumToText(d) : PriceText(d)) + ")";
    // Both texts are brought to the same number of characters, the change padded on its left and
    // the price on its right: "1500" with "(5)" becomes "1500" and " (5)".
    if (change.size() < price.size()) change.insert(0, price.size() - change.size(), ' ');
    if (price.size() < change.size()) price.append(change.size() - price.size(), ' ');

    TCanvas& m = MainState.ChartMemoriBox.Canvas();
    m.Pen.Color = clRed;
    m.Font.Color = clBlack;
    m.Font.Size = Settings.ChartMemoriFontSize - 1;
    // Half the text height centres the first box on the price's row. With h = 6 and y = 100 the
    // boxes cover rows 94 to 106 and 108 to 120.
    const int32_t h = m.TextHeight("123") / 2;
    TColor box = GetSettingColor(d >= 0.0f ? ciAshiUp : ciAshiDn);
    // The text is black, so a black box would hide it.
    if (PlainColour(box)) box = d >= 0.0f ? clRed : clGreen;
    m.Brush.Style = bsSolid;
    m.Brush.Color = box;
    const int32_t tw = m.TextWidth(price);
    const int32_t cw = m.TextWidth(change);
    TCanvas& chart = MainState.ChartBox.Canvas();
    chart.Pen.Color = clRed;
    chart.Pen.Width = 1;
    // The strip lies right of the chart, so its tick starts at the left edge and the matching mark
    // sits at the chart's right edge. The other branch is the mirror image.
    if (Settings.MemoriRightFlag) {
        Line(m, 0, y, 5, y);
        m.FillRect(3, y - h, tw + 10, y + h);
        m.TextOut(5, y - h, price);
        m.FillRect(3, y + h + 2, cw + 10, y + 3 * h + 2);
        m.TextOut(5, y + h + 2, change);
        Line(chart, MainState.ChartBox.Width() - 10, y, MainState.ChartBox.Width(), y);
    } else {
        const int32_t xl = m.Width();
        Line(m, xl, y, xl - 5, y);
        const int32_t x1 = xl - tw - 3;
        m.FillRect(x1 - 2, y - h, x1 + tw, y + h);
        m.TextOut(x1 + 5, y - h, price);
        m.FillRect(x1 - 2, y + h + 2, x1 + cw, y + 3 * h + 2);
        m.TextOut(x1 + 5, y + h + 2, change);
        Line(chart, 0, y, 10, y);
    }
    // The scale strip's canvas is also used for the price labels, so brush and font size are put
    // back.
    m.Brush.Color = GetSettingColor(ciBkChart);
    m.Font.Size = 9;
}

void DrawBarDateAxis(TPass& p, int32_t i, const TKabukaRec& b) {
    if (!p.Screen || Settings.WideMeigaraFlag) return;
    // Starts afresh for each bar; nothing left in it by one call reaches the next, unlike
    // p.LastMonth.
    int32_t counter = 99;
    if (Printing() && p.DateCanvas != nullptr) p.DateCanvas->Brush.Color = clWhite;
    DrawDateAxis(p.IssueIndex, i, &p.Canvas, p.DateCanvas, p.X, p.W, p.LastMonth, b.Date.View(),
                 counter);
}

void RunPass(TPass& p, int32_t endDno, bool drawVolume) {
    for (int32_t i = p.StartDno; i <= endDno; ++i) {
        const TKabukaRec& b = Bar(p.Bars, i);
        // A bar without an open price is skipped before x moves, so it leaves no gap in the chart.
        if (b.Open <= 0.0f) continue;
        // The volume is booked at the middle of the body, and only for bars from the start of the
        // shown range.
        if (p.Screen && Settings.DispRuisekiDekidakaFlag && Settings.DispMode == 8 &&
            i >= Settings.RangeStartDno)
            AddPriceBandVolume(p.Overlay, (b.Open + b.Close) / 2.0f, b.Dekidaka);
        // x moves before the bar is drawn, so with a positive AshiDot the first shown bar stands
        // one step in from the chart's left edge.
        AdvanceX(p, i);
        p.Canvas.Pen.Width = 1;
        if (DrawBar(p, i, b)) {
            DrawBarOverlays(p.Overlay, p.Bars, i, p.X, p.W, p.Canvas);
            if (drawVolume && !Settings.RiskSisuFlag && InRange(i) && Settings.ChartKind != 13) {
                // The foot of the volume bar is worked out on the scaled canvas, measured from
                // ChartRect.Top.
                const int32_t baseY = SafeRound(static_cast<float>(VolumePaneBottom) *
                                                MainState.ScaleY) +
                                      MainState.ChartRect.Top;
                DrawDekidakaBar(i, p.X, p.Canvas, baseY);
            }
        }
        // Marks and the date axis also go to bars for which DrawBar returned false.
        DrawBarMarks(p.Overlay, b, i, p.X, p.IssueIndex, p.Canvas);
        DrawBarDateAxis(p, i, b);
    }
    // Has to wait for the end of the loop, since the bar lengths depend on the largest band sum.
    DrawPriceBandHistogram(p.Overlay, p.Canvas);
    p.Canvas.Brush.Color = GetSettingColor(ciBkChart);
    p.Canvas.Font.Size = 9;
}

}  // namespace

// Does nothing off screen, without bars, with the setting off, or in a pane mode other than 0 and
// 2.
void DrawLastPriceBox(bool screen, const TKabukaDataBlock* bars) {
    if (bars == nullptr || !screen || !Settings.DispEndPriceFlag ||
        !(Settings.SisuPaneMode == 0 || Settings.SisuPaneMode == 2))
        return;
    DrawLastPrice(*bars);
}

void BarHalfWidths(int32_t w, int32_t& hl, int32_t& hr) {
    // For a step of 7 both halves are 3. For 6 the right half drops to 2, which keeps the body
    // narrower than the step so that neighbours do not touch. A step of 1 gives 1 and 0.
    hl = std::max(w / 2, 1);
    hr = hl;
    if (hl + hr >= w) --hr;
    // In mode 4 the halves are divided by ScaleX, held to w / 2 and raised to 1 if that leaves 0:
    // at a scale of 2, a half of 4 becomes 2.
    if (Settings.DispMode != 4) return;
    const float sx = MainState.ScaleX;
    auto scaled = [w, sx](int32_t v) {
        int32_t r = std::min(SafeRound(static_cast<float>(v) / sx), w / 2);
        return r == 0 ? 1 : r;
    };
    hr = scaled(hr);
    hl = scaled(hl);
}

void DrawKabukaChart(bool screen, int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars,
                     TCanvas* chartCanvas, TCanvas* dateCanvas, bool drawVolume,
                     int32_t issueIndex) {
    if (bars == nullptr || chartCanvas == nullptr) return;
    // These defaults hold if the set-up below faults, because the pass is still run afterwards.
    int32_t w = 0, hl = 1, hr = 0;
    try {
        w = SafeRound(static_cast<float>(CandleDotWidth()) * MainState.ScaleX);
        if (startDno < 1 || startDno > MaxBarCount) return;
        // Replaces a period of 0 in the settings themselves, so the 3 remains after the redraw.
        if (Settings.SinneAshiNum == 0) Settings.SinneAshiNum = 3;
        BarHalfWidths(w, hl, hr);
        // Must come before the pass, in which DrawBar reports its bars to the tracking.
        BeginTenzokoTracking(screen, chartCanvas, *bars, startDno, w);
    } catch (const EQuelbaFault&) {
    }
    // The values follow the field order of TPass.
    TPass p{screen, *bars, *chartCanvas, issueIndex, startDno, w,  hl,
            hr,     0,     TPrevBar{},   0.0f,       dateCanvas, {}, 0};
    BeginPriceOverlays(p.Overlay, screen, startDno, p.Canvas);
    p.Canvas.Pen.Width = 1;
    p.Canvas.Font.Size = 9;
    p.X = MainState.ChartRect.Left;
    try {
        RunPass(p, endDno, drawVolume);
    } catch (const EQuelbaFault& e) {
        // Arithmetic, range and input faults end the pass with a message and keep what is already
        // drawn. Other classes go on to the caller.
        const TFaultClass k = e.FaultClass;
        if (k != TFaultClass::DivByZero && k != TFaultClass::InOut && k != TFaultClass::Range &&
            k != TFaultClass::IntOverflow)
            throw;
        ShowMsgBox("", FaultText(k), 3);
    }
}

// Draws a candle: first the body, as a line, hollow or filled according to direction and settings,
// then the two shadows and the trade marks. A fault ends this candle only.
void DrawRosokuAshi(bool screen, TCanvas& c, int32_t issueIndex, int32_t i, int32_t hl,
                    int32_t hr, int32_t x, int32_t yO, int32_t yC, float open, float high,
                    float low, float close) {
    try {
        if (i < Settings.RangeStartDno) return;
        if (MainState.mnKasoTrade && i == Settings.RangeStartDno) return;
        const TColor colour = GetBarColor(i, open, high, low, close);
        const bool print = Printing();
        const bool reverse = Settings.ReverseChartFlag;
        const bool in = InRange(i);
        // FillRect and Rectangle leave out the right and bottom edges: order the corners.
        const int32_t top = std::min(yO, yC), bottom = std::max(yO, yC);
        // With open equal to close the body is a level line across its width.
        if (screen && open == close) {
            c.Brush.Color = c.Pen.Color = colour;
            c.Brush.Style = bsClear;
            c.Pen.Width = 1;
            c.Pen.Style = psSolid;
            // On a reversed chart the roles change: a close below the open takes the rising style.
            if (in) Line(c, x - hl, yO, x + hl, yO);
        } else if (screen && ((!reverse && open < close) || (reverse && open > close))) {
            if (Settings.UpFillAshiFlag) {
                c.Brush.Style = bsSolid;
                c.Pen.Style = psSolid;
                c.Brush.Color = c.Pen.Color = colour;
                // Prices that differ can share a row, where FillRect would paint nothing; a line
                // keeps the body visible.
                if (yO == yC) Line(c, x - hl, yO, x + hl, yO);
                else c.FillRect(x - hl, top, x + hr, bottom);
            } else {
                c.Brush.Color = c.Pen.Color = print ? clBlack : colour;
                c.Brush.Style = bsClear;
                c.Pen.Width = 1;
                c.Pen.Style = psSolid;
                if (in) c.Rectangle(x - hl, top, x + hr, bottom);
            }
        } else if (screen) {
            if (Settings.DnFillAshiFlag) {
                c.Brush.Color = print ? clBlack : colour;
                c.Brush.Style = bsSolid;
                c.Pen.Style = psSolid;
                c.Pen.Color = colour;
                if (yO == yC) Line(c, x - hl, yO, x + hl, yO);
                else if (in) c.FillRect(x - hl, top, x + hr, bottom);
            } else {
                c.Brush.Color = c.Pen.Color = print ? clBlack : colour;
                c.Brush.Style = bsClear;
                c.Pen.Width = 1;
                c.Pen.Style = psSolid;
                // In print the falling body is solid black, against the hollow rising one.
                if (in && print) {
                    c.Brush.Style = bsSolid;
                    c.FillRect(x - hl, top, x + hr, bottom);
                } else if (in) {
                    c.Rectangle(x - hl, top, x + hr, bottom);
                }
            }
            std::swap(yO, yC);
        }
        c.Brush.Style = bsSolid;
        c.Brush.Color = GetSettingColor(ciBkChart);
        if (screen && in) {
            c.Pen.Color = print ? clBlack : colour;
            c.Pen.Width = 1;
            // For halves of 3 and 2 the body covers the pixels x - 3 to x + 1, whose middle is x -
            // 1. An even AshiDot therefore moves the shadow one pixel to the left.
            const int32_t sx = (reverse || Settings.AshiDot % 2 != 0) ? x : x - 1;
            // Each shadow starts at the body end nearer to its price.
            const int32_t yHigh = PriceToY(high);
            const int32_t yLow = PriceToY(low);
            // With the open at row 120, the close at 100 and the high at 90, the upper shadow
            // starts at 100, so it does not cross a hollow body.
            Line(c, sx, std::abs(yO - yHigh) <= std::abs(yC - yHigh) ? yO : yC, sx, yHigh);
            Line(c, sx, std::abs(yO - yLow) < std::abs(yC - yLow) ? yO : yC, sx, yLow);
        }
        // Comes last so that the marks lie on top of the candle.
        if (MainState.mnKasoTrade) DrawKasoTradeMarks(issueIndex, i);
    } catch (const EQuelbaFault&) {
    }
}

// Draws the volume of bar i as a vertical line from just above baseY to its row on the volume
// scale. The volume is read from the global KabukaData, not from the block given to the pass, so
// both must hold the same bars.
void DrawDekidakaBar(int32_t i, int32_t x, TCanvas& canvas, int32_t baseY) {
    try {
        // Both switches must be on: the menu's and that of the running macro.
        if (!MainState.mnDispDekidaka || !MainState.MacroRunState.DispDekidaka) return;
        if (i < Settings.RangeStartDno || (MainState.mnKasoTrade && i == Settings.RangeStartDno))
            return;
        if (KabukaData == nullptr) return;
        const float volume = KabukaData->Rec[CheckedIndex(i, 0, MaxBarCount)].Dekidaka;
        // No line for a bar without volume, and none while the volume scale has no maximum.
        if (volume == 0.0f || VolumeScaleMax == 0.0f) return;
        const int32_t dot = Settings.AshiDot;
        // The line widens with the bar setting: 1 for 1 to 3, 2 for 4 to 8, and 3 for the rest,
        // including 0 and negative values.
        canvas.Pen.Width = (dot >= 1 && dot <= 3) ? 1 : (dot >= 4 && dot <= 8) ? 2 : 3;
        canvas.Pen.Style = psSolid;
        canvas.Pen.Color = GetSettingColor(ciDeki);
        Line(canvas, x, baseY - 2, x, DekidakaToY(volume));
        canvas.Pen.Width = 1;
    } catch (const EQuelbaFault&) {
        // The width is put back after a fault as well, because the next drawing step uses the same
        // pen.
        canvas.Pen.Width = 1;
    }
}
