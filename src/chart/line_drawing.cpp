/*
 * Paints the records of the line table on the chart canvas and finds the trend line under the
 * mouse. For each record the drawing loop first has its pixel points recomputed from dates and
 * prices, then branches on its kind. Holding marks also add to running sums, from which a summary
 * box is drawn after the loop. The hit test reads the pixel points left by the latest placing, so
 * lines must have been drawn at the current scale first. A hit is passed on through MainState.
 */
#include "chart/line_drawing.h"

#include "chart/chart_colors.h"
#include "data/chart_globals.h"
#include "data/chart_pixels.h"
#include "chart/higara_set_drawing.h"
#include "chart/line_store.h"
#include "chart/xor_drawing.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/price_model.h"
#include "state/line_table.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace {

// Holding marks stand at this fixed row, not at the height of their price; the arrow and the texts
// are offset from it.
constexpr int32_t HoldingMarkY = 75;

// A zero coordinate counts as "no place yet". ToPixel also gives 0 for a value that fits no pixel
// number, so such a record is skipped too.
bool Placed(const TLinePoint& p) { return p.X != 0 && p.Y != 0; }

TPenStyle PenStyleOf(int32_t style) {
    return style == 1 ? psDash : style == 2 ? psDot : psSolid;
}

bool IsCompositeMode() {
    const uint8_t mode = Settings.DispMode;
    return mode == 5 || mode == 6 || mode == 7;
}

// Halves go to the even neighbour in the default rounding mode (2.5 gives 2, 3.5 gives 4). NaN and
// infinity become 0, so one bad product cannot spoil the sums.
double RoundEven(double v) { return std::isfinite(v) ? std::nearbyint(v) : 0.0; }

// Text centred on x with its top at y.
void CentredText(TCanvas& c, int x, int y, const std::string& text) {
    c.TextOut(x - c.TextWidth(text) / 2, y, text);
}

// Blanks are trimmed because CentredText would count them in the width and shift the number.
std::string CommaText(double v) {
    return std::string(TrimBlanks(FormatCommaNumber(12, v)));
}

// Totals over the holding records: Value is shares at the last close, Cost is shares at the
// record's price. Neither contains the price multiplier, which is applied when the text is made.
struct THoldingSums {
    int32_t Count = 0;
    double BoughtValue = 0;
    double BoughtCost = 0;
    double SoldValue = 0;
    double SoldCost = 0;
};

// The sums are updated before the bar test, so a holding whose bar number is KabukaCount or higher
// gets no mark but still counts in the summary.
void DrawHoldingMark(TCanvas& c, TLineRec& r, double lastClose, THoldingSums& sums) {
    ++sums.Count;
    const int32_t b = FindBarByDateText(r.Date1.View());
    // Stored back in the record: a multiplier of 0, which ShownPriceScale gives for an unknown
    // issue, would turn price and profit into 0.
    if (r.PriceScale < 2) r.PriceScale = 1;
    const bool bought = r.Kind == 4;
    const double price = r.Price1;
    const double shares = r.Shares;
    (bought ? sums.BoughtValue : sums.SoldValue) += RoundEven(shares * lastClose);
    (bought ? sums.BoughtCost : sums.SoldCost) += RoundEven(shares * price);
    if (b >= KabukaCount) return;

    const int x = r.Point1.X;
    const int y = HoldingMarkY;
    c.Pen.Width = 2;
    c.Pen.Style = psSolid;
    c.Pen.Color = GetSettingColor(ciChartStr);
    c.Brush.Style = bsClear;
    c.Font.Size = Settings.FontSize - 1;
    c.Font.Style = 0;
    c.Font.Color = GetSettingColor(ciChartStr);
    // The added blanks keep both substr calls in range for a short or empty date, where they would
    // throw. "240315" is shown as "03/15".
    const std::string date = r.Date1.Str() + "      ";
    CentredText(c, x, y - 32, date.substr(2, 2) + "/" + date.substr(4, 2));
    CentredText(c, x, y - 47, NumToText(static_cast<float>(r.PriceScale * price)) + "円");
    double rate;
    double profit;
    if (bought) {
        c.Polyline({{x, y - 10}, {x - 6, y}, {x + 6, y}, {x, y - 10}});
        c.TextOut(x - 13, y - 62, "[買]");
        // Bought at 500 with a last close of 550 and 100 shares: rate 10, profit 5000. A sold
        // holding with the same numbers gives -10 and -5000. The division relies on the Price1 > 0
        // test in DrawOne.
        rate = (lastClose - price) / price * 100.0;
        profit = shares * RoundEven(lastClose - price);
    } else {
        c.Polyline({{x, y}, {x - 6, y - 10}, {x + 6, y - 10}, {x, y}});
        c.TextOut(x - 13, y - 62, "[売]");
        rate = (price - lastClose) / price * 100.0;
        profit = shares * RoundEven(price - lastClose);
    }
    c.Font.Style = fsBold;
    c.Font.Color = GetSettingColor(profit > 0 ? ciAshiUp : ciAshiDn);
    CentredText(c, x, y + 5, HoldingProfitText(r.PriceScale, profit));
    CentredText(c, x, y + 18, HoldingRateText(rate));
    c.Font.Style = 0;
}

// Example: 100 bought at 500 and 100 sold at 600, last close 550. The profit is 5000 + 5000 =
// 10000 on a cost of 110000, about 9.1%.
void DrawHoldingsSummary(TCanvas& c, const THoldingSums& s) {
    const double cost = s.BoughtCost + s.SoldCost;
    // A single holding already shows its own figures. The negated test also turns away a NaN cost
    // and keeps the division below from dividing by zero.
    if (s.Count <= 1 || !(cost > 0)) return;
    c.Font.Size = Settings.FontSize;
    const double pl = (s.BoughtValue - s.BoughtCost) + (s.SoldCost - s.SoldValue);
    const TColor color = GetSettingColor(pl > 0 ? ciAshiUp : ciAshiDn);
    c.Pen.Color = color;
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    c.Font.Color = color;
    c.Brush.Style = bsClear;
    const int x = MainState.ChartBox.Width() - 60;
    const int y = PricePaneTop + 50;
    c.Polyline({{x - 50, y - 10}, {x + 50, y - 10}, {x + 50, y + 55}, {x - 50, y + 55},
                {x - 50, y - 10}});
    if (pl == 0) return;
    c.Font.Style = fsBold;
    CentredText(c, x, y, "総損益");
    CentredText(c, x, y + 15, CommaText(pl * LineTable->Lines[1].PriceScale) + "円");
    CentredText(c, x, y + 30, HoldingRateText(pl / cost * 100.0));
    c.Font.Style = 0;
}

void DrawOne(TCanvas& c, int32_t i, int32_t pitch, double lastClose, THoldingSums& sums) {
    TLineRec& r = LineTable->Lines[i];
    int32_t span = 0;
    // Must come before the switch: the cases test and draw the points computed here.
    PlaceLine(i, pitch, span);
    const TColor background = GetSettingColor(ciChartBk);
    if (static_cast<TColor>(r.Color) == background)
        r.Color = background == 0 ? 0xFFFFFF : 0x808080;
    c.Pen.Color = static_cast<TColor>(r.Color);
    c.Pen.Style = PenStyleOf(r.Style);
    c.Pen.Mode = pmCopy;
    const TMainState& m = MainState;
    switch (r.Kind) {
    case 1:
        if (m.mnLineDisp && Placed(r.Point1)) {
            c.Pen.Width = 1;
            c.MoveTo(r.Point1.X, r.Point1.Y);
            c.LineTo(r.Point2.X, r.Point2.Y);
        }
        break;
    case 2:
    case 3:
        // A day-count set counts candles, so it is shown only on the candle kind it was stored
        // with.
        if (m.mnDispTatiai && r.AshiKind == Settings.AshiKind && Placed(r.Point1)) {
            MainState.ChartMouseX = 0;
            MainState.ChartMouseY = 0;
            int32_t x = r.Point1.X;
            int32_t y = r.Point1.Y;
            std::string days = r.Text.Str();
            DrawHigaraSet(pmCopy, false, false, x, y, static_cast<TColor>(r.Color), days, false,
                          r.LineLength);
        }
        break;
    case 4:
    case 5:
        if (m.mnMotikabuHyoka && Settings.DataKind == 3 && Settings.AshiKind == 0 && r.Price1 > 0)
            DrawHoldingMark(c, r, lastClose, sums);
        break;
    case 6:
        if (m.mnLineDisp && !r.Caption.Empty() && Placed(r.Point1)) {
            c.Font.Color = static_cast<TColor>(r.Color);
            c.Brush.Style = bsClear;
            const std::string caption = r.Caption.Str();
            // Subtracting the text height puts the caption's bottom edge on the line's first end.
            c.TextOut(r.Point1.X, r.Point1.Y - c.TextHeight(caption), caption);
            c.MoveTo(r.Point1.X, r.Point1.Y);
            c.LineTo(r.Point2.X, r.Point2.Y);
        }
        break;
    default:
        break;
    }
}

}  // namespace

std::string HoldingProfitText(int32_t priceScale, double profit) {
    return CommaText(priceScale * profit);
}

std::string HoldingRateText(double rate) {
    const std::string r = FloatToText1(static_cast<float>(rate));
    return rate > 0 ? "(+" + r + "%)" : "(" + r + "%)";
}

void DrawLines(int32_t pitch) {
    if (!LineTable || Settings.ReverseChartFlag) return;
    TCanvas& c = MainState.ChartBox.Canvas();
    try {
        // Lines is indexed from 1 up to Count, so a larger count would run past the table.
        if (LineTable->Count > MaxLineCount) LineTable->Count = MaxLineCount;
        const bool composite = IsCompositeMode();
        if (composite) c.SetClipRect(MainState.ChartRect);
        const double lastClose =
            KabukaData && KabukaCount >= 1 && KabukaCount <= MaxBarCount
                ? static_cast<double>(KabukaData->Rec[KabukaCount].Close)
                : 0.0;
        THoldingSums sums;
        // Has to live through the loop, in which PlaceLine looks up two dates per record.
        const TScopedBarDateIndex dates;
        for (int32_t i = 1; i <= LineTable->Count; ++i) DrawOne(c, i, pitch, lastClose, sums);
        if (composite)
            c.ResetClip();
        else
            DrawHoldingsSummary(c, sums);
    } catch (const std::exception&) {
        // The clip may still be set when a record throws; left on, it would cut off later drawing.
        c.ResetClip();
    }
}

bool HitTestLine(int32_t x, int32_t y, int32_t& lineNo, bool& onEnd1, bool& onEnd2, bool& onBody) {
    lineNo = 0;
    onEnd1 = onEnd2 = onBody = false;
    if (!LineTable) return false;
    const int32_t count = std::min(LineTable->Count, MaxLineCount);
    // The first matching record wins, and within a record the ends are tested before the body. A
    // record of kind 0 ends the search.
    for (int32_t i = 1; i <= count; ++i) {
        const TLineRec& r = LineTable->Lines[i];
        if (r.Kind == 0) break;
        if (r.Kind != 1 && r.Kind != 6) continue;
        const double p1x = r.Point1.X, p1y = r.Point1.Y, p2x = r.Point2.X, p2y = r.Point2.Y;
        const double length = std::hypot(p2x - p1x, p2y - p1y);
        // On the segment itself e equals length; it grows as the mouse moves away. With ends
        // (100,100) and (200,100), the point (150,102) gives e = 100.08 against a tolerance of
        // 100.1, a hit; (150,103) gives 100.18, a miss. The factor shrinks as e grows, since the
        // same factor makes a wider ellipse on a longer line.
        const double e = std::hypot(p1x - x, p1y - y) + std::hypot(p2x - x, p2y - y);
        const double tolerance = length * (e <= 50    ? 1.1
                                           : e <= 100 ? 1.01
                                           : e <= 200 ? 1.001
                                                      : 1.0005);
        TPoint mark;
        if (std::abs(p1x - x) < 10 && std::abs(p1y - y) < 10) {
            onEnd1 = true;
            mark = {r.Point1.X, r.Point1.Y};
        } else if (std::abs(p2x - x) < 10 && std::abs(p2y - y) < 10) {
            onEnd2 = true;
            mark = {r.Point2.X, r.Point2.Y};
        } else if (e <= tolerance) {
            onBody = true;
            MainState.LineGrabPoint = {x, y};
            mark = {x, y};
        } else {
            continue;
        }
        lineNo = i;
        MainState.PenPosX = r.Point1.X;
        MainState.PenPosY = r.Point1.Y;
        MainState.LineAnchorX = r.Point2.X;
        MainState.LineAnchorY = r.Point2.Y;
        // Remembered because the mark is removed by drawing it a second time at the same point.
        MainState.SelectionMark = mark;
        DrawEditMark(1, pmXor, 0, mark);
        return true;
    }
    return false;
}
