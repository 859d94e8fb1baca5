/*
 * Follows the price bars one by one and decides which were turning points, drawing the marks as it
 * goes. BeginTenzokoTracking must run first in a pass: it resets the single tracker Tr, which
 * TraceTenzoko and TraceSimTenzoko then advance in rising bar order. A candidate of 0 means that
 * side is closed; at the start both sides are open, and from then on confirming one closes it and
 * opens the other. A confirmation tags the bar of the extreme, while its arrow, its dot and the
 * series value start at the confirming bar.
 */
#include "chart/tenzoko_tracking.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/sisu_periods.h"
#include "core/small_math.h"
#include "data/chart_geometry.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/tenzoko_table.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t ciZigzag = 39;
constexpr float NonDailyRatio = 30.0f;

struct TTracker {
    bool Screen = false;
    TCanvas* Canvas = nullptr;
    float F1 = 1, F2 = 1, F3 = 1, F4 = 1;
    float B = 0, T = 0;
    int32_t Bx = 0, By = 0, Tx = 0, Ty = 0, BBar = 0, TBar = 0;
    int32_t Px = 0, Py = 0;  // last turning point
    float B2 = 0, T2 = 0;
    int32_t B2Bar = 0, T2Bar = 0;
};

TTracker Tr;

bool Printing() { return Settings.DispMode == 3; }

// Both thresholds measure the move against the mean of the two prices: with r = 30 the rise is 230
// / 170 = 1.353 and the fall 170 / 230 = 0.739, each the reciprocal of the other.
void Factors(float r, float& rise, float& fall) {
    rise = static_cast<float>(CheckedFloatDiv(200.0 + r, 200.0 - r));
    fall = static_cast<float>(CheckedFloatDiv(200.0 - r, 200.0 + r));
}

TTenzokoRec& Entry(TTenzokoTable& table, int64_t i) { return table.Rec[CheckedIndex(i, 0, 12000)]; }

// Writes the whole tail up to bar 12000; a later confirmation overwrites it from its own bar on,
// so each bar keeps the extreme last confirmed by then. Bars before i are left alone.
void FillFrom(TZeroBlock<float, 12001>& series, int32_t i, float v) {
    for (int32_t k = static_cast<int32_t>(CheckedIndex(i, 0, 12000)); k <= 12000; ++k) series[static_cast<size_t>(k)] = v;
}

void TextColours(TCanvas& c, uint8_t font) {
    if (Printing()) {
        c.Brush.Color = clWhite;
        c.Font.Color = clBlack;
    } else {
        c.Brush.Color = GetSettingColor(ciChartBk);
        c.Font.Color = GetSettingColor(font);
    }
}

void Centred(TCanvas& c, int32_t x, int32_t y, const std::string& text) {
    c.TextOut(x - c.TextWidth(text) / 2, y, text);
}

int32_t RoundPen(double v) { return static_cast<int32_t>(std::nearbyint(v * MainState.ScalePen)); }

void Circle(TCanvas& c, int32_t x, int32_t y) {
    const int32_t r3 = RoundPen(3), r4 = RoundPen(4);
    c.Ellipse(x - r3, y - r3, x + r4, y + r4);
}

// Rows 40 to 60 are fixed near the top of the canvas, so the arrow shows when a turn was
// confirmed, not at what price.
void Arrow(TCanvas& c, int32_t x, bool up) {
    const int32_t tip = up ? 40 : 60, tail = up ? 60 : 40, barb = up ? 45 : 55;
    c.MoveTo(x, tail);
    c.LineTo(x, tip);
    c.LineTo(x - 4, barb);
    c.MoveTo(x, tip);
    c.LineTo(x + 4, barb);
}

void Dot(TCanvas& c, int32_t x, uint8_t colour) {
    c.Font.Size = 5;
    c.Font.Color = Printing() ? clBlack : GetSettingColor(colour);
    Centred(c, x, MainState.ChartRect.Top + 45, "●");
}

// The zigzag from the last turning point to (x, y), where both lie on the chart.
void Zigzag(TCanvas& c, int32_t x, int32_t y) {
    if (!(Tr.Px > 0 && Tr.Py > 0)) return;
    const int32_t width = MainState.ChartBox.Width();
    c.Pen.Color = GetSettingColor(ciZigzag);
    c.Pen.Width = 2;
    c.Brush.Color = GetSettingColor(ciChartBk);
    if (0 < x && y > 0 && x < width && Tr.Px < x && Tr.Px < width) {
        c.MoveTo(Tr.Px, Tr.Py);
        c.LineTo(x, y);
    }
    c.Pen.Width = 1;
    c.Pen.Mode = pmCopy;
}

// Everything drawn here uses the old bottom, so it must come before the reset at the end, and the
// zigzag must be drawn before Px and Py move to this bottom. The new top candidate starts from the
// confirming bar's own high.
void BottomConfirmed(int32_t i, int32_t x, float high, bool marks, bool data) {
    const TSettingsRec& s = Settings;
    if (marks) {
        TCanvas& c = *Tr.Canvas;
        c.Pen.Style = psSolid;
        c.Pen.Width = 1;
        c.Pen.Color = GetSettingColor(ciAshiDn);
        c.Brush.Color = GetSettingColor(ciChartBk);
        if (s.SpTenzokoFlag) {
            Circle(c, Tr.Bx, Tr.By);
            Arrow(c, x, true);
        }
    }
    if (data) {
        FillFrom(MainState.MacroRunState.EminSeries, i, Tr.B);
        if (marks) {
            TCanvas& c = *Tr.Canvas;
            c.Font.Size = 8;
            TextColours(c, ciAshiDn);
            if (Tr.Bx > 30 && Tr.By > 50 && i < s.RangeEndDno) {
                const std::string text = FloatToText1(Tr.B);
                const int32_t d = static_cast<int32_t>(std::nearbyint(1.4 * c.TextHeight(text)));
                Centred(c, Tr.Bx, s.ReverseChartFlag ? Tr.By - d : Tr.By + d, text);
            }
            if (s.DispTenzokoMarkFlag) Dot(c, x, ciAshiUp);
        }
    }
    if (Tr.Screen && Tr.Canvas != nullptr && s.ZigzagFlag) Zigzag(*Tr.Canvas, Tr.Bx, Tr.By);
    Tr.B = 0;
    Tr.T = high;
    Tr.Tx = x;
    Tr.Ty = PriceToY(high);
    Tr.TBar = i;
    Entry(TenzokoTable, Tr.BBar).Kind = TenzokoBottom;
    Tr.Px = Tr.Bx;
    Tr.Py = Tr.By;
}

// Mirror of BottomConfirmed: the price fell below the top by the fall factor, so the top side
// closes and a bottom candidate opens at this bar's low.
void TopConfirmed(int32_t i, int32_t x, float low, bool marks, bool data) {
    const TSettingsRec& s = Settings;
    if (marks) {
        TCanvas& c = *Tr.Canvas;
        c.Pen.Width = 1;
        c.Pen.Color = GetSettingColor(ciAshiUp);
        c.Brush.Color = GetSettingColor(ciChartBk);
        c.Font.Size = 7;
        c.Font.Color = GetSettingColor(ciAshiUp);
        if (s.SpTenzokoFlag) {
            Circle(c, Tr.Tx, Tr.Ty);
            Arrow(c, x, false);
        }
    }
    if (data) {
        if (marks) {
            TCanvas& c = *Tr.Canvas;
            c.Pen.Color = GetSettingColor(ciChartStr);
            c.Font.Size = 8;
            TextColours(c, ciChartStr);
            if (Tr.Tx > 30 && i < s.RangeEndDno) {
                const std::string text = FloatToText1(Tr.T);
                const int32_t d = 2 * c.TextHeight(text);
                Centred(c, Tr.Tx, s.ReverseChartFlag ? Tr.Ty + d : Tr.Ty - d, text);
            }
        }
        FillFrom(MainState.MacroRunState.EmaxSeries, i, Tr.T);
        if (marks && Tr.Tx > 30 && i < s.RangeEndDno && s.DispTenzokoMarkFlag) Dot(*Tr.Canvas, x, ciAshiDn);
    }
    if (Tr.Screen && Tr.Canvas != nullptr && s.ZigzagFlag) Zigzag(*Tr.Canvas, Tr.Tx, Tr.Ty);
    Tr.T = 0;
    Tr.B = low;
    Tr.Bx = x;
    Tr.By = PriceToY(low);
    Tr.BBar = i;
    Entry(TenzokoTable, Tr.TBar).Kind = TenzokoTop;
    Tr.Px = Tr.Tx;
    Tr.Py = Tr.Ty;
}

// The price of the last bar beside the candidate it follows.
void LastBarExtreme(int32_t i, int32_t x, float high, float low, int32_t yp) {
    const TSettingsRec& s = Settings;
    const TMainState& m = MainState;
    if (m.mnKasoTrade || s.DispMode == 4 || m.mnNikkeiJikanChart || !s.DispTenzokoDataFlag ||
        s.AshiDot < 3 || i != KabukaCount || Tr.Canvas == nullptr)
        return;
    TCanvas& c = *Tr.Canvas;
    c.Font.Size = s.FontSize - 1;
    TextColours(c, Tr.B != 0 ? ciAshiDn : ciAshiUp);
    if (!Tr.Screen || yp <= 55) return;
    if (Tr.B != 0) {
        const std::string text = FloatToText1(low);
        const int32_t d = static_cast<int32_t>(std::nearbyint(4.0 * c.TextHeight(text)));
        Centred(c, x, s.ReverseChartFlag ? yp - d : yp + d, text);
    } else if (Tr.T != 0) {
        const std::string text = FloatToText1(high);
        const int32_t d = static_cast<int32_t>(std::nearbyint(4.0 * c.TextHeight(text)));
        Centred(c, x, s.ReverseChartFlag ? yp + d : yp - d, text);
    }
}

}  // namespace

void BeginTenzokoTracking(bool screen, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t startDno,
                          int32_t w) {
    std::memset(&TenzokoTable, 0, sizeof TenzokoTable);
    // The reset comes before the guarded part: a fault in the first ratio or the bar index leaves
    // both candidates at 0, and TraceTenzoko then opens none in this pass.
    Tr = TTracker{};
    Tr.Screen = screen;
    Tr.Canvas = canvas;
    GuardedFaults([&] {
        const float r = Settings.AshiKind == 0 ? SisuPeriodTable.SpTenzokoRatio : NonDailyRatio;
        Factors(r, Tr.F1, Tr.F2);
        const TKabukaRec& b = bars.Rec[CheckedIndex(startDno, 0, MaxBarCount)];
        Tr.B = b.Low;
        Tr.T = b.High;
        Tr.BBar = Tr.TBar = startDno;
        // The rows By and Ty stay 0 until a bar replaces the starting candidates, so Zigzag draws
        // no line to or from them.
        Tr.Bx = Tr.Tx = CheckedSub(MainState.ChartRect.Left, w);
        Tr.B2 = Tr.T2 = b.Close;
        Tr.B2Bar = Tr.T2Bar = startDno;
        Factors(SisuPeriodTable.SimSpTenzokoRatio, Tr.F3, Tr.F4);
    });
}

// At ratio 10 a bottom of 1000 is confirmed once a high passes 1000 * 210 / 190 = 1105.3. If that
// high is 1106, it becomes the top candidate, and a low under 1106 * 190 / 210 = 1000.7 then
// confirms the top. Confirmation is tested before extension, and a bar takes at most one of the
// four branches.
void TraceTenzoko(int32_t i, int32_t x, int32_t yC, float close, float high, float low) {
    GuardedFaults([&] {
        const TSettingsRec& s = Settings;
        const float hi = MaxFloat3(0.0f, low, high);
        const float lo = MinPositive3(low, high, high);
        TTenzokoRec& e = Entry(TenzokoTable, i);
        e.Price = Tr.B != 0 ? lo : Tr.T != 0 ? hi : close;
        e.Kind = TenzokoOther;
        const bool marks = Tr.Screen && Tr.Canvas != nullptr && !MainState.mnNikkeiJikanChart;
        // This switch governs the Emin and Emax series as well as the labels: on daily bars with
        // AshiDot below 3 neither is written.
        const bool data = s.DispTenzokoDataFlag && (s.AshiKind != 0 || s.AshiDot >= 3);
        const int32_t yp = PriceToY(e.Price);
        // Runs before the tests below, so the last bar's label goes by the candidate that was open
        // before this bar could confirm or move it.
        LastBarExtreme(i, x, hi, lo, yp);
        // Display mode 4 skips both confirmations but still lets the candidates move.
        if (s.DispMode != 4 && Tr.B != 0 && Tr.B * Tr.F1 < hi) {
            BottomConfirmed(i, x, hi, marks, data);
        } else if (s.DispMode != 4 && Tr.T != 0 && Tr.T * Tr.F2 > lo) {
            TopConfirmed(i, x, lo, marks, data);
        } else if (Tr.T != 0 && hi > Tr.T) {
            // Before the first confirmation both sides are open, and a bar with both a new high
            // and a new low moves only the top.
            Tr.T = hi;
            Tr.Tx = x;
            Tr.Ty = PriceToY(hi);
            Tr.TBar = i;
        } else if (Tr.B != 0 && lo < Tr.B) {
            Tr.B = lo;
            Tr.Bx = x;
            Tr.By = PriceToY(lo);
            Tr.BBar = i;
        }
        // The running end: from the last turning point (this bar's, when it confirmed one).
        if (Tr.Screen && Tr.Canvas != nullptr && s.ZigzagFlag && i == s.RangeEndDno) Zigzag(*Tr.Canvas, x, yC);
    });
}

// Takes the same steps as TraceTenzoko with one price per bar, the close, and with its own
// candidates and factors. Neither this nor BeginTenzokoTracking clears SimTenzokoTable, so they
// leave entries outside the traced bars as they were.
void TraceSimTenzoko(int32_t i, float close) {
    GuardedFaults([&] {
        TTenzokoRec& e = Entry(SimTenzokoTable, i);
        e.Price = close;
        e.Kind = TenzokoOther;
        if (Tr.B2 != 0 && Tr.B2 * Tr.F3 < close) {
            Tr.B2 = 0;
            Tr.T2 = close;
            Tr.T2Bar = i;
            Entry(SimTenzokoTable, Tr.B2Bar).Kind = TenzokoBottom;
        } else if (Tr.T2 != 0 && Tr.T2 * Tr.F4 > close) {
            Tr.T2 = 0;
            Tr.B2 = close;
            Tr.B2Bar = i;
            Entry(SimTenzokoTable, Tr.T2Bar).Kind = TenzokoTop;
        } else if (Tr.T2 != 0 && close > Tr.T2) {
            Tr.T2 = close;
            Tr.T2Bar = i;
        } else if (Tr.B2 != 0 && close < Tr.B2) {
            Tr.B2 = close;
            Tr.B2Bar = i;
        }
    });
}
