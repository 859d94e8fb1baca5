/*
 * Runs a set of trading systems over the loaded bars, each behind its own switch, and shows them
 * as curves, marks, letters and simulated trades. DrawDeveloperSystems is the entry; a system caps
 * its end bar, computes its series or window values bar by bar, and draws or books as it goes.
 * Trades pass through Book, and the trading systems finish by computing the results and drawing
 * the profit curve. Settings, MainState, SimTally, SumSisuSeries and TankiSignWork are shared with
 * the rest of the program, so temporary changes to them are put back.
 */
#include "signals/developer_systems.h"

#include "core/color_table.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "core/small_math.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_pixels.h"
#include "data/chart_units.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/sisu_marks.h"
#include "platform/faults.h"
#include "signals/bar_series.h"
#include "signals/sim_profit_curve.h"
#include "signals/sim_trades.h"
#include "signals/system_signs.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/tanki_sign_work.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr uint8_t ciBkChart = 2;
// Start value for a search of the lowest price, above any price expected, so that the first bar
// replaces it.
constexpr double NoLow = 2147483648.0;

using TSeriesPtr = std::unique_ptr<TSisuSeries>;

TSeriesPtr NewSeries() {
    TSeriesPtr s = std::make_unique<TSisuSeries>();
    s->Clear();
    return s;
}

// The loops index Rec directly and rely on this cap.
int32_t LastBar(int32_t endDno) { return std::min(endDno, MaxBarCount); }

// For indices worked out from a period or handed in by a caller, which the loop bounds alone do
// not cover.
const TKabukaRec& Bar(const TKabukaDataBlock& bars, int32_t i) { return bars.Rec[CheckedIndex(i, 0, MaxBarCount)]; }

void Book(int32_t i, float price, uint8_t kind, const char* mark) { RecordSimTrade(i, 20, price, kind, mark); }

// Books at the next bar's open; nothing when the next bar is not a real one.
void BookAtNextOpen(const TKabukaDataBlock& bars, int32_t i, uint8_t kind, const char* mark) {
    // The trade is filed under the signal bar i, although its price is the open of bar i + 1.
    if (HasRealNextBar(i)) Book(i, bars.Rec[i + 1].Open, kind, mark);
}

void FinishTrades(int32_t startDno, int32_t endDno) {
    CalcSimTradeResults();
    DrawSimProfitCurve(false, startDno, endDno, MainState.GraphBox.Canvas());
}

// A solid copy pen: the drawers before may leave an exclusive-or mode behind.
void SolidPen(TCanvas& c, TColor color) {
    c.Pen.Color = color;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Pen.Mode = pmCopy;
}

void Segment(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// Simple averages of the close computed through the price-average entry without drawing:
// the entry sees the average switch on for the computation and gets it back afterwards.
void ComputeCloseAverages(int32_t startDno, int32_t endDno, const int32_t (&periods)[3], TSisuSeries* const (&series)[3]) {
    const bool kabukaIdo = MainState.mnKabukaido;
    MainState.mnKabukaido = true;
    TKabukaIdoArgs args = KabukaIdoGlobalArgs(startDno, endDno, SisuDrawSeriesFill, nullptr);
    args.Kind = std::max(args.Kind, 1);  // an unset kind computes as the simple average
    for (int k = 0; k < KabukaIdoLineCount; ++k) {
        // The entry takes more lines than are needed here; the rest get period 0 and no series.
        args.Periods[k] = k < 3 ? periods[k] : 0;
        args.Series[k] = k < 3 ? series[k] : nullptr;
    }
    // The switch belongs to the user's menu state, so it has to be restored on the failing path
    // too, before the fault travels on.
    try {
        DispKabukaIdo(args);
    } catch (...) {
        MainState.mnKabukaido = kabukaIdo;
        throw;
    }
    MainState.mnKabukaido = kabukaIdo;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Small pieces

TReactionPoints CalcReactionPoints(const TKabukaDataBlock& bars, int32_t j) {
    const TKabukaRec& r = Bar(bars, j);
    const float high = r.High, low = r.Low, close = r.Close;
    TReactionPoints p;
    // High 110, low 100 and close 105 give X 105, B1 100, S1 110, HBOP 120 and LBOP 90. The outer
    // two lie one full bar range beyond B1 and S1.
    p.X = (high + low + close) / 3.0f;
    p.B1 = 2 * p.X - high;
    p.S1 = 2 * p.X - low;
    p.HBOP = 2 * p.X - 2 * low + high;
    p.LBOP = 2 * p.X - 2 * high + low;
    return p;
}

// The first character picks the colour, so the "T" of a breakout falls to the default grey. Half
// the text width is taken off to centre the text on the bar.
void DrawPhaseLetter(int32_t bar, int32_t y, const std::string& text) {
    if (text.empty()) return;
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Font.Size = 8;
    c.Brush.Color = GetSettingColor(ciBkChart);
    c.Brush.Style = bsSolid;
    switch (text[0]) {
        case 'B': c.Font.Color = GetSettingColor(ciAshiUp); break;
        case 'O': c.Font.Color = clMaroon; break;
        case 'S': c.Font.Color = GetSettingColor(ciAshiDn); break;
        default: c.Font.Color = clGray; break;
    }
    c.TextOut(BarToChartX(bar, false) - c.TextWidth(text) / 2, y, text);
}

// The rows line up with what DrawReactionTrend writes: the phase letters beside the middle label
// and the "T" beside the lowest. The font colour and brush are whatever the last drawing left, so
// DrawPhaseLetter runs first.
void DrawReactionRowLabels(int32_t bar) {
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Font.Size = 6;
    const std::string pattern = "パターン→";
    const int32_t barX = BarToChartX(bar, false);
    // All three labels start at the same x, one pattern width left of the bar; near the left edge
    // a fixed position is used instead.
    const int32_t x = (barX < 23 ? 15 : barX - 8) - c.TextWidth(pattern);
    const int32_t h = c.TextHeight(pattern);
    c.TextOut(x, PricePaneBottom - h - 4, "サイン　→");
    c.TextOut(x, PricePaneBottom + 1, pattern);
    c.TextOut(x, PricePaneBottom + h + 4, "モード　→");
}

// Draws a small block for one bar, and only in a normal run with a fitting pane mode. The fill
// colour depends on kind, while penColor only sets the pen.
void DrawThermoModeBar(TCanvas& c, int32_t kind, int32_t bar, TColor penColor) {
    const TMainState& m = MainState;
    const int32_t start = Settings.RangeStartDno;
    if (bar < start + 3 || m.MacroRunStatus != 0 || (Settings.SisuPaneMode != 0 && Settings.SisuPaneMode != 2)) return;
    const int32_t x = m.ChartRect.Left + CandleDotWidth() * (bar - start + 1);
    if (x <= 50) return;
    const int32_t y = PricePaneBottom - 10 + RoundHalfAway(static_cast<long double>(m.ScaleY) * ScaleStepPixels);
    // Integer halves on both sides plus one pixel: a candle of 9 dots gives h = 4 and a block from
    // x - 5 to x + 4.
    const int32_t h = Settings.AshiDot / 2;
    SolidPen(c, penColor);
    c.Brush.Color = kind == 5 ? clRed : clTeal;
    c.Brush.Style = bsSolid;
    c.FillRect(TRect{x - h - 1, y - 28, x + h, y - 23});
}

// ---------------------------------------------------------------------------------------
// 1. Swing index

void DrawSwingIndex(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars) {
    endDno = LastBar(endDno);
    if (canvas == nullptr || endDno < 50) return;
    TSeriesPtr asi = NewSeries();
    TSisuSeries& a = *asi;
    double largest = 0;
    // Bar i reads bar i - 1, hence the lower bound of 2. The running sum starts from the cleared
    // entry before the first bar.
    for (int32_t i = std::max(startDno + 10, 2); i <= endDno; ++i) {
        const TKabukaRec &r = bars.Rec[i], &p = bars.Rec[i - 1];
        const double o = r.Open, h = r.High, l = r.Low, c = r.Close, o1 = p.Open, c1 = p.Close;
        const double n = (c - c1) + 0.5 * (c - o) + 0.25 * (c1 - o1);
        const double k = MaxFloat3(0.0f, static_cast<float>(std::fabs(l - c1)), static_cast<float>(std::fabs(h - c1)));
        const double da = std::fabs(h - c1), db = std::fabs(l - c1), dc = std::fabs(h - l);
        // The divisor depends on which distance is the largest: high to previous close, low to
        // previous close, or high to low.
        double range;
        if (da > db && da > dc)
            range = da - 0.5 * (l - c1) + 0.25 * (c1 - o1);
        else if (db > da && db > dc)
            range = db - 0.5 * (h - c1) + 0.25 * (c1 - o1);
        else
            range = dc + 0.25 * (c1 - o1);
        // Open 100, high 110, low 98, close 108 after open 99 and close 100: n = 8 + 4 + 0.25 =
        // 12.25, the high-low distance 12 is largest, range = 12.25 and k = 10, so si = 50 * 10 /
        // 6.48, about 77.2. A zero range adds nothing and the sum stays level.
        const double si = range != 0 ? n / range * 50.0 * CheckedFloatDiv(k, 0.06 * c) : 0.0;
        a.Value[i] = static_cast<float>(a.Value[i - 1] + si);
        largest = std::max(largest, std::fabs(static_cast<double>(a.Value[i])));
    }
    const double base = bars.Rec[endDno - 50].Close;
    // Fits the index onto the price axis: its largest swing takes half the price change of the
    // last 50 bars, around the close 50 bars back. A change of 200 with a largest value of 400
    // gives f = 0.25, so the extreme is drawn 100 from base.
    const double f = largest != 0 && endDno > 50 ? std::fabs((bars.Rec[endDno].Close - base) / largest) / 2 : 1.0;
    TCanvas& c = *canvas;
    SolidPen(c, GetSettingColor(ciAshiDn));
    for (int32_t j = std::max(startDno + 11, 1); j <= endDno; ++j) {
        if (!(bars.Rec[j].Open > 0)) continue;
        Segment(c, BarToChartX(j - 1, false), PriceToY(static_cast<float>(a.Value[j - 1] * f + base)),
                BarToChartX(j, false), PriceToY(static_cast<float>(a.Value[j] * f + base)));
    }
    c.Brush.Color = GetSettingColor(ciBkChart);
}

// ---------------------------------------------------------------------------------------
// 2. Bollinger sign

void DrawBollingerSign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w) {
    endDno = LastBar(endDno);
    if (canvas != nullptr) canvas->Pen.Mode = pmCopy;
    const int32_t first = startDno + 60;
    for (int32_t i = std::max(first, 1); i <= endDno; ++i) {
        const int32_t x = MainState.ChartRect.Left + (i - startDno + 1) * w;
        // The upper band builds on the average of the highs and the lower one on that of the lows,
        // both widened by the deviation of the closes. Averages of 1010 and 990 with a deviation
        // of 15 give bands at 1040 and 960, and a close of 1045 gets a "B".
        const double deviation = 2 * StdDevClose(bars, i, 60);
        const double up = EmaOfField(bars, bfHigh, i, 60) + deviation;
        const double down = EmaOfField(bars, bfLow, i, 60) - deviation;
        if (i > 2 && i > Settings.RangeStartDno + 5 && i <= Settings.RangeEndDno) {
            const double close = bars.Rec[i].Close;
            if (close > up)
                DrawTenkanMark(1, canvas, x, 30, "B");
            else if (close < down)
                DrawTenkanMark(2, canvas, x, 30, "S");
        }
    }
    DrawSimProfitCurve(false, first, endDno, MainState.GraphBox.Canvas());
}

// ---------------------------------------------------------------------------------------
// 3. Reaction trend

// Works on the last 100 bars and the scan before them, wherever the drawn range starts.
void DrawReactionTrend(int32_t, int32_t endDno, TCanvas*, const TKabukaDataBlock& bars) {
    endDno = LastBar(endDno);
    if (endDno < 51) return;
    // With an end bar of 300 the scan covers bars 179..200, and the phases run from the bar after
    // the anchor up to 300.
    const int32_t last = endDno - 100;
    const int32_t first = std::max(last - 21, 21);
    double lowest = NoLow, highest = 0;
    int32_t anchor = 0;
    for (int32_t i = first; i <= last; ++i) {
        const TKabukaRec& r = bars.Rec[i];
        // The anchor is the last bar that set a new low or a new high. A bar that sets a new low
        // is not tested for a high, so the first bar of the scan counts as a low only.
        if (r.Low < lowest) {
            lowest = r.Low;
            anchor = i;
        } else if (r.High > highest) {
            highest = r.High;
            anchor = i;
        }
    }
    // "B" needs a first bar with a low above the lowest low and a high above the highest one
    // recorded after it, which means that prices fell during the scan.
    char phase = bars.Rec[first].Low > lowest && bars.Rec[first].High > highest ? 'B' : 'S';
    DrawPhaseLetter(anchor, PricePaneBottom + 2, std::string(1, phase));
    DrawReactionRowLabels(anchor);
    const bool letters = Settings.AshiDot >= 8;
    for (int32_t i = anchor + 1; i <= endDno; ++i) {
        // The levels come from the bar before, so they are known before bar i trades.
        const TReactionPoints p = CalcReactionPoints(bars, i - 1);
        // The phase moves on with every bar in the circle B, O, S and before the tests below:
        // after a "B" anchor the first bar tested is an "O".
        phase = phase == 'B' ? 'O' : phase == 'O' ? 'S' : 'B';
        if (letters) DrawPhaseLetter(i, PricePaneBottom + 2, std::string(1, phase));
        const TKabukaRec& r = bars.Rec[i];
        // One chain, so a bar books at most one trade, and the outer levels are tested before B1
        // and S1. The price is the level itself: with B1 at 100 and HBOP at 120, a "B" bar with
        // low 99 and high 115 books a buy at 100.
        if (phase != 'B' && r.Low <= p.LBOP) {
            if (letters) DrawPhaseLetter(i, PricePaneBottom + 15, "T");
            Book(i, p.LBOP, SimBuyDoten, "B");
        } else if (phase != 'S' && r.High >= p.HBOP) {
            DrawPhaseLetter(i, PricePaneBottom + 15, "T");
            Book(i, p.HBOP, SimSellDoten, "S");
        } else if (phase == 'B' && r.Low <= p.B1) {
            Book(i, p.B1, SimBuyDoten, "B");
        } else if (phase == 'S' && r.High >= p.S1) {
            Book(i, p.S1, SimSellDoten, "S");
        }
    }
    FinishTrades(last, endDno);
}

// ---------------------------------------------------------------------------------------
// 4. Directional movement

void DrawDirectionalMovement(int32_t startDno, int32_t endDno, TCanvas*, const TKabukaDataBlock& bars, bool trade,
                             int32_t adxrLevel, TSisuSeries& adx) {
    endDno = LastBar(endDno);
    // Each bar is compared with the one before it, so bar 2 is the earliest.
    const int32_t first = std::max(startDno, 2);
    TSeriesPtr plusDm = NewSeries(), minusDm = NewSeries(), trueRange = NewSeries();
    TSeriesPtr plusDi = NewSeries(), minusDi = NewSeries(), dx = NewSeries();
    adx.Clear();
    // Reads s from i - 13, so callers have to be at least 13 bars in; the two guards in the loop
    // see to that.
    const auto sum14 = [](const TSisuSeries& s, int32_t i) {
        double sum = 0;
        for (int32_t k = i - 13; k <= i; ++k) sum += s.Value[k];
        return sum;
    };
    bool blocked = false;
    for (int32_t i = first; i <= endDno; ++i) {
        const TKabukaRec &r = bars.Rec[i], &p = bars.Rec[i - 1];
        const double u = static_cast<double>(r.High) - p.High, d = static_cast<double>(r.Low) - p.Low;
        // d is the change of the low, negative when it falls. A bar that reaches further on both
        // sides counts only for the larger move: u = 5 and d = -3 give 5 to the plus side and
        // nothing to the minus side, and equal moves give nothing to either.
        if ((u > 0 && d > 0) || (u > 0 && d < 0 && std::fabs(u) > std::fabs(d))) plusDm->Value[i] = static_cast<float>(u);
        if ((u < 0 && d < 0) || (u > 0 && d < 0 && std::fabs(u) < std::fabs(d)))
            minusDm->Value[i] = static_cast<float>(std::fabs(d));
        trueRange->Value[i] = static_cast<float>(TrueRangeAt(bars, i, 0));
        if (i > first + 14 && trueRange->Value[i] != 0) {
            const double sp = sum14(*plusDm, i), sm = sum14(*minusDm, i), st = sum14(*trueRange, i);
            plusDi->Value[i] = static_cast<float>(CheckedFloatDiv(sp, st) * 100);
            minusDi->Value[i] = static_cast<float>(CheckedFloatDiv(sm, st) * 100);
            // Fourteen bars without a directional move have no index rather than a fault.
            dx->Value[i] = sp + sm != 0 ? static_cast<float>(std::fabs(sp - sm) / (sp + sm) * 100) : 0.0f;
        }
        // With first = 2 the direction values start at bar 17 and this average at bar 31, whose
        // window 18..31 then holds computed values only.
        if (i > first + 28) adx.Value[i] = static_cast<float>(sum14(*dx, i) / 14);
        if (!trade || i <= 14) continue;
        // A trade booked without the strength test makes the next bar sit out, whatever it shows.
        if (blocked) {
            blocked = false;
            continue;
        }
        // Mean of the average now and 14 bars ago: 30 and 22 give 26, which passes a level of 25.
        const double adxr = (static_cast<double>(adx.Value[i - 14]) + adx.Value[i]) / 2;
        const TSisuSeries &pdi = *plusDi, &mdi = *minusDi;
        if (!HasRealNextBar(i)) continue;
        const TKabukaRec& next = bars.Rec[i + 1];
        if (pdi.Value[i - 1] <= mdi.Value[i - 1] && pdi.Value[i] > mdi.Value[i]) {
            // When the next bar trades below the low of the crossing bar, the buy is booked
            // without regard to adxr; otherwise the crossing counts only with enough strength. The
            // sell side tests the highs in the same way.
            if (SimTally.LastAction != SimBuy && r.Low > next.Low) {
                Book(i, next.Open, SimBuyDoten, "B");
                blocked = true;
            } else if (adxr >= adxrLevel) {
                Book(i, next.Open, SimBuyDoten, "B");
            }
        } else if (pdi.Value[i - 1] >= mdi.Value[i - 1] && pdi.Value[i] < mdi.Value[i]) {
            if (SimTally.LastAction != SimSell && r.High < next.High) {
                Book(i, next.Open, SimSellDoten, "S");
                blocked = true;
            } else if (adxr >= adxrLevel) {
                Book(i, next.Open, SimSellDoten, "S");
            }
        }
    }
    // Runs even without trading; only the curve depends on trade.
    CalcSimTradeResults();
    if (trade) DrawSimProfitCurve(false, first, endDno, MainState.GraphBox.Canvas());
}

// ---------------------------------------------------------------------------------------
// 5. Volatility

void DrawVolatilitySign(int32_t startDno, int32_t endDno, TCanvas*, const TKabukaDataBlock& bars, TSisuSeries& atr) {
    // Unusable parameters are replaced in Settings itself, so the defaults remain in force after
    // the call. The negated comparison for the second one catches NaN too.
    if (Settings.ChartVolaSignPara1 < 1) Settings.ChartVolaSignPara1 = 7;
    if (!(Settings.ChartVolaSignPara2 > 0)) Settings.ChartVolaSignPara2 = 3.0f;
    const int32_t n = Settings.ChartVolaSignPara1;
    const double constant = Settings.ChartVolaSignPara2;
    endDno = LastBar(endDno);
    // Starting no earlier than bar n lets the n-bar windows end at bar n or later without reaching
    // bar 0.
    const int32_t first = std::max(startDno, n);
    atr.Clear();
    for (int32_t i = first; i <= endDno; ++i) {
        atr.Value[i] = static_cast<float>(AvgTrueRange(bars, i, n));
        const double arc = atr.Value[i] * constant;
        const double low = bars.Rec[i].Low, high = bars.Rec[i].High;
        // With a highest close of 1000, an average range of 10 and a constant of 3, a low under
        // 970 sells. The sell is tested first, so a bar that meets both conditions does not buy.
        // Without a positive close LowestOfField returns a huge value, which rules out the buy.
        if (HighestOfField(bars, bfClose, i, n) - arc > low)
            BookAtNextOpen(bars, i, SimSellDoten, "S");
        else if (LowestOfField(bars, bfClose, i, n) + arc < high)
            BookAtNextOpen(bars, i, SimBuyDoten, "B");
    }
    FinishTrades(first, endDno);
}

// ---------------------------------------------------------------------------------------
// 6. TF breakout

void DrawTFBreakout(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars) {
    if (canvas == nullptr) return;
    TCanvas& c = *canvas;
    endDno = LastBar(endDno);
    double low = NoLow, low0 = 0, high = 0, high0 = 0;
    int32_t lowBar = 0, highBar = 0;
    const auto mark = [&](uint8_t color, int32_t bar, double price) {
        SolidPen(c, GetSettingColor(color));
        const int32_t x = BarToChartX(bar, false), y = PriceToY(static_cast<float>(price));
        Segment(c, x - 30, y, x + 30, y);
    };
    for (int32_t i = std::max(startDno, 0); i <= endDno; ++i) {
        const TKabukaRec& r = bars.Rec[i];
        if (!(r.Open > 0)) continue;
        // The first eleven bars only set the starting low and high. low0 and high0 are still 0
        // then, so a low can be marked only after a later bar has gone below this range.
        if (i <= startDno + 10) {
            if (r.Low < low)
                low = r.Low;
            else if (r.High > high)
                high = r.High;
        } else if (r.Low < low) {
            low0 = low;
            low = r.Low;
            lowBar = i;
        } else if (r.High > high) {
            high0 = high;
            high = r.High;
            highBar = i;
        } else if (low0 > low && low < r.High) {
            mark(ciAshiUp, lowBar, low);
            // The search for a high restarts from this bar. The old high is not below the new one
            // here, so the high cannot be marked until a later bar exceeds it.
            high0 = high;
            high = r.High;
            highBar = i;
            // Zero switches the low search off, as no price falls below it, until a marked high
            // starts it again.
            low = low0 = 0;
        } else if (high0 < high && high > r.Low) {
            mark(ciAshiDn, highBar, high);
            low0 = low;
            low = r.Low;
            lowBar = i;
            high = high0 = 0;
        }
    }
}

// ---------------------------------------------------------------------------------------
// 7. TrendSMA

void DrawTrendSMA(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w) {
    endDno = LastBar(endDno);
    // The crossing test looks back three bars, so bar 3 is the earliest.
    const int32_t first = std::max(startDno, 3);
    if (SumSisuSeries == nullptr) return;
    TSeriesPtr trend = NewSeries(), slow = NewSeries(), fast = NewSeries();
    ComputeCloseAverages(first, endDno, {Settings.ChartTrendSmaPara1, 65, 7}, {trend.get(), slow.get(), fast.get()});
    const TSisuSeries &a = *trend, &b = *slow, &f = *fast;
    TSisuSeries& v = *SumSisuSeries;
    v.Clear();
    float largest = 0;
    const auto closesAbove = [&](int32_t i) {
        return bars.Rec[i - 2].Close > a.Value[i - 2] && bars.Rec[i - 1].Close > a.Value[i - 1] && bars.Rec[i].Close > a.Value[i];
    };
    const auto closesBelow = [&](int32_t i) {
        return bars.Rec[i - 2].Close < a.Value[i - 2] && bars.Rec[i - 1].Close < a.Value[i - 1] && bars.Rec[i].Close < a.Value[i];
    };
    for (int32_t i = first; i <= endDno; ++i) {
        // A zero slow average cannot be divided by. Skipping here also holds back the trades of
        // that bar.
        if (b.Value[i] == 0) continue;
        // Gap between the 65-bar and 7-bar averages in percent of the slow one, less 5: 1000 and
        // 920 give 8 - 5 = 3.
        v.Value[i] = std::fabs(b.Value[i] - f.Value[i]) / b.Value[i] * 100.0f - 5.0f;
        largest = std::max(largest, v.Value[i]);
        const float before = bars.Rec[i - 3].Close, averageBefore = a.Value[i - 3];
        // Three closes in a row above the average after one below it make a buy, so the signal
        // comes two bars after the crossing. LastAction prevents a second trade in the same
        // direction.
        if (SimTally.LastAction != SimBuy && before < averageBefore && closesAbove(i))
            BookAtNextOpen(bars, i, SimBuyDoten, "B");
        else if (SimTally.LastAction != SimSell && before > averageBefore && closesBelow(i))
            BookAtNextOpen(bars, i, SimSellDoten, "S");
    }
    // largest starts at 0, so no line is drawn unless the gap has exceeded 5 percent somewhere,
    // which also keeps the division below from meeting 0.
    if (largest > 0 && canvas != nullptr) {
        TOscillatorLine line;
        line.Color = clMaroon;
        // The highest value reaches half the height of the price pane.
        line.Scale = PricePaneHeight / largest / 2;
        line.LabelY = PricePaneBottom - 20;
        line.BaseY = PricePaneBottom;
        line.BarWidth = w;
        line.EndDno = endDno;
        line.StartOffset = 0;
        line.StartDno = first;
        line.Label = "RAVI";
        canvas->Pen.Mode = pmCopy;
        DrawOscillatorSign(line, *canvas, v, bars);
    }
    FinishTrades(first, endDno);
}

// ---------------------------------------------------------------------------------------
// 8. Moving-average cross with stop

void DrawCrossWithStop(int32_t startDno, int32_t endDno, TCanvas*, const TKabukaDataBlock& bars) {
    const int32_t p1 = Settings.CrossIdoHeikin[1];
    if ((p1 > startDno && Settings.CrossIdoHeikin[2] > startDno) || startDno <= 2) return;
    endDno = LastBar(endDno);
    TSeriesPtr fast = NewSeries(), slow = NewSeries(), unused = NewSeries();
    // The flag is forced on just for the computation and put back on both ways out, as
    // ComputeCloseAverages does with its own switch.
    const bool crossFlag = Settings.DispCrossIdoHeikinFlag;
    Settings.DispCrossIdoHeikinFlag = true;
    try {
        ComputeCloseAverages(startDno, endDno, {p1, Settings.CrossIdoHeikin[2], 0}, {fast.get(), slow.get(), unused.get()});
    } catch (...) {
        Settings.DispCrossIdoHeikinFlag = crossFlag;
        throw;
    }
    Settings.DispCrossIdoHeikinFlag = crossFlag;
    // The computation puts the default periods in place of unset ones.
    const int32_t p2 = Settings.CrossIdoHeikin[2];
    const TSisuSeries &f = *fast, &s = *slow;
    // The first 50 bars are passed over when the range is long enough: a range of 100..300 starts
    // at 150, one of 100..140 starts at 100.
    const int32_t first = std::max(endDno - 50 > startDno ? startDno + 50 : startDno, 1);
    // Starting at p2 + 1 keeps the bar looked back to at 2 or later.
    for (int32_t i = std::max(first, p2 + 1); i <= endDno; ++i) {
        const float close = bars.Rec[i].Close, back = Bar(bars, i - p2 + 1).Close;
        // A crossing already implies that the fast average is above, so the condition holds on
        // every bar of that state, not just the crossing one. The close must also beat the close
        // p2 - 1 bars back.
        if ((CrossUp(f, s, i) || f.Value[i] > s.Value[i]) && close > back) BookAtNextOpen(bars, i, SimBuy, "B");
        if ((CrossUp(s, f, i) || s.Value[i] > f.Value[i]) && close < back) BookAtNextOpen(bars, i, SimSell, "S");
    }
    FinishTrades(first, endDno);
}

// ---------------------------------------------------------------------------------------
// 9. King Keltner

void DrawKingKeltner(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w) {
    int32_t* periods = SisuPeriodTable.KingKeltnerPeriods;
    for (int k = 0; k < 2; ++k)
        if (periods[k] <= 0) periods[k] = 40;
    const int32_t p1 = periods[0], p2 = periods[1];
    if (p1 > startDno && p2 > startDno) return;
    endDno = LastBar(endDno);
    TSeriesPtr middle = NewSeries();
    TSisuSeries& m = *middle;
    int32_t x = MainState.ChartRect.Left;
    int32_t px = 0, pm = 0, pu = 0, pd = 0;
    bool joined = false;
    // The sum reaches back p1 - 1 bars, and this bound keeps its first bar at 2 or later.
    for (int32_t i = std::max(startDno, p1 + 1); i <= endDno; ++i) {
        x += w;
        double sum = 0;
        for (int32_t j = i - p1 + 1; j <= i; ++j) {
            const TKabukaRec& r = bars.Rec[j];
            sum += (static_cast<double>(r.High) + r.Low + r.Close) / 3;
        }
        m.Value[i] = static_cast<float>(sum / p1);
        const double range = AvgTrueRange(bars, i, p2);
        // A middle of 1000 and an average range of 20 give 1020 and 980. A buy needs a rising
        // middle and a high of at least 1020, a sell a falling middle and a low of at most 980.
        const double up = m.Value[i] + range, down = m.Value[i] - range;
        const int32_t ym = PriceToY(m.Value[i]), yu = PriceToY(static_cast<float>(up)), yd = PriceToY(static_cast<float>(down));
        // The first bar has no earlier point to join, so it only stores its own.
        if (joined && canvas != nullptr) {
            TCanvas& c = *canvas;
            SolidPen(c, clRed);
            Segment(c, px, pm, x, ym);
            c.Pen.Color = clBlue;
            Segment(c, px, pu, x, yu);
            Segment(c, px, pd, x, yd);
        }
        px = x;
        pm = ym;
        pu = yu;
        pd = yd;
        joined = true;
        const TKabukaRec& r = bars.Rec[i];
        if (SimTally.LastAction != SimBuy && m.Value[i] > m.Value[i - 1] && r.High >= up)
            BookAtNextOpen(bars, i, SimBuyDoten, "B");
        else if (SimTally.LastAction != SimSell && m.Value[i] < m.Value[i - 1] && r.Low <= down)
            BookAtNextOpen(bars, i, SimSellDoten, "S");
    }
    FinishTrades(startDno, endDno);
}

// ---------------------------------------------------------------------------------------
// 10. Thermostat

void DrawThermostat(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars) {
    endDno = LastBar(endDno);
    const auto roundAway = [](double x) { return static_cast<double>(RoundHalfAway(x)); };
    for (int32_t i = std::max(startDno, 1); i <= endDno; ++i) {
        const TKabukaRec& r = bars.Rec[i];
        // The levels start from the next bar's open and are tested against its high and low, so
        // the last real bar gives no signal.
        if (!(r.Open > 0) || !HasRealNextBar(i)) continue;
        const TKabukaRec& next = bars.Rec[i + 1];
        const int32_t choppiness = ChoppinessAt(bars, i, 30);
        const double lowAverage = roundAway(AvgOfField(bars, bfLow, i, 3));
        const double highAverage = roundAway(AvgOfField(bars, bfHigh, i, 3));
        const double key = (static_cast<double>(r.High) + r.Low + r.Close) / 3;
        const double range = AvgTrueRange(bars, i, 10);
        const double open = next.Open;
        const bool strong = r.Close > key;
        // A close above the bar's mean price widens the buy distance and narrows the sell
        // distance. With an open of 1000 and a range of 20 the levels are 1015 and 990, otherwise
        // 1010 and 985.
        double buyLevel = roundAway(open + (strong ? 0.75 : 0.5) * range);
        double sellLevel = roundAway(open - (strong ? 0.5 : 0.75) * range);
        // The buy level is lifted to the average of the last three lows if it lies below it: 1010
        // with an average of 1012 becomes 1012. The sell level is held down by the average of the
        // highs.
        buyLevel = roundAway(MaxFloat3(static_cast<float>(buyLevel), static_cast<float>(lowAverage), 0.0f));
        sellLevel = roundAway(MinPositive3(static_cast<float>(sellLevel), static_cast<float>(highAverage), 2147483648.0f));
        // Only the first pair of bands, at two deviations, is used; the zero factors leave the
        // other pairs on the mean.
        const TBollingerBands bands = CalcBollingerBands(bars, i, 50, 2, 0, 0);
        const double bandUp = roundAway(bands.Up1), bandDown = roundAway(bands.Dn1);
        // Below 25 the market counts as swinging and the levels around the open apply; from 25 on
        // it counts as trending and the bands do. Until 30 bars are available ChoppinessAt returns
        // 0, so those bars take the swing side.
        if (choppiness < 25) {
            if (canvas != nullptr) DrawThermoModeBar(*canvas, 5, i, clMaroon);
            // The two tests are independent: a wide next bar can book the buy and then the sell,
            // in that order.
            if (next.High > buyLevel) {
                Book(i, static_cast<float>(buyLevel), SimBuyDoten, "B");
                SimTally.ThermoMode = 1;
            }
            if (next.Low < sellLevel) {
                Book(i, static_cast<float>(sellLevel), SimSellDoten, "S");
                SimTally.ThermoMode = 1;
            }
        } else {
            if (canvas != nullptr) DrawThermoModeBar(*canvas, 6, i, clTeal);
            const double average = roundAway(AvgOfField(bars, bfClose, i, 50));
            // ThermoMode says which side made the last entry, 1 for swing and 2 for trend. The cut
            // sets it to 0, so it is not repeated until another entry, and it is tested before the
            // entries of this bar.
            if ((SimTally.ThermoMode == 1 || SimTally.ThermoMode == 2) && next.Low < average) {
                Book(i, static_cast<float>(average), SimBuyLossCut, "L");
                SimTally.ThermoMode = 0;
            }
            if (next.High >= bandUp) {
                Book(i, static_cast<float>(bandUp), SimBuy, "B");
                SimTally.ThermoMode = 2;
            }
            if (next.Low <= bandDown) {
                Book(i, static_cast<float>(bandDown), SimSell, "S");
                SimTally.ThermoMode = 2;
            }
        }
    }
    FinishTrades(startDno, endDno);
}

// ---------------------------------------------------------------------------------------
// 11. Pattern sign

void DrawPatternSign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w) {
    const int32_t n = SisuPeriodTable.PatternPeriods[1];
    // startDno >= n keeps the window i-n+1..i from starting before bar 1.
    if (n < 1 || startDno < n || TankiSignWork == nullptr) return;
    endDno = LastBar(endDno);
    // Only read here: the series has to hold its values for these bars before the call.
    const TSisuSeries& limit = TankiSignWork->IdoSeries[2];
    if (canvas != nullptr) canvas->Pen.Mode = pmCopy;
    int32_t x = MainState.ChartRect.Left;
    for (int32_t i = startDno; i <= endDno; ++i) {
        const TKabukaRec& r = bars.Rec[i];
        if (!(r.Open > 0)) continue;
        // Done ahead of the filters below, so that bars without a mark still move x along.
        x = SystemStepX(x, i, w);
        int32_t highBar = i - n + 1, lowBar = highBar;
        for (int32_t j = highBar + 1; j <= i; ++j) {
            // Strict comparisons keep the earliest bar when several share the extreme.
            if (bars.Rec[j].High > bars.Rec[highBar].High) highBar = j;
            if (bars.Rec[j].Low < bars.Rec[lowBar].Low) lowBar = j;
        }
        // Takes the closes of the two extreme bars, not the extremes themselves, so the spread can
        // be negative and then passes any limit of 0 or more.
        const double spread = static_cast<double>(bars.Rec[highBar].Close) - bars.Rec[lowBar].Close;
        const float previous = Bar(bars, i - 1).Close;
        // The previous close widens the range when the bar opened a gap: high 1030, low 1010 and a
        // previous close of 1000 give 30, not 20.
        const double trueRange = static_cast<double>(MaxFloat3(r.High, previous, 0.0f)) -
                                 MinPositive3(r.Low, previous, 2147483648.0f);
        if (i >= endDno || !HasRealNextBar(i) || !(spread < limit.Value[i])) continue;
        const TKabukaRec& next = bars.Rec[i + 1];
        // With a true range of 30 the distance is 18.6. A next open of 1015 gets "PB" when that
        // bar trades above 1033.6 and "PS" when it trades below 996.4; both can appear on one bar.
        if (next.Open + 0.62 * trueRange < next.High) DrawTenkanMark(3, canvas, x, 0, "PB");
        if (next.Open - 0.62 * trueRange > next.Low) DrawTenkanMark(4, canvas, x, 0, "PS");
    }
}

// ---------------------------------------------------------------------------------------
// Dispatcher

void DrawDeveloperSystems(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w) {
    // Each system has its own guarded call, so faults are handled per system. They share SimTally
    // and it is not reset between them, so with several systems switched on their order matters.
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    if (m.mnSwingIndex) GuardedFaults([&] { DrawSwingIndex(startDno, endDno, canvas, bars); });
    if (m.mnBollingerSign) GuardedFaults([&] { DrawBollingerSign(startDno, endDno, canvas, bars, w); });
    if (m.mnReactionTrend) GuardedFaults([&] { DrawReactionTrend(startDno, endDno, canvas, bars); });
    if (m.mnDirectionalMovement || m.mnVolaSign) {
        TSeriesPtr adx = NewSeries(), atr = NewSeries();
        // Also runs when only the volatility sign is on; trade is then false and it books nothing.
        // The ADX and range series live only for this block.
        GuardedFaults([&] { DrawDirectionalMovement(startDno, endDno, canvas, bars, m.mnDirectionalMovement, 25, *adx); });
        if (m.mnVolaSign) GuardedFaults([&] { DrawVolatilitySign(startDno, endDno, canvas, bars, *atr); });
    }
    if (m.mnTFBreakOut) GuardedFaults([&] { DrawTFBreakout(startDno, endDno, canvas, bars); });
    if (m.mnTrendSMA) GuardedFaults([&] { DrawTrendSMA(startDno, endDno, canvas, bars, w); });
    if (s.DispCrossIdoHeikinWithStopFlag) GuardedFaults([&] { DrawCrossWithStop(startDno, endDno, canvas, bars); });
    if (s.KingKeltnerFlag) GuardedFaults([&] { DrawKingKeltner(startDno, endDno, canvas, bars, w); });
    if (s.ThermostatFlag) GuardedFaults([&] { DrawThermostat(startDno, endDno, canvas, bars); });
    if (m.mnPattern) GuardedFaults([&] { DrawPatternSign(startDno, endDno, canvas, bars, w); });
}
