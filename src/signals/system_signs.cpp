/*
 * Runs the switched-on trading systems over the chart: each derives its signals from the bars,
 * draws marks on the price pane, and some book trades through RecordSimTrade. DrawCheckedSigns is
 * the entry point; it resets the tally, then starts the systems one after another. The triple
 * momentum and the composite sign both prepare SumSisuSeries and hand it to DrawOscillatorSign, so
 * they share that series as well as its drawing and mark logic. Systems that book trades call
 * CalcSimTradeResults before the profit curve, since the result columns are filled there.
 */
#include "signals/system_signs.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/data_paths.h"
#include "data/chart_units.h"
#include "indicators/kabuka_ido.h"
#include "indicators/sisu_marks.h"
#include "platform/faults.h"
#include "signals/bar_series.h"
#include "signals/developer_systems.h"
#include "signals/hl_band.h"
#include "signals/sim_profit_curve.h"
#include "signals/sim_trades.h"
#include "state/hl_band_series.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The curve goes to GraphBox, not to the canvas that carries the marks.
void ProfitCurve(int32_t startDno, int32_t endDno) { DrawSimProfitCurve(false, startDno, endDno, MainState.GraphBox.Canvas()); }

}  // namespace

bool HasRealNextBar(int32_t i) {
    // Forecast bars sit at the end of the count: with 100 bars of which 5 are forecasts, bar 94 is
    // the last one with a real successor.
    return i >= 0 && i + 1 <= KabukaCount - MainState.YosoDays && i + 1 <= MaxBarCount;
}

int32_t SystemStepX(int32_t x, int32_t i, int32_t step) {
    const int32_t dot = Settings.AshiDot;
    if (dot == 0 || i < Settings.RangeStartDno || i < 0 || i > MaxBarCount) return x;
    // With AshiDot -5, x moves on bars 5, 10, 15 and so on, so the bars between share one x. The
    // 64-bit cast keeps the negation from overflowing.
    if (dot < 0 && i % (-static_cast<int64_t>(dot)) != 0) return x;
    if (step >= 0) return x + step;
    const uint8_t d = AshiDotTable != nullptr ? AshiDotTable->Dot[i] : 0;
    // A missing table counts as width 0, which leaves x where it is.
    return x + RoundHalfAway(static_cast<long double>(d) * MainState.ScaleX);
}

// ---------------------------------------------------------------------------------------
// Moving-average cross

void DrawIdoCrossSign(int32_t startDno, int32_t endDno, const TKabukaDataBlock& bars) {
    const int32_t start = std::max(startDno, 3);
    endDno = std::min(endDno, MaxBarCount);
    // Periods below 1 are replaced in Settings itself, so the defaults 13 and 39 stay in force
    // after this call.
    if (Settings.CrossIdoHeikin[1] < 1) Settings.CrossIdoHeikin[1] = 13;
    if (Settings.CrossIdoHeikin[2] < 1) Settings.CrossIdoHeikin[2] = 39;
    const int32_t p1 = Settings.CrossIdoHeikin[1], p2 = Settings.CrossIdoHeikin[2];
    if (endDno < start) return;
    auto fast = std::make_unique<TSisuSeries>();
    auto slow = std::make_unique<TSisuSeries>();
    fast->Clear();
    slow->Clear();
    const int32_t kind = std::max(SisuPeriodTable.IdoKind, 1);
    TKabukaIdoCalc(kind, p1, start).Run(bars.Rec, bars.Rec, start, endDno, false, false, *fast);
    TKabukaIdoCalc(kind, p2, start).Run(bars.Rec, bars.Rec, start, endDno, false, false, *slow);
    const TSisuSeries& f = *fast;
    const TSisuSeries& s = *slow;
    // Starts one bar after the averages do, because a cross needs the previous bar's values.
    for (int32_t i = start + 1; i <= endDno; ++i) {
        // Both averages must exist on both bars: a line that only begins is no cross.
        if (f.Value[i - 1] == 0 || s.Value[i - 1] == 0 || f.Value[i] == 0 || s.Value[i] == 0) continue;
        // The momentum test reads the close p1 bars back, which must be bar 1 or later. A bar with
        // an open of 0 has no price to book at.
        if (i - p1 < 1 || bars.Rec[i].Open == 0) continue;
        const float c1 = bars.Rec[i - 1].Close, cp = bars.Rec[i - p1].Close;
        // The order of the averages must flip strictly between the two bars: fast 99 to 102
        // against slow 100 to 101 is an upward cross, while equal values on either bar are none.
        // The cross counts if the previous close is also above the close p1 bars back; the sell is
        // the mirror.
        if (f.Value[i - 1] < s.Value[i - 1] && f.Value[i] > s.Value[i] && c1 > cp)
            RecordSimTrade(i, 20, bars.Rec[i].Open, SimBuyDoten, "B");
        else if (f.Value[i - 1] > s.Value[i - 1] && f.Value[i] < s.Value[i] && c1 < cp)
            RecordSimTrade(i, 20, bars.Rec[i].Open, SimSellDoten, "S");
    }
    CalcSimTradeResults();
    ProfitCurve(start, endDno);
}

// ---------------------------------------------------------------------------------------
// Oscillator line

void DrawOscillatorSign(const TOscillatorLine& line, TCanvas& c, const TSisuSeries& v, const TKabukaDataBlock& bars) {
    const int32_t width = MainState.ClientWidth > 0 ? MainState.ClientWidth : c.Width();
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Pen.Color = clRed;
    c.MoveTo(0, line.BaseY);
    c.LineTo(width, line.BaseY);
    c.Font.Size = 9;
    c.Font.Color = clBlue;
    c.TextOut(MainState.ChartBox.Width() - 300, line.LabelY, line.Label);

    // On a reversed chart the sign flips, so positive values are drawn below the base line.
    const float r = Settings.ReverseChartFlag ? -1.0f : 1.0f;
    const float alarmHigh = Settings.SisuMarkPara1[24], alarmLow = Settings.SisuMarkPara2[24];
    const float level = static_cast<float>(Settings.TripleMomentum[4]);
    const int32_t end = std::min(line.EndDno, MaxBarCount);
    // x and the loop both start StartOffset bars in, so the first point lies over its own bar.
    int32_t x = MainState.ChartRect.Left + line.BarWidth * line.StartOffset;
    int32_t px = 0, py = 0;
    for (int32_t i = std::max(line.StartDno + line.StartOffset, 1); i <= end; ++i) {
        const int32_t y = ScaleRange == 0
                              ? 0
                              : RoundHalfAway((line.BaseY - v.Value[i] * line.Scale * r) * MainState.ScaleY +
                                              MainState.ChartRect.Top);
        c.Pen.Color = line.Color;
        // py is 0 before the first point and whenever ScaleRange is 0, so no segment is drawn from
        // a point that does not exist.
        if (py > 0) {
            c.MoveTo(px, py);
            c.LineTo(x, y);
        }
        px = x;
        py = y;
        // The turn test reads three bars back, which from bar 4 on stays at bar 1 or later.
        if (i >= 4) {
            const float v0 = v.Value[i], v1 = v.Value[i - 1], v2 = v.Value[i - 2], v3 = v.Value[i - 3];
            if (Settings.DispSumSisuFlag) {
                // A buy is a turn up from a dip that is still at or below the lower alarm: with
                // alarmLow 20, the values 18, 15, 12, 14 give one on the last bar. The sell
                // mirrors this at the upper alarm.
                const bool buy = (v3 > v1 || v2 > v1) && v1 < v0 && v0 <= alarmLow;
                const bool sell = !buy && (v3 < v1 || v2 < v1) && v1 > v0 && v0 >= alarmHigh;
                if ((buy || sell) && Settings.DispSumSisuMarkFlag) {
                    DrawTenkanMark(buy ? 1 : 2, &c, x, y, buy ? "B" : "S");
                    // The mark stands on the bar of the turn but the trade is booked at the next
                    // bar's open, so a turn on the last real bar is marked without a trade.
                    if (HasRealNextBar(i))
                        RecordSimTrade(i + 1, 20, bars.Rec[i + 1].Open, buy ? SimBuyDoten : SimSellDoten, buy ? "B" : "S");
                }
            } else if (Settings.DispTripleMomentumFlag && Settings.TripleMomentumCrossMarkFlag) {
                // The level must be crossed strictly between two bars; a value exactly on it on
                // either bar gives no mark. This branch draws marks and books nothing.
                if (v1 < level && level < v0)
                    DrawTenkanMark(1, &c, x, y, "B");
                else if (v1 > level && level > v0)
                    DrawTenkanMark(2, &c, x, y, "S");
            }
        }
        x = SystemStepX(x, i, line.BarWidth);
    }
}

// ---------------------------------------------------------------------------------------
// Triple momentum and composite sign

void DrawTripleMomentum(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w) {
    static const int32_t defaults[3] = {5, 15, 25};
    for (int k = 1; k <= 3; ++k)
        if (Settings.TripleMomentum[k] < 1) Settings.TripleMomentum[k] = defaults[k - 1];
    const int32_t p1 = Settings.TripleMomentum[1], p2 = Settings.TripleMomentum[2], p3 = Settings.TripleMomentum[3];
    if (SumSisuSeries == nullptr || canvas == nullptr) return;
    TSisuSeries& v = *SumSisuSeries;
    v.Clear();
    endDno = std::min(endDno, MaxBarCount);
    double maxV = 0, minV = 2147483648.0;
    // Periods out of their usual order must not reach before bar 1.
    for (int32_t i = std::max(startDno, 1) + std::max({p1, p2, p3}); i <= endDno; ++i) {
        const float c = bars.Rec[i].Close, c1 = bars.Rec[i - p1].Close;
        if (c1 == 0) continue;
        // The sum of the three price changes as a percentage of the close p1 bars back: a close of
        // 110 against 100, 105 and 95 gives 10 + 5 + 15 = 30 on 100, so 30.
        v.Value[i] = 100.0f * ((c - c1) + (c - bars.Rec[i - p2].Close) + (c - bars.Rec[i - p3].Close)) / c1;
        maxV = std::max<double>(maxV, v.Value[i]);
        minV = std::min<double>(minV, v.Value[i]);
    }
    // Adds the magnitudes instead of taking max minus min, because the line is drawn from a fixed
    // zero base. With values from -4 to 6 the span is 10, and a pane of 400 pixels gives 20 pixels
    // per unit, which keeps the line within half the pane height of the base before screen
    // scaling.
    const double span = std::fabs(minV) + maxV;
    if (span == 0) return;
    TOscillatorLine line;
    line.Scale = static_cast<float>(PricePaneHeight / span * 0.5);
    line.Label = "ﾄﾘﾌﾟﾙ･ﾓﾒﾝﾀﾑ(" + std::to_string(p1) + "," + std::to_string(p2) + "," + std::to_string(p3) + ")";
    // The composite sign puts its label at PricePaneBottom - 20, so this one moves below it when
    // that display is on.
    line.LabelY = Settings.DispSumSisuFlag || Settings.DispTrendSmaFlag ? PricePaneBottom + 8 : PricePaneBottom - 20;
    line.BaseY = PricePaneBottom;
    line.BarWidth = w;
    line.EndDno = endDno;
    line.StartOffset = p3;
    line.StartDno = startDno;
    DrawOscillatorSign(line, *canvas, v, bars);
}

// Expects SumSisuSeries to hold the summed indicator values already and rescales them in place, so
// running it twice on the same sums would divide them twice.
void DrawSumSisuSign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w) {
    if (Settings.SisuPaneMode == 1 || SumSisuSeries == nullptr || canvas == nullptr) return;
    const int32_t d = Settings.AshiKind != 0 ? Settings.SimShuashiMaxDispSumSisu : Settings.SimMaxDispSumSisu;
    if (d == 0) return;
    TSisuSeries& v = *SumSisuSeries;
    const int32_t start = std::max(startDno, 0);
    endDno = std::min(endDno, MaxBarCount);
    float maxV = 0;
    for (int32_t i = start; i <= endDno; ++i) {
        v.Value[i] /= static_cast<float>(d);
        maxV = std::max(maxV, v.Value[i]);
    }
    const int32_t n = SisuPeriodTable.SumSisuHeikatu;
    if (n >= 1) {
        // The averages overwrite v, so they must be taken from an untouched copy; otherwise later
        // bars would average values that are already smoothed.
        auto raw = std::make_unique<TSisuSeries>(v);
        maxV = 0;
        for (int32_t i = start; i <= endDno; ++i) {
            float value = 0;
            // Bars without a full window become 0. With start 1 and n 3, bar 4 is the first
            // averaged one, over bars 2 to 4.
            if (i >= start + n && i - n + 1 >= 0) {
                double sum = 0;
                for (int32_t k = i - n + 1; k <= i; ++k) sum += raw->Value[k];
                value = static_cast<float>(sum / n);
            }
            v.Value[i] = value;
            maxV = std::max(maxV, value);
        }
    }
    // Without a positive value there is nothing to scale to, and the division below would be by 0.
    if (maxV == 0) return;
    TOscillatorLine line;
    // Places the highest value at two thirds of ScaleStepPixels above the base line.
    line.Scale = ScaleStepPixels * 2 / maxV / 3;
    line.Label = "総合指数ｻｲﾝ";
    line.LabelY = PricePaneBottom - 20;
    line.BaseY = PricePaneBottom;
    line.BarWidth = w;
    line.EndDno = endDno;
    line.StartOffset = 30;
    line.StartDno = startDno;
    DrawOscillatorSign(line, *canvas, v, bars);
    // DrawOscillatorSign books trades under this same flag, so without it there are no new results
    // to work out.
    if (Settings.DispSumSisuMarkFlag) {
        CalcSimTradeResults();
        ProfitCurve(startDno, endDno);
    }
}

// ---------------------------------------------------------------------------------------
// Unified sign

int32_t UnifySignVotes(const TKabukaDataBlock& bars, int32_t i, const std::string& switches) {
    // The longest lookback of the rules is 50 bars, so earlier bars get no votes.
    if (i <= 50 || i > MaxBarCount) return 0;
    // A switch text shorter than the rule number counts as off.
    auto on = [&](size_t k) { return k < switches.size() && switches[k] == '1'; };
    const TKabukaRec* b = bars.Rec;
    const TKabukaRec &r0 = b[i], &r1 = b[i - 1], &r2 = b[i - 2];
    int32_t votes = 0;
    // Each rule adds one vote at most, and up wins when both conditions hold, as for a close that
    // is both the lowest and the highest of a flat stretch.
    auto vote = [&](bool up, bool down) { votes += up ? 1 : down ? -1 : 0; };
    if (on(0)) {
        // This rule votes against the short move: a 2-bar average below the 5-bar one is a vote
        // up. The next rule does the same at the 50-bar extremes.
        const double a2 = AvgOfField(bars, bfClose, i, 2), a5 = AvgOfField(bars, bfClose, i, 5);
        vote(a2 < a5, a2 > a5);
    }
    if (on(1)) {
        const double lo = LowestOfField(bars, bfClose, i, 50), hi = HighestOfField(bars, bfClose, i, 50);
        vote(r0.Close <= lo, r0.Close >= hi);
    }
    if (on(2)) {
        const double range = RangeAt(bars, i, 0), before = RangeAt(bars, i, 10);
        if (range != 0) vote(range < before && r0.Close > r0.Open, range > before && r0.Close < r0.Open);
    }
    if (on(3)) {
        // The middle of the 15-bar channel: a highest high of 120 and a lowest low of 100 put it
        // at 110, and a close exactly there abstains.
        const double mid = (HighestOfField(bars, bfHigh, i, 15) + LowestOfField(bars, bfLow, i, 15)) / 2;
        if (mid > 0) vote(r0.Close > mid, r0.Close < mid);
    }
    if (on(4)) vote(r1.Close > r1.Open && r0.Close > r0.Open, r1.Close < r1.Open && r0.Close < r0.Open);
    if (on(5)) {
        // A cup: the middle bar of three closes lowest and holds the lowest low; a cap is the
        // mirror on the highs.
        vote(r1.Close < r2.Close && r0.Close > r1.Close && r1.Low < r2.Low && r1.Low < r0.Low,
             r1.Close > r2.Close && r0.Close < r1.Close && r1.High > r2.High && r1.High > r0.High);
    }
    if (on(6)) {
        const double range = RangeAt(bars, i, 3);
        if (range != 0) {
            const double lowSpread = HighestOfField(bars, bfLow, i, 3) - LowestOfField(bars, bfLow, i, 3);
            const double highSpread = HighestOfField(bars, bfHigh, i, 3) - LowestOfField(bars, bfHigh, i, 3);
            vote(lowSpread < 0.2 * range, highSpread > 0.2 * range);
        }
    }
    if (on(7)) {
        const double avg = AvgOfField(bars, bfClose, i, 40);
        vote(r0.Close > avg, r0.Close < avg);
    }
    return votes;
}

// Turns the sign of the vote sum into a mark at a fixed height; a tie gives none. It books no
// trades.
void DrawUnifySign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w) {
    if (canvas == nullptr) return;
    const std::string switches(Settings.UnifySign.View());
    endDno = std::min(endDno, MaxBarCount);
    // Starts 50 bars in to match the loop, which skips the bars that UnifySignVotes cannot judge.
    int32_t x = MainState.ChartRect.Left + 50 * w;
    for (int32_t i = std::max(startDno, 1) + 50; i <= endDno; ++i) {
        const int32_t votes = UnifySignVotes(bars, i, switches);
        if (i > 2 && i > Settings.RangeStartDno + 5 && i <= Settings.RangeEndDno) {
            if (votes > 0)
                DrawTenkanMark(1, canvas, x, 30, "B");
            else if (votes < 0)
                DrawTenkanMark(2, canvas, x, 30, "S");
        }
        // x must advance for bars without a mark too, or later marks would drift to the left of
        // their bars.
        x = SystemStepX(x, i, w);
    }
    ProfitCurve(startDno + 50, endDno);
}

// ---------------------------------------------------------------------------------------
// Dispatcher

void DrawCheckedSigns(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t) {
    // Comes before the display test, so the tally is cleared even when no system runs.
    ResetSimTally();
    if (Settings.DispMode != 8) return;
    const int32_t w = RoundHalfAway(static_cast<long double>(CandleDotWidth()) * MainState.ScaleX);
    const TMainState& m = MainState;
    // Each system has a guard of its own, so a fault in one does not keep the next from running.
    if (Settings.DispCrossIdoHeikinFlag) GuardedFaults([&] { DrawIdoCrossSign(startDno, endDno, bars); });
    if (m.mnHLBand1)
        GuardedFaults([&] {
            // The HL band takes its range from the displayed bars in MainState, not from startDno
            // and endDno.
            DrawSignalMarks(m.DispStartDno, m.DispEndDno, HLBandHigh, HLBandLow, SisuPeriodTable.HlBandPeriods[0],
                            m.MacroRunStatus, canvas, bars);
        });
    if (m.mnUnifySign) GuardedFaults([&] { DrawUnifySign(startDno, endDno, canvas, bars, w); });
    if (m.mnTripleMomentum) GuardedFaults([&] { DrawTripleMomentum(startDno, endDno, canvas, bars, w); });
    if (m.mnSumSisu) GuardedFaults([&] { DrawSumSisuSign(startDno, endDno, canvas, bars, w); });
    if (IsDeveloperRun()) DrawDeveloperSystems(startDno, endDno, canvas, bars, w);
}
