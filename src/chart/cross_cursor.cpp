/*
 * Draws XOR crosses over the chart and its indicator pane, over the multi-issue panels and over
 * the market-indicator image. A move snaps the mouse x to a column, draws the old cross again to
 * remove it, draws the new one and then stores the new point for the next move. On the chart the y
 * is next turned into a price, which goes either onto the image as text or into LabelX and LabelY.
 * Removal works only if position, pen width, colour and image size are the same as when the cross
 * was drawn, so nothing may change them while a cross is showing.
 */
#include "chart/cross_cursor.h"

#include "chart/chart_colors.h"
#include "chart/date_axis.h"
#include "chart/main_layout.h"
#include "chart/xor_drawing.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_pixels.h"
#include "data/chart_units.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>

namespace {

constexpr uint8_t ciLineCursor = 21;   // cllinecursor
constexpr uint8_t ciPriceFont = 92;    // clpricefont
constexpr uint8_t ciPriceBk = 93;      // bkprice
constexpr uint8_t ciDateFont = 94;     // cldatefont
constexpr uint8_t ciDateBk = 95;       // bkdate
constexpr uint8_t ciPriceInFont = 98;  // clpriceinfont

using C = TMainControl;

// In these three modes MoveCrossCursor keeps the mouse x unsnapped and hides both labels.
bool Composite() {
    const uint8_t mode = Settings.DispMode;
    return mode == 5 || mode == 6 || mode == 7;
}

// An even AshiDot moves the snapped x one pixel left. Negative even values count too, since -4 % 2
// is 0 in C++.
bool EvenWidth() { return Settings.AshiDot % 2 == 0; }

// Leaves the pen in XOR mode. Each caller sets pmCopy again when done, because the canvases are
// shared with ordinary drawing.
void XorPen(TCanvas& c, int32_t width) {
    c.Pen.Color = GetSettingColor(ciLineCursor);
    c.Pen.Style = psSolid;
    c.Pen.Width = width;
    c.Pen.Mode = pmXor;
}

void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// Extent of the lines: the main window's client area, at least the image.
int32_t Tall(const TBitmap& image) { return std::max(MainState.ClientHeight, image.Height()); }
// The extents are read afresh for each draw. If the client area or the image changed size between
// drawing and erasing, the two lines would differ in length and a piece would stay.
int32_t Wide(const TBitmap& image) { return std::max(MainState.ClientWidth, image.Width()); }

// The horizontal line of a composite display: across the first listed chart that holds x.
void CompositeRow(TCanvas& c, int32_t x, int32_t y, std::initializer_list<int> charts) {
    // Both edges are excluded. When x lies in no listed slot there is no horizontal line, though
    // the caller has already drawn the vertical one.
    for (int s : charts) {
        const TThreeChartSlot& g = MainState.ThreeChartGeom[s];
        if (g.SlotLeft < x && x < g.SlotRight) {
            Line(c, g.SlotLeft, y, g.SlotRight, y);
            return;
        }
    }
}

// A plain text label's width and height in its own font.
TSize LabelExtent(const TCursorLabel& label, const std::string& text) {
    // Text is measured on a private one-pixel bitmap kept between calls, so the chart canvas keeps
    // its own font size and style.
    static TBitmap scratch(1, 1);
    TCanvas& c = scratch.Canvas();
    c.Font.Name = MainState.ChartBox.Canvas().Font.Name;
    c.Font.Size = label.FontSize;
    c.Font.Style = 0;
    return c.TextExtent(text);
}

// If both settings are black the text would be invisible, so the font turns white. Other equal
// pairs are left as set.
void LabelColours(TCursorLabel& label, uint8_t font, uint8_t back) {
    label.FontColor = GetSettingColor(font);
    label.Color = GetSettingColor(back);
    if (label.FontColor == clBlack && label.Color == clBlack) label.FontColor = clWhite;
}

// "240115" becomes "24/01/15". Characters after the sixth are dropped, and a text shorter than six
// comes back unchanged.
std::string SlashDate(const std::string& date) {
    if (date.size() < 6) return date;
    return date.substr(0, 2) + "/" + date.substr(2, 2) + "/" + date.substr(4, 2);
}

bool HasFraction(float v) { return v != std::trunc(v); }

// The price written on the chart instead of the labels.
void PriceInChart(float price) {
    TCanvas& c = MainState.ChartBox.Canvas();
    const uint8_t kind = Settings.DataKind;
    // Decimals by size: 9.5 gets four, 250.5 gets two and 1500.5 none. Whole prices get none, nor
    // do data kinds 3 to 5 at any price.
    int32_t d = 0;
    if (kind != 3 && kind != 4 && kind != 5) {
        if (price < 10 && HasFraction(price)) d = 4;
        else if (price < 1000 && HasFraction(price)) d = 2;
    }
    // These are references, so a position outside the limits is corrected in Settings itself and
    // not just for this call. The fallback is 90 percent across and 2 percent down.
    int32_t& xp = Settings.DispPriceJoken[1];
    int32_t& yp = Settings.DispPriceJoken[2];
    if (xp < 1 || xp > 90) xp = 90;
    if (yp < 2 || yp > 90) yp = 2;
    c.Font.Size = Settings.DispPriceJoken[3];
    c.Font.Color = GetSettingColor(ciPriceFont);
    std::string text(TrimBlanks(FloatToFixedText(8, d, price)));
    // Left-padding to eight characters keeps the text right-aligned and, with the solid brush
    // below, lets a short price cover a longer one written before it.
    if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
    // Tested only here, so the corrected position and the font settings above take effect even
    // when nothing is written.
    if (!Settings.DispPriceAndDateInChartFlag) return;
    c.Font.Color = GetSettingColor(ciPriceInFont);
    c.Brush.Style = bsSolid;
    c.TextOut(ChartWidthPercent(static_cast<float>(xp)), ChartHeightPercent(static_cast<float>(yp)), text);
}

// The date label under the chart; x the snapped column, rawX the mouse x as passed in.
// False when the bar under the mouse lies outside the table: the labels stay as they are.
bool DateLabel(int32_t x, int32_t rawX) {
    TMainState& m = MainState;
    TCursorLabel& label = m.LabelX;
    // The offset counts from 1 at the first shown bar: offset 5 with RangeStartDno 101 is bar 105.
    // The unsnapped x is used for this, the snapped one for placing the label.
    const int32_t bar = XToBarOffset(rawX) + Settings.RangeStartDno - 1;
    // Returning false also makes the caller skip PriceLabel. The cases below that merely hide the
    // date return true, so the price label is still updated.
    if (bar <= 0 || bar >= 12000 || bar > MaxBarCount || !KabukaData) return false;
    std::string text(TrimBlanks(KabukaData->Rec[bar].Date.View()));
    if (!text.empty()) text = SlashDate(text);
    const int32_t w = m.ChartBox.Width();
    // On an 800 pixel wide chart the label shows for x from 30 to 784 when AshiDot is 8 or more,
    // and to 764 below that, negative values included.
    const bool inside = 30 <= x && (Settings.AshiDot >= 8 ? x < w - 15 : x < w - 35);
    if (!inside) {
        label.Visible = false;
        return true;
    }
    label.FontSize = 10;
    LabelColours(label, ciDateFont, ciDateBk);
    const bool panes = Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2;
    label.Top = panes ? MainLayout[C::ChartBox].Top + m.ChartBox.Height() + 5
                      : MainLayout[C::YYMMDateBox].Top + 5;
    // The table can hold bars beyond the shown range, and the column under the mouse may map to
    // one of them. The date is then hidden.
    if (bar > Settings.RangeEndDno) {
        label.Visible = false;
        return true;
    }
    // For these issues, a bar with the same date as the one before it shows its time instead. The
    // bar > 1 test keeps the comparison on bars numbered from 1, and the index tests must come
    // before the name is read.
    if (Settings.DataKind == 7 && bar > 1 && MeigaraList && m.MeigaraIndex >= 1 &&
        m.MeigaraIndex <= MaxMeigaraCount &&
        MeigaraList->Rec[m.MeigaraIndex].Name.Str().compare(0, 3, "NKS") == 0 &&
        KabukaData->Rec[bar].Date.Str() == KabukaData->Rec[bar - 1].Date.Str())
        text = BarTimeText(KabukaData->Rec[bar]);
    // Half the width, measured with one extra blank, centres the label near x. With the scale on
    // the left, the chart starts further right by the scale's width, which is added: x 200, half
    // 30 and scale 50 give Left 225.
    const int32_t half = LabelExtent(label, text + " ").cx / 2;
    label.Left = x - half + 5 + (Settings.MemoriRightFlag ? 0 : m.ChartMemoriBox.Width());
    label.Caption = text;
    label.Visible = true;
    return true;
}

// Takes price by value, so rounding it here changes nothing for the caller.
void PriceLabel(float price, int32_t y) {
    TMainState& m = MainState;
    TCursorLabel& label = m.LabelY;
    std::string text;
    if (m.mnMemoriYobine && KabukaData && KabukaCount >= 1 && KabukaCount <= MaxBarCount) {
        // The last bar's close picks the step. The y is then recomputed from the rounded price, so
        // the label stands at the tick's height while the cross stays at the mouse.
        RoundToTick(price, KabukaData->Rec[KabukaCount].Close);
        y = PriceToY(price);
        text = HasFraction(price) ? FloatToText1(price) : NumToText(std::nearbyint(price));
        if (price < 10000) text = " " + text + " ";
        else if (price < 100000) text += " ";
    } else {
        text = CursorPriceText(price);
    }
    // Tests the y as possibly moved by the rounding above. Within ten pixels of the top or bottom
    // edge the label is hidden.
    if (!(10 < y && y < m.ChartBox.Height() - 10)) {
        label.Visible = false;
        return;
    }
    label.FontSize = Settings.ChartMemoriFontSize - 1;
    LabelColours(label, ciPriceFont, ciPriceBk);
    const TSize size = LabelExtent(label, text);
    label.Top = MainLayout[C::ChartBox].Top + y - size.cy / 2;
    // On the right the label starts 5 pixels inside the scale. On the left it is placed by its own
    // width, so that its right edge ends 5 pixels before the chart.
    label.Left = Settings.MemoriRightFlag ? MainLayout[C::ChartMemoriBox].Left + 5
                                          : MainLayout[C::ChartBox].Left - size.cx - 5;
    label.Caption = text;
    label.Visible = true;
}

}  // namespace

void DrawPlusCursor(int32_t x, int32_t y, int32_t penWidth) {
    TMainState& m = MainState;
    if (!m.MacroRunState.OrgAllChart) return;
    try {
        TCanvas& c = m.ChartBox.Canvas();
        XorPen(c, penWidth);
        // A stored (0, 0) draws nothing on the chart, so callers can pass the old position without
        // testing it.
        if (x > 0 && y > 0) {
            Line(c, x, 0, x, Tall(m.ChartBox));
            switch (Settings.DispMode) {
            case 5: CompositeRow(c, x, y, {2, 3}); break;
            case 6: CompositeRow(c, x, y, {1, 2, 3}); break;
            // Slot 2 holds chart 3's edges in this mode.
            case 7: CompositeRow(c, x, y, {1, 2}); break;
            default: Line(c, 0, y, Wide(m.ChartBox), y); break;
            }
        }
        c.Pen.Mode = pmCopy;
        if (Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2) {
            TCanvas& s = m.SisuBox.Canvas();
            XorPen(s, penWidth);
            // The pane's image starts at another x than the chart's, so the line is shifted to
            // stay in the same column. The pane gets no horizontal line, as y belongs to the
            // chart.
            const int32_t sx = x - SisuBoxShiftX;
            if (sx > 0) Line(s, sx, 0, sx, Tall(m.SisuBox));
            s.Pen.Mode = pmCopy;
        }
    } catch (const std::exception&) {
    }
}

// With forget false the stored point survives, so a second call with the same pen width brings the
// cross back.
void EraseCrossCursor(int32_t penWidth, bool forget) {
    TMainState& m = MainState;
    if (!m.mnPlusCursor || m.ChartMouseX == 0) return;
    DrawPlusCursor(m.ChartMouseX, m.ChartMouseY, penWidth);
    if (forget) m.ChartMouseX = m.ChartMouseY = 0;
}

// Needs no test for a missing cross, because DrawPlusCursor draws nothing on the chart at (0, 0).
void EraseCrossCursorAlways(int32_t penWidth) {
    TMainState& m = MainState;
    DrawPlusCursor(m.ChartMouseX, m.ChartMouseY, penWidth);
    m.ChartMouseX = m.ChartMouseY = 0;
}

// The first match in index order wins. A result of 0 can also mean that x is exactly on a panel's
// left edge.
int32_t WidePanelOffsetX(int32_t x) {
    const int32_t n = Settings.WideMeigaraX * Settings.WideMeigaraY;
    for (int32_t i = 1; i <= std::min(n, WidePanelCapacity); ++i) {
        const TWidePanelRec& p = MainState.WidePanel[i];
        if (p.Left <= x && x <= p.Right) return x - p.Left;
    }
    return 0;
}

void DrawWideCursor(int32_t panel, int32_t x, int32_t y, int32_t penWidth) {
    try {
        if (panel < 1 || panel > WidePanelCapacity) return;
        const TWidePanelRec& p = MainState.WidePanel[panel];
        TCanvas& c = MainState.MainFormImage.Canvas();
        XorPen(c, penWidth);
        Line(c, x, p.Top, x, p.Bottom);
        // When y is outside the panel only the vertical line appears, so panels in other rows
        // still mark the same column.
        if (p.Top <= y && y <= p.Bottom) Line(c, p.Left, y, p.Right, y);
        c.Pen.Mode = pmCopy;
    } catch (const std::exception&) {
    }
}

namespace {

// Puts the cross on the same candle column in each panel. The offset inside the panel under the
// mouse is rounded to a column and added to the next panel's left edge; that result then serves as
// the source for the following one.
void MoveWideCursors(int32_t x, int32_t y) {
    TMainState& m = MainState;
    const int32_t w = static_cast<int32_t>(std::lround(CandleDotWidth() * m.ScaleX));
    const int32_t n = std::min(Settings.WideMeigaraX * Settings.WideMeigaraY, WidePanelCapacity);
    if (n < 1 || w <= 0) return;
    const int32_t pen = Settings.PlusCursorPenWidth;
    int32_t p = x;
    for (int32_t i = 1; i <= n; ++i) {
        TWidePanelRec& panel = m.WidePanel[i];
        const int32_t o = WidePanelOffsetX(p);
        // Rounds to the nearest column: offset 20 at width 6 gives 23 / 6 * 6 = 18, or 17 after
        // the even-width shift. Offset 17 gives 17 again, so the column does not drift from panel
        // to panel.
        int32_t xi = (o + w / 2) / w * w + panel.Left;
        if (EvenWidth()) --xi;
        if (Settings.CursorAtWideFlag) {
            // The old cross must go first, while CursorX and CursorY still hold the point where it
            // was drawn.
            DrawWideCursor(i, panel.CursorX, panel.CursorY, pen);
            DrawWideCursor(i, xi, y, pen);
        }
        panel.CursorX = xi;
        panel.CursorY = y;
        p = xi;
    }
}

}  // namespace

void MoveCrossCursor(int32_t& oldX, int32_t& oldY, int32_t x, int32_t y) {
    TMainState& m = MainState;
    TCanvas& c = m.ChartBox.Canvas();
    try {
        if (Settings.DispMode == 4) return MoveWideCursors(x, y);
        const int32_t passedX = x;
        int32_t pitch = CandleDotWidth();
        // Keeps the division below from dividing by zero.
        if (pitch <= 0) pitch = 1;
        // Nearest multiple of the pitch: with pitch 7, x 24 gives 21 and x 25 gives 28.
        int32_t sx = Composite() ? x : (x + pitch / 2) / pitch * pitch;
        int32_t rawX = x;
        // Both values shift together, so sx equals rawX exactly when x is a multiple of the pitch.
        // In composite modes they are equal at any x.
        if (EvenWidth()) {
            --sx;
            --rawX;
        }
        // The cross appears only once the mouse stands exactly on a candle column.
        if (oldX == 0 && oldY == 0 && sx != rawX) return;
        if (sx == oldX && y == oldY) return;
        if (m.mnLineEdit || m.mnMouseChartToClip || m.mnMouseChartToBMPFile || m.mnPlusCursor) {
            // The first call removes the old cross and the second shows the new one. With all four
            // options off no line is drawn, but the point is still stored and the labels still
            // follow.
            DrawPlusCursor(oldX, oldY, Settings.PlusCursorPenWidth);
            DrawPlusCursor(sx, y, Settings.PlusCursorPenWidth);
        }
        oldX = sx;
        oldY = y;
        const float price = YToPrice(y);
        // Written as a negation so that NaN stops here too. The new point is already stored by
        // then, in step with the lines on screen.
        if (!(price > 0)) return;
        c.Font.Color = GetSettingColor(ciChartStr);
        c.Font.Style = 0;
        c.Font.Size = Settings.FontSize;
        c.Brush.Color = GetSettingColor(ciChartBk);
        if (Composite()) {
            m.LabelX.Visible = m.LabelY.Visible = false;
        } else {
            PriceInChart(price);
            if (!Settings.DispPriceAndDateInChartFlag && DateLabel(sx, passedX)) PriceLabel(price, y);
        }
    } catch (const std::exception&) {
    }
    c.Font.Style = 0;
}

// The reference chooses the step and the price is only rounded to it. With reference 12000 the
// step is 10, so 12344 becomes 12340 and 12345 becomes 12350.
int32_t RoundToTick(float& price, float reference) {
    static const struct {
        float Upto;
        int32_t Step;
    } bands[] = {{3000, 1},         {5000, 5},         {30000, 10},      {50000, 50},
                 {300000, 100},     {500000, 500},     {3000000, 1000},  {5000000, 5000},
                 {30000000, 10000}, {50000000, 50000}};
    // Applies when the reference is above the last band. Band limits are inclusive: 3000 still has
    // step 1, while 3001 has step 5.
    int32_t step = 100000;
    for (const auto& b : bands)
        if (reference <= b.Upto) {
            step = b.Step;
            break;
        }
    // The halving is integer division, giving 2 for step 5 and 0 for step 1. With step 1 the
    // fraction is therefore cut off: 812.7 gives 812.
    const float half = static_cast<float>(price + static_cast<float>(step / 2));
    const float units = std::trunc(static_cast<float>(half / static_cast<float>(step)));
    price = static_cast<float>(units * static_cast<float>(step));
    return step;
}

std::string CursorPriceText(float price) {
    // Prices outside the int32 range, and those not above zero, become 0 before the conversion,
    // which could not represent them.
    const int32_t p = price > 0 && price < 2147483647.0f ? static_cast<int32_t>(std::lround(price)) : 0;
    std::string text;
    // Higher prices lose their last digits by truncation: 123456 gives 123000, 23456 gives 23400
    // and 3456 gives 3450. Below that, 250.6 rounds to 251, 45.3 keeps one decimal and 7.4 gives
    // 7.
    if (price >= 100000) text = NumToText(static_cast<float>(p / 1000 * 1000));
    else if (price >= 10000) text = NumToText(static_cast<float>(p / 100 * 100));
    else if (price >= 1000) text = NumToText(static_cast<float>(p / 10 * 10));
    else if (price > 100) text = NumToText(static_cast<float>(p));
    else if (price > 10 && HasFraction(price)) text = FloatToText1(price);
    else text = NumToText(static_cast<float>(p));
    text = std::string(TrimBlanks(text));
    if (price < 10000) return " " + text + " ";
    if (price < 100000) return text + " ";
    return text;
}

namespace {

// Whole pixels between two points, leaving 10 percent spare room. The 80 is the 50 pixel left
// margin plus the 30 pixel right one. Width 900 and 100 points give 820 / 110 = 7. Callers must
// reject zero or less before dividing by it.
int32_t SeriesStep(int32_t width) {
    const int32_t n = static_cast<int32_t>(std::lround(Settings.MaxOtherDataNum * 1.1));
    if (n <= 0) return 0;
    return (width - 80) / n;
}

}  // namespace

std::string SeriesCursorLabel(int32_t x, int32_t width, int32_t pageNo,
                              const TSihyoSeries& series1, const TSihyoSeries& series2) {
    const int32_t step = SeriesStep(width);
    if (step <= 0) return std::string();
    // Points count from 1 at x 50: with step 7, x 71 is point 4.
    const int32_t i = static_cast<int32_t>(std::nearbyint(static_cast<double>(x - 50) / step)) + 1;
    if (i < 1 || i > SihyoSeriesPoints || series1[i].Date.Empty()) return std::string();
    int32_t divisor = 1;
    const int32_t e = MainState.SihyoScaleExponent;
    // Undoes the scale for negative exponents: -3 divides by 100, and -1 by 1. The limit of -9
    // gives 100000000, which still fits int32; other exponents leave the values as they are.
    if (e < 0 && e >= -9) divisor = static_cast<int32_t>(std::lround(std::pow(10.0, -e - 1)));
    const std::string d = SlashDate(series1[i].Date.Str());
    const std::string a = NumToText(series1[i].Value / static_cast<float>(divisor));
    const std::string b = NumToText(series2[i].Value / static_cast<float>(divisor));
    switch (pageNo) {
    case 10:
    case 15: return d + "(" + a + "-" + b + ")";
    case 12:
    case 13: return d + "(" + a + ")";
    case 14: return d;
    // Other pages show the second value only where the second series has a date at this point.
    default: return series2[i].Date.Empty() ? d + "(" + a + ")" : d + "(" + a + "-" + b + ")";
    }
}

void DrawSeriesCursor(int32_t x, int32_t y, int32_t pageNo, int32_t /*penWidth*/,
                      const TSihyoSeries& series1, const TSihyoSeries& series2) {
    TMainState& m = MainState;
    if (!m.MacroRunState.OrgAllChart) return;
    TCanvas& c = m.OtherDataImage.Canvas();
    try {
        const int32_t w = m.OtherDataImage.Width();
        const int32_t h = m.OtherDataImage.Height();
        XorPen(c, 1);
        // Outside the plot area nothing is drawn, so an old position of (0, 0) is harmless.
        if (50 < x && x < w - 30 && 20 < y && y < h - 40) {
            Line(c, x, 20, x, h - 40);
            Line(c, 50, y, w - 30, y);
            // The label is rebuilt from x on each call and drawn in XOR like the lines. Erasing it
            // needs the same page, series values, font size and scale exponent as drawing it did.
            const std::string text = SeriesCursorLabel(x, w, pageNo, series1, series2);
            if (!text.empty()) {
                c.Pen.Color = 0x00FFFF;
                DrawStrokeText(pmXor, c, x - 37, text, Settings.FontSize / 9.0 / 1.1, h - 60);
            }
        }
    } catch (const std::exception&) {
    }
    c.Pen.Mode = pmCopy;
}

void MoveOtherDataCursor(int32_t& oldX, int32_t& oldY, int32_t x, int32_t y, int32_t pageNo,
                         const TSihyoSeries& series1, const TSihyoSeries& series2) {
    TMainState& m = MainState;
    if (!m.SihyoPageActive) return;
    try {
        const int32_t step = SeriesStep(m.OtherDataImage.Width());
        if (step <= 0) return;
        // Rounds toward the point at x 50 instead of to the nearest: with step 7, x 75 gives 71.
        const int32_t sx = (x - 50) / step * step + 50;
        // While no cross is shown, the first one waits until the mouse stands exactly on a point.
        if (oldX == 0 && oldY == 0 && sx != x) return;
        if (sx == oldX && y == oldY) return;
        DrawSeriesCursor(oldX, oldY, pageNo, Settings.PlusCursorPenWidth, series1, series2);
        DrawSeriesCursor(sx, y, pageNo, Settings.PlusCursorPenWidth, series1, series2);
        oldX = sx;
        oldY = y;
    } catch (const std::exception&) {
    }
    m.OtherDataImage.Canvas().Font.Style = 0;
}
