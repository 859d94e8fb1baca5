/*
 * Computes a high/low channel over a sliding window of bars, draws it as three joined lines and
 * books reversing trades from its moves. The series are filled first, since both drawing and trade
 * decisions read them back bar by bar. The channel entry point reuses that fill with drawing
 * switched off, once per side, then draws the two results as one band. Both drawing loops share
 * the same pen, start position and column stepping.
 */
#include "signals/hl_band.h"

#include "data/chart_geometry.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "data/chart_units.h"
#include "platform/faults.h"
#include "signals/turns.h"
#include "signals/sim_profit_curve.h"
#include "signals/sim_trades.h"
#include "signals/system_signs.h"
#include "state/main_state.h"

#include <algorithm>
#include <memory>

namespace {

// The series are filled with real values if the band itself or one of the tested sign switches is
// on, since signs can read them without the band being shown.
bool BandWanted() {
    const TSettingsRec& s = Settings;
    if (s.HLBandFlag) return true;
    for (int k = 1; k <= 5; ++k)
        if (MainState.mnSGNUser[k]) return true;
    for (int k = 0; k <= 3; ++k)
        if (s.SignFlags[k]) return true;
    return false;
}

// Bars need more than a full period behind them: with period 3, bars 1 to 3 get 0 and bar 4 is the
// first with a band.
void FillBand(int32_t startDno, int32_t endDno, TSisuSeries& hi, TSisuSeries& lo, int32_t period,
              const TKabukaDataBlock& bars) {
    const bool wanted = BandWanted();
    for (int32_t j = std::max(startDno, 1); j <= endDno; ++j) {
        if (j <= period || bars.Rec[j].Open == 0) {
            // No band here: nothing of an earlier issue may stay behind.
            hi.Value[j] = 0;
            lo.Value[j] = 0;
            continue;
        }
        if (!wanted) {
            hi.Value[j] = 0;
            // An inverted pair, high 0 under a huge low, marks bars left uncomputed.
            lo.Value[j] = 2147483648.0f;
            continue;
        }
        float h = 0, l = 0;
        // The window includes bar j itself: period 3 at j = 5 covers bars 3, 4 and 5. Its first
        // bar seeds both extremes, so the initial zeros never count as a price.
        for (int32_t k = j - period + 1; k <= j; ++k) {
            const TKabukaRec& r = bars.Rec[k];
            if (k == j - period + 1 || r.High > h) h = r.High;
            if (k == j - period + 1 || r.Low < l) l = r.Low;
        }
        hi.Value[j] = h;
        lo.Value[j] = l;
    }
}

struct TBandColors {
    TColor Mid, Up, Down;
};

// The middle line avoids the background: white on white turns gray, white on gray turns black.
TBandColors BandColors() {
    if (Settings.DispMode == 3) return {clBlack, clBlack, clBlack};
    const TColor bk = GetSettingColor(2), c38 = GetSettingColor(38);
    TColor mid = c38;
    if (bk == clGray && c38 == clWhite) mid = clBlack;
    if (bk == c38) mid = clGray;
    return {mid, GetSettingColor(13), GetSettingColor(14)};
}

void Segment(TCanvas& c, TColor color, int x1, int y1, int x2, int y2) {
    c.Pen.Color = color;
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// The band's three lines, one bar at a time: each joins the point of the bar before.
struct TBandPen {
    TCanvas& C;
    TBandColors Colors;
    // PMid at 0 means no point has been taken yet, so the first point only sets the start. Bars
    // that are skipped leave these values alone, and the next line bridges the gap.
    int32_t Px = 0, PHi = 0, PLo = 0, PMid = 0;

    void Point(int32_t i, int32_t x, float hi, float lo) {
        const int32_t yHi = PriceToY(hi), yLo = PriceToY(lo), yMid = PriceToY((hi + lo) / 2);
        if (i > 1 && PMid > 0) {
            Segment(C, Colors.Mid, Px, PMid, x, yMid);
            Segment(C, Colors.Up, Px, PHi, x, yHi);
            Segment(C, Colors.Down, Px, PLo, x, yLo);
        }
        Px = x;
        PHi = yHi;
        PLo = yLo;
        PMid = yMid;
    }
};

// The x of the first bar of a drawing loop, whichever bar that is; the loops step on from here.
int32_t FirstBandX() {
    return MainState.ChartRect.Left + RoundHalfAway(static_cast<long double>(CandleDotWidth()) * MainState.ScaleX);
}

}  // namespace

int32_t DrawSignalMarks(int32_t startDno, int32_t endDno, TSisuSeries& hi, TSisuSeries& lo, int32_t period,
                        uint8_t noDraw, TCanvas* canvas, const TKabukaDataBlock& bars) {
    if (period <= 0) return 0;
    endDno = std::min(endDno, MaxBarCount - 1);
    int32_t result = 0;
    try {
        FillBand(startDno, endDno, hi, lo, period, bars);
        // The series are already filled here, so callers with noDraw set get their values without
        // any booking.
        if (noDraw != 0 || canvas == nullptr) return 0;
        TCanvas& c = *canvas;
        c.Pen.Style = psSolid;
        c.Pen.Width = 1;
        TBandPen pen{c, BandColors()};
        // With 300 bars of which 26 are forecast days, lastReal is 274, and bar 273 is the last
        // that can book.
        const int32_t lastReal = KabukaCount - MainState.YosoDays;
        const bool turns = Settings.SisuTenkanFlag && Settings.HLBandFlag;
        int32_t x = FirstBandX();
        // The side of the last open trade changes only with a booking of this pass.
        uint8_t open = FindOpenTrade(0);
        auto book = [&](int32_t i, uint8_t kind, const char* mark) {
            // A booking at the next open needs a real next bar.
            if (i + 1 > lastReal) return;
            RecordSimTrade(i + 1, 20, bars.Rec[i + 1].Open, kind, mark);
            result = kind == SimBuyDoten ? 1 : 2;
            // Read again at once, so the channel test below sees a turn booked on the same bar.
            open = FindOpenTrade(0);
        };
        for (int32_t i = std::max(startDno, 1); i <= endDno; ++i) {
            if (bars.Rec[i].Open != 0) {
                pen.Point(i, x, hi.Value[i], lo.Value[i]);
                if (turns) {
                    if (IsTurnUp(i, hi))
                        book(i, SimBuyDoten, "B");
                    else if (IsTurnDown(i, lo))
                        book(i, SimSellDoten, "S");
                }
                if (i > 1) {
                    // A falling lower line means a new low for the period: with a buy open, 100
                    // followed by 98 reverses to a sell. A rising upper line reverses an open sell
                    // likewise.
                    if (open == 1 && lo.Value[i - 1] > lo.Value[i])
                        book(i, SimSellDoten, "S");
                    else if (open == 2 && hi.Value[i - 1] < hi.Value[i])
                        book(i, SimBuyDoten, "B");
                }
            }
            // Steps for bars with no open too, which keeps later points in their own columns.
            x = SystemStepX(x, i, -1);
        }
        c.Brush.Color = GetSettingColor(2);
        // Results must follow the last booking and precede the curve drawn from the trades.
        CalcSimTradeResults();
        DrawSimProfitCurve(false, startDno, endDno, MainState.GraphBox.Canvas());
    } catch (const EQuelbaFault&) {
    }
    // After a caught fault this still reports the last trade booked before it.
    return result;
}

void DrawOwnSignChannel(int32_t startDno, int32_t endDno, TSisuSeries& buyOut, TSisuSeries& sellOut,
                        int32_t buyPeriod, int32_t sellPeriod, TCanvas* canvas,
                        const TKabukaDataBlock& bars) {
    // Takes the side each fill does not need; its contents are overwritten by every call and not
    // read here.
    static const std::unique_ptr<TSisuSeries> unused = std::make_unique<TSisuSeries>();
    DrawSignalMarks(startDno, endDno, buyOut, *unused, buyPeriod, 1, canvas, bars);
    DrawSignalMarks(startDno, endDno, *unused, sellOut, sellPeriod, 1, canvas, bars);
    if (canvas == nullptr || buyPeriod <= 0 || sellPeriod <= 0) return;
    try {
        // The calls above limited only their own copy of endDno.
        endDno = std::min(endDno, MaxBarCount - 1);
        canvas->Pen.Style = psSolid;
        canvas->Pen.Width = 1;
        TBandPen pen{*canvas, BandColors()};
        int32_t x = FirstBandX();
        for (int32_t i = std::max(startDno, 1); i <= endDno; ++i) {
            // Both sides must exist, so the longer period decides the start: periods 20 and 10
            // draw from bar 21.
            if (bars.Rec[i].Open != 0 && buyOut.Value[i] != 0 && sellOut.Value[i] != 0)
                pen.Point(i, x, buyOut.Value[i], sellOut.Value[i]);
            x = SystemStepX(x, i, -1);
        }
        canvas->Brush.Color = GetSettingColor(2);
    } catch (const EQuelbaFault&) {
    }
}
