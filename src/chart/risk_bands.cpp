/*
 * Draws the strip below the price pane, either as volume lines with the date axis or as three
 * indicator bands stacked on each other. DrawRiskSisu sends each band through Band, which computes
 * the caller's series, normalises it in place and then draws it with the scale just returned.
 * Drawing depends on that order, because RiskToY puts 0 at the band's foot and the scale value at
 * its top. Column positions are not looked up but carried along from bar to bar, so leaving out a
 * bar's step moves everything to its right. Ranges, pane rows and bar widths come from the shared
 * Settings, MainState and chart globals.
 */
#include "chart/risk_bands.h"

#include "chart/date_axis.h"
#include "core/color_table.h"
#include "core/sisu_periods.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "indicators/macd.h"
#include "indicators/sisu_pane.h"
#include "indicators/sotai_ido.h"
#include "indicators/stochastics.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr uint8_t ciDeki = 15;
constexpr uint8_t ciSisuChoki1 = 18;
constexpr uint8_t ciRiskTanki = 47;
constexpr uint8_t ciRiskChuki = 48;
constexpr uint8_t ciRiskChoki = 49;
constexpr uint8_t ciRiskLine = 50;
constexpr int32_t DefaultRiskPeriods[3] = {10, 20, 20};

// Infinity and NaN are refused first because converting them to an integer is undefined. nearbyint
// follows the current rounding mode, by default halves to even, so 2.5 gives 2 and 3.5 gives 4.
int32_t RoundRow(double y) {
    if (!std::isfinite(y)) throw ERangeError("row");
    return CheckedNarrow(static_cast<int64_t>(std::nearbyint(y)));
}

// x moved on by one bar as the volume strip steps: from the shown range's first bar on,
// every bar with a positive width setting (or on the printer), every |AshiDot|-th bar with
// a negative one, never with 0.
int32_t StepX(int32_t x, int32_t i, int32_t w) {
    if (i < Settings.RangeStartDno) return x;
    const int32_t dot = Settings.AshiDot;
    // The width is negated in 64 bits so that the lowest int32_t value cannot overflow. With
    // AshiDot at -5, bars 5, 10 and 15 move x on and the bars between them share a column.
    if (Settings.DispMode == 3 || dot > 0 || (dot < 0 && i % -static_cast<int64_t>(dot) == 0))
        return CheckedAdd(x, w);
    return x;
}

bool InShownRange(int32_t i) { return i >= Settings.RangeStartDno && i <= Settings.RangeEndDno; }

// The series the calculations write but the bands do not show, allocated once.
struct TRiskScratch {
    TSisuSeries First;
    TSisuSeries Second;
};
// Built on the first call and reused by later ones. First is written by both the MACD and the
// stochastics band, so its contents must not be relied on after the band that filled it.
TRiskScratch& Scratch() {
    static const std::unique_ptr<TRiskScratch> scratch = std::make_unique<TRiskScratch>();
    return *scratch;
}

// The arguments common to the MACD and stochastics bands. Each band copies the result before
// adding its own periods and series, so nothing set for one reaches the other.
TSisuPaneArgs FillArgs(int32_t issueIndex, int32_t startDno, int32_t endDno,
                       const TKabukaDataBlock* bars) {
    TSisuPaneArgs args;
    args.StartDno = startDno;
    args.EndDno = endDno;
    args.Bars = bars;
    args.SisuDrawMode = SisuDrawSeriesFill;
    args.IssueIndex = issueIndex;
    return args;
}

// One band: normalise, then draw unless compute-only; a fault ends only this band.
template <typename Compute>
void Band(Compute&& compute, TSisuSeries& s, int32_t startDno, int32_t endDno, int32_t calcStart,
          int32_t top, int32_t h, uint8_t colour, TCanvas* canvas, bool calcOnly) {
    try {
        compute();
        // Normalising also runs when nothing is drawn, because the normalised series is itself a
        // result for the caller. If compute throws, the series stays as compute left it.
        TRiskBand band{top, h, NormaliseRiskSeries(s, startDno, endDno, calcStart)};
        if (!calcOnly && canvas != nullptr)
            DrawRiskLine(s, GetSettingColor(colour), endDno, Settings.RangeStartDno, band, *canvas);
    } catch (...) {
    }
}

}  // namespace

int32_t RiskToY(float v, const TRiskBand& band) {
    const double h = band.Height;
    // Avoids dividing by a zero scale, which arises when all counted values are equal. Otherwise,
    // with top 300, height 60 and scale 20, a value of 5 lands on row 300 + 60 - 15 = 345.
    if (band.Scale == 0.0f) return RoundRow(band.Top + h);
    return RoundRow(band.Top + h - h * static_cast<double>(v) / band.Scale);
}

// A value of exactly 0 means "no value" and is left alone throughout. Counted values -3, 2 and 5
// have extremes 5 and -3, so the shift of 8 gives 5, 10 and 13; lowering by the new lowest, 5,
// gives 0, 5 and 8 with a scale of 8.
float NormaliseRiskSeries(TSisuSeries& s, int32_t startDno, int32_t endDno, int32_t calcStart) {
    const int32_t first = std::max(startDno, 0);
    const int32_t last = std::min(endDno, SisuSeriesLast);
    // Bars up to this one are shifted with the others but have no say in the extremes, so their
    // values may fall outside 0..scale. The sum is made in 64 bits so that it cannot overflow.
    const int64_t counted = static_cast<int64_t>(calcStart) + 50;
    // The extremes of the counted bars, with the starts the lowest and highest begin from.
    auto extremes = [&](double& hi, double& lo) {
        // Starting from 0 keeps the highest from going below 0. If no bar counts, both starts
        // survive and the returned scale is 2147483648.
        hi = 0.0;
        lo = 2147483648.0;
        for (int32_t i = first; i <= last; ++i) {
            const float v = s.Value[i];
            if (i <= counted || v == 0.0f) continue;
            hi = std::max(hi, static_cast<double>(v));
            lo = std::min(lo, static_cast<double>(v));
        }
    };
    double hi = 0.0, lo = 0.0;
    extremes(hi, lo);
    const double shift = std::fabs(hi) + std::fabs(lo);
    for (int32_t i = first; i <= last; ++i)
        if (s.Value[i] != 0.0f) s.Value[i] = static_cast<float>(s.Value[i] + shift);
    extremes(hi, lo);
    for (int32_t i = first; i <= last; ++i)
        if (s.Value[i] != 0.0f) s.Value[i] = static_cast<float>(s.Value[i] - lo);
    return static_cast<float>(std::fabs(hi - lo));
}

void DrawRiskLine(const TSisuSeries& s, TColor colour, int32_t endDno, int32_t firstBar,
                  const TRiskBand& band, TCanvas& canvas) {
    try {
        const int32_t w = CandleDotWidth();
        const int32_t foot = RoundRow(band.Top + static_cast<double>(band.Height));
        int32_t x = CheckedAdd(MainState.ChartRect.Left, w);
        // A zero point stands for "no previous point", so the first point found only sets prev and
        // draws nothing.
        TPoint prev{0, 0};
        canvas.Pen.Color = colour;
        canvas.Pen.Width = 1;
        canvas.Pen.Style = psSolid;
        canvas.Pen.Mode = pmCopy;
        for (int32_t i = std::max(1, firstBar); i <= endDno; ++i) {
            const float v = s[i];
            // Such a bar draws no point but still takes up a column. prev is kept, so the next
            // point is joined across the gap to the last one found.
            if (v <= 0.0f) {
                x = CheckedAdd(x, w);
                continue;
            }
            const int32_t y = RiskToY(v, band);
            if (InShownRange(i) && prev.X > 0 && prev.Y > 0 && y > 0) {
                // The pen ends at the band's foot after each point, which is why the next segment
                // has to move back to prev first.
                canvas.MoveTo(prev.X, prev.Y);
                canvas.LineTo(x, y);
                canvas.LineTo(x, foot);
            }
            prev = TPoint{x, y};
            x = StepX(x, i, w);
        }
    } catch (...) {
    }
}

int32_t RiskCalcStart(int32_t endDno) {
    // With AshiKind 0, an end bar of 1500 starts the calculation at 500; with AshiKind 1, an end
    // bar of 300 would give -200 and is raised to 1.
    const int32_t back = Settings.AshiKind == 0 ? 1000 : Settings.AshiKind == 1 ? 500 : 100;
    return std::max(endDno - back, 1);
}

void DrawRiskSisu(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                  bool calcOnly, int32_t issueIndex, TSisuSeries& a, TSisuSeries& b,
                  TSisuSeries& c) {
    if (Settings.AshiDot < 0 || Settings.ChartKind == 13 || bars == nullptr) return;
    // This points into the shared period table, so a default put in for a period below 1 stays
    // there for later users of the table.
    int32_t* periods = SisuPeriodTable.RiskSisuPeriods;
    for (int k = 0; k < 3; ++k)
        if (periods[k] < 1) periods[k] = DefaultRiskPeriods[k];
    // Integer division can leave one or two rows unused at the bottom: a strip of 100 rows gives
    // three bands of 33.
    const int32_t h = (VolumePaneBottom - VolumePaneTop) / 3;
    const int32_t calcStart = RiskCalcStart(endDno);
    TRiskScratch& scratch = Scratch();
    const TSisuPaneArgs base = FillArgs(issueIndex, calcStart, endDno, bars);

    // Top band. The calculation starts at calcStart while the normalising covers startDno on. It
    // is given a null canvas, as the line itself is left to DrawRiskLine.
    Band([&] {
        CalcSisuKabuSotaiIdo(issueIndex, periods[0], SisuPeriodTable.IdoKind, 0, 0, 0, calcStart,
                             endDno, bars, nullptr, SisuDrawSeriesFill,
                             GetSettingColor(ciSisuChoki1), a);
    }, a, startDno, endDno, calcStart, VolumePaneTop, h, ciRiskChoki, canvas, calcOnly);

    // Middle band. The second output series is the one shown, so it goes to b and the first goes
    // to scratch.
    Band([&] {
        TSisuPaneArgs args = base;
        args.Kind = 11;
        args.Period1 = 12;
        args.Period2 = 24;
        args.Period3 = 9;
        args.Series1 = &scratch.First;
        args.Series2 = &b;
        DispSisuMACD(args);
    }, b, startDno, endDno, calcStart, VolumePaneTop + h, h, ciRiskChuki, canvas, calcOnly);

    // Bottom band. Here the third output is shown and the first two go to scratch, overwriting
    // what the MACD band left in First.
    Band([&] {
        TSisuPaneArgs args = base;
        args.Period1 = 6;
        args.Period2 = 6;
        args.Period3 = -13;
        args.Series1 = &scratch.First;
        args.Series2 = &scratch.Second;
        args.Series3 = &c;
        DispSisuSTC(args);
    }, c, startDno, endDno, calcStart, VolumePaneTop + 2 * h, h, ciRiskTanki, canvas, calcOnly);

    // The separators come after the bands because they lie on the foot rows of the upper two,
    // where the drop lines end; drawn earlier, they would be overpainted there.
    if (canvas == nullptr) return;
    try {
        canvas->Pen.Color = GetSettingColor(ciRiskLine);
        canvas->Pen.Width = 1;
        canvas->Pen.Style = psSolid;
        canvas->Pen.Mode = pmCopy;
        const int32_t width = std::max(MainState.ClientWidth, canvas->Width());
        for (int32_t y : {VolumePaneTop + h, VolumePaneTop + 2 * h}) {
            canvas->MoveTo(0, y);
            canvas->LineTo(width, y);
        }
    } catch (...) {
    }
}

void DrawVolumeAndDates(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars,
                        TCanvas* canvas, bool volume, int32_t issueIndex, TCanvas* dateCanvas) {
    if (!MainState.mnDispDekidaka || !MainState.MacroRunState.DispDekidaka || bars == nullptr ||
        canvas == nullptr)
        return;
    try {
        const TMainState& m = MainState;
        const int32_t y0 = RoundRow(static_cast<double>(VolumePaneBottom) * m.ScaleY) + m.ChartRect.Top;
        const int32_t w = CandleDotWidth();
        int32_t x = CheckedAdd(m.ChartRect.Left, w);
        // Both values are handed to each DrawDateAxis call of the pass, so they are set once here
        // and not inside the loop.
        int32_t lastMonth = 0;
        int32_t counter = 99;
        canvas->Pen.Width = 1;
        canvas->Pen.Style = psSolid;
        canvas->Pen.Mode = pmCopy;
        canvas->Pen.Color = GetSettingColor(ciDeki);
        // These conditions govern the volume lines only; the date axis is drawn for each bar with
        // a positive opening price either way.
        const bool lines = volume && !m.MacroRunState.UseUserCanvas && m.MacroRunState.OrgAllChart &&
                           Settings.ChartKind != 13 && VolumeScaleMax != 0.0f;
        for (int32_t i = std::max(startDno, 0); i <= std::min(endDno, MaxBarCount); ++i) {
            const TKabukaRec& bar = bars->Rec[i];
            // A bar without an opening price is passed over before StepX, so it takes up no column
            // and gets no date.
            if (bar.Open <= 0.0f) continue;
            if (lines && InShownRange(i) && bar.Dekidaka != 0.0f) {
                canvas->MoveTo(x, y0);
                canvas->LineTo(x, DekidakaToY(bar.Dekidaka));
            }
            // The volume line uses x before this step and the date axis uses it after, so swapping
            // the two would shift one against the other.
            x = StepX(x, i, w);
            DrawDateAxis(issueIndex, i, canvas, dateCanvas, x, w, lastMonth, bar.Date.View(), counter);
        }
    } catch (...) {
    }
}
