/*
 * Turns indicator series into marks on the price pane, or into a buy, sell or none result for a
 * scan. The zones compute six series and mark the bars where three conditions hold together; the
 * arrows compute one series and look for bars where it turns at or beyond a level. TenkanArrows
 * serves both drawing and testing: drawing marks the turns it meets, while a test returns at the
 * first one inside its window. An EQuelbaFault ends the work quietly, and marks already drawn
 * stay.
 */
#include "chart/three_point_charge.h"

#include "chart/sisu_series_calc.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_pixels.h"
#include "data/chart_units.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <memory>

namespace {

// The shown bars that have a series value, clamped to the series and the loaded bars.
int32_t FirstShownBar(int32_t from) { return std::max(MainState.DispStartDno, from); }
int32_t LastShownBar() {
    return std::min({MainState.DispEndDno, SisuSeriesLast, std::max(KabukaCount, 0)});
}

void CalcCondition(const TThreeChargRec& c, int32_t startDno, int32_t endDno, int32_t issueIndex,
                   TSisuSeries& series, TCanvas* canvas) {
    CalcSisuSeries(c.A, startDno, endDno, issueIndex, c.B, c.C, c.D, series, canvas);
}

void DrawZone(TCanvas& c, TColor colour, int32_t x, int32_t halfWidth, int32_t y) {
    c.Pen = TPen{colour, 3, psSolid, pmCopy};
    c.MoveTo(x - halfWidth, y);
    c.LineTo(x + halfWidth, y);
}

// headDy is added to the tip's row: a positive value puts the barbs below the tip for an arrow
// pointing up, a negative one above it for an arrow pointing down.
void DrawArrow(TCanvas& c, TColor colour, int32_t x, int32_t tail, int32_t tip, int32_t headDy) {
    c.Pen = TPen{colour, 2, psSolid, pmCopy};
    c.MoveTo(x, tail);
    c.LineTo(x, tip);
    c.MoveTo(x, tip);
    c.LineTo(x - 5, tip + headDy);
    c.MoveTo(x, tip);
    c.LineTo(x + 5, tip + headDy);
}

// The first value before bar i - 1 that differs from it, walking back over equal values;
// false when the walk reaches bar 2.
bool EarlierDifferent(const TSisuSeries& s, int32_t i, float& value) {
    const float v = s.Value[i - 1];
    // Bar 3 is the last one compared, so no turn is found at bar 4 and bar 5 is the first that can
    // have one.
    for (int32_t k = i - 2; k > 2; --k)
        if (s.Value[k] != v) {
            value = s.Value[k];
            return true;
        }
    return false;
}

}  // namespace

// The pointers lead into Settings itself, so a set owns nothing and shows later changes to the
// settings.
TThreeChargSet CurrentThreeChargSet() {
    const TSettingsRec& s = Settings;
    if (s.DataKind == 6)
        return {{&s.ThreeChargShohin1, &s.ThreeChargShohin2, &s.ThreeChargShohin3},
                {&s.ThreeChargShohinSell1, &s.ThreeChargShohinSell2, &s.ThreeChargShohinSell3}};
    return {{&s.ThreeCharg1, &s.ThreeCharg2, &s.ThreeCharg3},
            {&s.ThreeChargSell1, &s.ThreeChargSell2, &s.ThreeChargSell3}};
}

void Draw3PointCharge(int32_t startDno, int32_t endDno, TCanvas* canvas, int32_t /*flag*/,
                      int32_t issueIndex) {
    if (canvas == nullptr || KabukaData == nullptr) return;
    try {
        const TThreeChargSet set = CurrentThreeChargSet();
        auto series = std::make_unique<TSisuSeries[]>(6);
        for (int k = 0; k < 3; ++k) {
            CalcCondition(*set.Buy[k], startDno, endDno, issueIndex, series[k], canvas);
            CalcCondition(*set.Sell[k], startDno, endDno, issueIndex, series[3 + k], canvas);
        }
        const TMainState& m = MainState;
        // The halving drops the remainder: a scaled width of 7 gives 3, so the zone runs from x -
        // 3 to x + 3.
        const int32_t half = SafeRound(CandleDotWidth() * m.ScaleX) / 2;
        const int32_t yBuy = SafeRound((PricePaneBottom + 10) * m.ScaleY) + m.ChartRect.Top;
        const int32_t ySell =
            SafeRound((PricePaneTop + ScaleStepPixels - 5) * m.ScaleY) + m.ChartRect.Top;
        canvas->Font.Size = 8;
        canvas->Font.Style = 0;
        const TColor up = GetSettingColor(ciAshiUp);
        const TColor down = GetSettingColor(ciAshiDn);
        for (int32_t i = FirstShownBar(1), last = LastShownBar(); i <= last; ++i) {
            bool buy = true, sell = true;
            for (int k = 0; k < 3; ++k) {
                // One failed condition clears the flag for this bar: buy levels 20, 30 and 40
                // against values 15, 30 and 41 fail on the third, while the equal pair of 30
                // passes. Buy and sell are judged apart, so a bar may get both zones.
                buy = buy && set.Buy[k]->E >= series[k].Value[i];
                sell = sell && set.Sell[k]->E <= series[3 + k].Value[i];
            }
            if (!buy && !sell) continue;
            const int32_t x = BarToChartX(i, false);
            if (buy) DrawZone(*canvas, up, x, half, yBuy);
            if (sell) DrawZone(*canvas, down, x, half, ySell);
        }
    } catch (const EQuelbaFault&) {
    }
}

// For i of 6 or more, values 5, 3, 3, 4 ending at bar i are a turn: the walk passes the flat pair
// and finds 5 above 3. Values 2, 3, 3, 4 are a rise that only paused, and give false.
bool SisuTurnsUp(const TSisuSeries& s, int32_t i) {
    if (i < 3 || i > SisuSeriesLast) return false;
    float earlier = 0;
    return s.Value[i - 1] < s.Value[i] && s.Value[i - 2] >= s.Value[i - 1] &&
           EarlierDifferent(s, i, earlier) && earlier > s.Value[i - 1];
}

// Mirror of SisuTurnsUp: 3, 5, 5, 4 is a turn, while 6, 5, 5, 4 is a fall that only paused.
bool SisuTurnsDown(const TSisuSeries& s, int32_t i) {
    if (i < 3 || i > SisuSeriesLast) return false;
    float earlier = 0;
    return s.Value[i - 1] > s.Value[i] && s.Value[i - 2] <= s.Value[i - 1] &&
           EarlierDifferent(s, i, earlier) && earlier < s.Value[i - 1];
}

namespace {

// The shown bars the arrows walk: the chart's, or a scan's issue with its own range.
struct TTenkanRange {
    int32_t DispStart;
    int32_t DispEnd;
    int32_t Loaded;  // bars of the issue
};

int32_t TenkanArrows(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                     int32_t issueIndex, int32_t lookBack, uint8_t testFlag, const TTenkanRange& range) {
    // A test needs no canvas, so a null one stops only the drawing mode.
    if (bars == nullptr || (testFlag == 0 && canvas == nullptr)) return TenkanNone;
    try {
        // Elements 2 to 5 are handed to the series calculation; 6 is the buy level and 7 the sell
        // level.
        const auto& p = Settings.OshimeModori;
        auto s = std::make_unique<TSisuSeries>();
        CalcSisuSeries(p[2], startDno, endDno, issueIndex, p[3], p[4], p[5], *s, canvas, bars);
        const float buyLevel = static_cast<float>(p[6]);
        const float sellLevel = static_cast<float>(p[7]);
        const int32_t dispEnd = range.DispEnd;
        const auto inWindow = [&](int32_t i) {
            // Both ends belong to the window: with dispEnd 200 and lookBack 5 it is bars 195 to
            // 200. The subtraction is done in 64 bits so that an extreme lookBack cannot overflow
            // it.
            return static_cast<int64_t>(dispEnd) - lookBack <= i && i <= dispEnd;
        };
        const TColor up = GetSettingColor(ciAshiUp);
        const TColor down = GetSettingColor(ciAshiDn);
        const int32_t first = std::max(range.DispStart, 11);
        const int32_t last = std::min({range.DispEnd, SisuSeriesLast, std::max(range.Loaded, 0)});
        for (int32_t i = first; i <= last; ++i) {
            const TKabukaRec& bar = bars->Rec[i];
            if (buyLevel >= s->Value[i] && SisuTurnsUp(*s, i)) {
                if (testFlag != 0) {
                    // Turns before the window are passed over, so the result is the earliest turn
                    // inside it, not the latest.
                    if (inWindow(i)) return TenkanBuy;
                } else {
                    // Rows grow downwards: the tip ends 30 below the row of the low and the tail
                    // starts 60 below it.
                    const int32_t y = PriceToY(bar.Low) + 50;
                    DrawArrow(*canvas, up, BarToChartX(i, false), y + 10, y - 20, 5);
                }
            }
            if (sellLevel <= s->Value[i] && SisuTurnsDown(*s, i)) {
                if (testFlag != 0) {
                    if (inWindow(i)) return TenkanSell;
                } else {
                    // The next bar's high counts only while there is a next bar.
                    const float high = i < std::min(range.Loaded, MaxBarCount) ? std::max(bar.High, bars->Rec[i + 1].High) : bar.High;
                    const int32_t y = PriceToY(high) - 50;
                    DrawArrow(*canvas, down, BarToChartX(i, false), y - 10, y + 20, -5);
                }
            }
        }
    } catch (const EQuelbaFault&) {
    }
    return TenkanNone;
}

}  // namespace

int32_t DrawSisuTenkanArrows(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars,
                             TCanvas* canvas, int32_t /*flag*/, int32_t issueIndex,
                             int32_t lookBack, uint8_t testFlag) {
    return TenkanArrows(startDno, endDno, bars, canvas, issueIndex, lookBack, testFlag,
                        {MainState.DispStartDno, MainState.DispEndDno, KabukaCount});
}

// startDno and endDno serve both as the range to calculate and as the shown range, so the bars
// walked do not depend on what the chart displays. The null canvas is accepted because testFlag is
// 1.
int32_t SisuTenkanTest(int32_t startDno, int32_t endDno, const TKabukaDataBlock& bars, int32_t loaded,
                       int32_t issueIndex, int32_t lookBack) {
    return TenkanArrows(startDno, endDno, &bars, nullptr, issueIndex, lookBack, 1, {startDno, endDno, loaded});
}
