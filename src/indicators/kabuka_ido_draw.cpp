#include "indicators/kabuka_ido_draw.h"

#include "core/color_table.h"
#include "core/message_box.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/chart_geometry.h"
#include "indicators/kabuka_ido.h"
#include "indicators/price_bands.h"
#include "data/kenri_adjust.h"
#include "state/main_state.h"
#include "platform/faults.h"
#include "platform/window_services.h"
#include "data/loaded_bar_count.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The bars the lines read. A line reads the caller's block until it meets a rights-off;
// then it rescales a private copy and reads that for the rest of the line. Every line
// starts again from the caller's unadjusted bars, so no rights-off is applied twice.
class TKabukaIdoWork {
public:
    explicit TKabukaIdoWork(const TKabukaDataBlock& bars) : bars_(bars) {}

    void StartLine() { adjusted_ = false; }
    const TKabukaRec* Recs() const { return adjusted_ ? copy_->Bars().Rec : bars_.Rec; }
    const TKabukaRec* CallerRecs() const { return bars_.Rec; }
    // The copy to rescale, fresh from the caller's bars at the line's first rights-off.
    TKabukaDataBlock& ForAdjust() {
        if (!adjusted_) {
            if (copy_)
                copy_->Refresh();
            else
                copy_ = std::make_unique<TSisuWorkCopy>(bars_);
            adjusted_ = true;
        }
        return copy_->Bars();
    }

private:
    const TKabukaDataBlock& bars_;
    std::unique_ptr<TSisuWorkCopy> copy_;  // made only when some line needs it
    bool adjusted_ = false;
};

namespace {

// Colour indexes of the lines.
constexpr uint8_t ciIdoLine[KabukaIdoLineCount] = {16, 17, 18, 40, 41, 42};
constexpr uint8_t ciBollinger = 19;
constexpr uint8_t ciParabolic = 34;

constexpr int32_t ThermostatPeriod = 50;
constexpr float ThermostatWidth = 2.0f;
constexpr int32_t CrossIdoDefaults[3] = {13, 39, 20};
constexpr int32_t InpulseDefaultPeriod = 21;
constexpr int32_t PalrunePeriod = 14;

// Draws one average line through the price scale, bar after bar.
class TKabukaIdoPlot {
public:
    // Draws on canvas only when shown (canvas may be null otherwise).
    TKabukaIdoPlot(TCanvas* canvas, bool thick, TColor color, bool adjusts, bool shown)
        : canvas_(canvas),
          // The middle line of the Bollinger bands is red.
          color_(Settings.BollingerFlag ? clRed : color),
          width_(thick ? 2 : 1),
          adjusts_(adjusts),
          ashiDot_(Settings.AshiDot),
          scaleX_(MainState.ScaleX) {
        if (!shown) return;
        if (ashiDot_ != 0 && AshiDotTable == nullptr) throw ERangeError("no candle width table");
        x_ = CheckedAdd(MainState.ChartRect.Left, SisuDotWidth());
        prev_ = TPoint{x_, 0};
    }

    // Bars first..last: a bar with no open keeps the previous point, so the line joins its
    // neighbours; x moves on for every bar.
    void Bars(const TKabukaRec* work, int32_t first, int32_t last, const TSisuSeries& series) {
        const int32_t rangeStart = Settings.RangeStartDno;
        const int32_t rangeEnd = Settings.RangeEndDno;
        for (int32_t bar = first; bar <= last; ++bar) {
            if (work[bar].Open != 0.0f) {
                const float value = series.Value[bar];
                if (value > 0.0f) y_ = PriceToY(value);
                // No segment bridges a rights-off whose prices stand uncorrected.
                const bool kenriOk = !adjusts_ || (bar > 1 && work[bar - 1].KenriDate.Empty());
                if (kenriOk && bar > rangeStart && bar <= rangeEnd && prev_.Y > 0) {
                    canvas_->Pen.Color = color_;
                    canvas_->Pen.Width = width_;
                    canvas_->MoveTo(prev_.X, prev_.Y);
                    canvas_->LineTo(x_, y_);
                }
                prev_ = TPoint{x_, y_};
            }
            x_ = NextX(bar, rangeStart);
        }
    }

private:
    // x of the bar after `bar`: several bars share one dot when the candle width is
    // negative.
    int32_t NextX(int32_t bar, int32_t rangeStart) const {
        if (bar < rangeStart || ashiDot_ == 0) return x_;
        if (ashiDot_ < 0 && bar % -ashiDot_ != 0) return x_;
        return CheckedAdd(x_, SafeRound(static_cast<float>(AshiDotTable->Dot[bar]) * scaleX_));
    }

    TCanvas* canvas_;
    TColor color_;
    int width_;
    bool adjusts_;
    int64_t ashiDot_;
    float scaleX_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    TPoint prev_;
};

// The thermostat band is a Bollinger band of fixed settings: they stand in for the user's
// for one line and are put back afterwards, also after a fault.
class TThermostatSettings {
public:
    TThermostatSettings()
        : period_(SisuPeriodTable.BollingerPeriod),
          widths_{SisuPeriodTable.BollingerWidths[0], SisuPeriodTable.BollingerWidths[1],
                  SisuPeriodTable.BollingerWidths[2]},
          flag_(Settings.BollingerFlag) {
        SisuPeriodTable.BollingerPeriod = ThermostatPeriod;
        SisuPeriodTable.BollingerWidths[0] = ThermostatWidth;
        SisuPeriodTable.BollingerWidths[1] = 0.0f;
        SisuPeriodTable.BollingerWidths[2] = 0.0f;
        Settings.BollingerFlag = true;
    }
    ~TThermostatSettings() {
        SisuPeriodTable.BollingerPeriod = period_;
        for (int k = 0; k < 3; ++k) SisuPeriodTable.BollingerWidths[k] = widths_[k];
        Settings.BollingerFlag = flag_;
    }
    TThermostatSettings(const TThermostatSettings&) = delete;
    TThermostatSettings& operator=(const TThermostatSettings&) = delete;

private:
    int32_t period_;
    float widths_[3];
    bool flag_;
};

// The impulse system's second average is an ordinary line: the impulse flag is off while
// it runs and on again after it.
class TInpulseOff {
public:
    TInpulseOff() { Settings.InpulseSystemFlag = false; }
    ~TInpulseOff() { Settings.InpulseSystemFlag = true; }
    TInpulseOff(const TInpulseOff&) = delete;
    TInpulseOff& operator=(const TInpulseOff&) = delete;
};

// Line `line` (1..6) of the entry: its result series, which the caller must give.
TSisuSeries& LineSeries(const TKabukaIdoArgs& args, int32_t line) {
    return RequiredSisuSeries(args.Series[line - 1]);
}

void RunLine(TKabukaIdoRun& run, int32_t kind, int32_t line, uint8_t colorIndex, int32_t period,
             bool thick = false, bool parabolic = false) {
    CalcKabukaIdo(run, kind, parabolic, LineSeries(run.Args, line), thick,
                  GetSettingColor(colorIndex), period);
}

bool IsThickLine(int32_t line) {
    const std::string_view widths = Settings.IdoLineWidth.View();
    return static_cast<size_t>(line) <= widths.size() && widths[line - 1] == '2';
}

bool PalruneSwitch() {
    const std::vector<std::string>& params = CommandLineParams();
    return !params.empty() && params[0] == "palrune";
}

void RunMovingAverages(TKabukaIdoRun& run) {
    const int32_t kind = run.Args.Kind;
    if (PalruneSwitch()) {
        RunLine(run, kind, 1, ciIdoLine[0], PalrunePeriod);
        RunLine(run, KabukaIdoDouble, 2, ciIdoLine[1], PalrunePeriod);
        RunLine(run, KabukaIdoTriple, 3, ciIdoLine[2], PalrunePeriod);
        return;
    }
    for (int32_t line = 1; line <= KabukaIdoLineCount; ++line) {
        const int32_t period = run.Args.Periods[line - 1];
        if (period > 0) RunLine(run, kind, line, ciIdoLine[line - 1], period, IsThickLine(line));
    }
}

// The first overlay that is on decides the lines of the pass.
void RunKabukaIdoLines(TKabukaIdoRun& run) {
    const int32_t kind = run.Args.Kind;
    if (Settings.ThermostatFlag) {
        TThermostatSettings thermostat;
        RunLine(run, KabukaIdoSimple, 1, ciIdoLine[0], ThermostatPeriod);
    } else if (Settings.DispCrossIdoHeikinFlag) {
        TRangeArray<int32_t, 1, 3>& periods = Settings.CrossIdoHeikin;
        for (int k = 1; k <= 3; ++k)
            if (periods[k] <= 0) periods[k] = CrossIdoDefaults[k - 1];
        // The third period belongs to the crossing signal, not to a line here.
        if (periods[1] > 0) RunLine(run, KabukaIdoSimple, 1, ciIdoLine[0], periods[1]);
        if (periods[2] > 0) RunLine(run, KabukaIdoSimple, 2, ciIdoLine[1], periods[2]);
    } else if (Settings.TrendLineFlag) {
        // Only clears the first series: the trend lines take the chart's place.
        RunLine(run, kind, 1, ciBollinger, 0);
    } else if (Settings.BollingerFlag && SisuPeriodTable.BollingerPeriod > 0) {
        RunLine(run, kind, 1, ciBollinger, SisuPeriodTable.BollingerPeriod);
    } else if (Settings.InpulseSystemFlag) {
        if (SisuPeriodTable.InpulseEnvelopeW <= 0)
            SisuPeriodTable.InpulseEnvelopeW = InpulseDefaultPeriod;
        RunLine(run, KabukaIdoExponential, 1, ciIdoLine[0], SisuPeriodTable.InpulseEnvelopeW);
        if (SisuPeriodTable.InpulseEnvelopeAddW != 0) {
            TInpulseOff plainLine;
            RunLine(run, KabukaIdoExponential, 2, ciIdoLine[1],
                    SisuPeriodTable.InpulseEnvelopeAddW);
        }
    } else if (Settings.EnvelopeFlag && SisuPeriodTable.EnvelopePeriod > 0) {
        RunLine(run, kind, 1, ciIdoLine[0], SisuPeriodTable.EnvelopePeriod);
    } else if (MainState.mnParabolic) {
        RunLine(run, kind, 1, ciParabolic, run.Args.Periods[0], false, true);
    } else if (MainState.mnKabukaido) {
        RunMovingAverages(run);
    }
}

}  // namespace

TKabukaIdoArgs KabukaIdoGlobalArgs(int32_t startDno, int32_t endDno, uint8_t use, TCanvas* canvas) {
    TKabukaIdoArgs args;
    args.Kind = SisuPeriodTable.IdoKind;
    args.StartDno = startDno;
    args.EndDno = endDno;
    args.Bars = KabukaData;
    args.Canvas = canvas;
    args.SisuDrawMode = use;
    args.IssueIndex = MainState.MeigaraIndex;
    const TSisuPeriodTable& t = SisuPeriodTable;
    const int32_t periods[KabukaIdoLineCount] = {t.KabukaIdoPeriod1, t.KabukaIdoPeriod2,
                                                 t.KabukaIdoPeriod3, t.KabukaIdoPeriod4,
                                                 t.KabukaIdoPeriod5, t.KabukaIdoPeriod6};
    TSisuSeries* const series[KabukaIdoLineCount] = {KabukaIdoSeries1, KabukaIdoSeries2,
                                                     KabukaIdoSeries3, KabukaIdoSeries4,
                                                     KabukaIdoSeries5, KabukaIdoSeries6};
    for (int k = 0; k < KabukaIdoLineCount; ++k) {
        args.Periods[k] = periods[k];
        args.Series[k] = series[k];
    }
    args.ParabolicPos = ParabolicPosSeries;
    return args;
}

void DispKabukaIdo(const TKabukaIdoArgs& args) {
    if (Settings.DataKind == 6 && Settings.AllGengetuFlag) return;
    try {
        if (args.Bars == nullptr) throw EQuelbaFault(TFaultClass::Other, "no bars");
        TKabukaIdoWork work(*args.Bars);
        TKabukaIdoRun run{args, work};
        RunKabukaIdoLines(run);
    } catch (...) {
        ShowMsgBox(std::string("株価移動平均の計算エラー：") + CurrentFaultText(), "", 3);
    }
}

void CalcKabukaIdo(TKabukaIdoRun& run, int32_t kind, bool parabolic, TSisuSeries& series,
                   bool thick, TColor color, int32_t period) {
    const TKabukaIdoArgs& a = run.Args;
    // Cleared before anything else, so that a range the line cannot take leaves no values
    // of an earlier issue behind for the signals to read.
    series.Clear();
    if (LoadedBarCount() < static_cast<int64_t>(period) + 5 || a.StartDno <= 0 || a.EndDno > MaxBarCount)
        return;
    run.Work.StartLine();
    try {
        TCanvas* const canvas = a.Canvas;
        const bool draw = a.SisuDrawMode == SisuDrawChart && canvas != nullptr;
        if (canvas != nullptr) {
            canvas->Pen.Color = color;
            if (draw) {
                canvas->Pen.Style = psSolid;
                canvas->Pen.Width = 1;
            }
        }
        // With no period, or while the trend lines stand in for the chart, the line has
        // no values and so nothing to draw.
        if (period <= 0 || Settings.TrendLineFlag) return;
        // Bands, the parabolic line and the impulse system draw pictures of their own.
        const bool lineShown = draw && !parabolic && !Settings.HLBandFlag &&
                               !Settings.ParabolicFlag && !Settings.InpulseSystemFlag;
        const bool adjusts = !Settings.HeikatuKenriFlag;
        TKabukaIdoPlot plot(canvas, thick, color, adjusts, lineShown);
        TPriceOverlay overlay(a, period, parabolic, draw, color, adjusts);
        // A Bollinger period of 1 has no deviation: 0 / 0 at the first bar.
        if (overlay.Active() && !parabolic && Settings.BollingerFlag && period == 1)
            BollingerStats(run.Work.Recs(), a.StartDno, period);
        TKabukaIdoCalc calc(kind, period, a.StartDno);
        const TKabukaRec* const bars = run.Work.CallerRecs();

        // Runs of bars between two rights-offs: each run starts with the rescaling of the
        // bars before it, is computed, then drawn. A later run rewrites earlier values
        // only after these are drawn, as a bar-by-bar pass would.
        for (int32_t bar = a.StartDno; bar <= a.EndDno;) {
            bool rescaled = false;
            if (adjusts && FollowsKenriMark(run.Work.Recs(), bar)) {
                AdjustKabukaForKenri(a.IssueIndex, bar, bar - a.StartDno, run.Work.ForAdjust(),
                                     a.StartDno, SisuPeriodTable.IdoKind);
                rescaled = true;
            }
            const TKabukaRec* const work = run.Work.Recs();
            const int32_t next = calc.Run(work, bars, bar, a.EndDno, rescaled, adjusts, series);
            if (lineShown) plot.Bars(work, bar, next - 1, series);
            overlay.Bars(work, bar, next - 1, series);
            bar = next;
        }
    } catch (...) {
        // A fault ends this line quietly; its series keeps what was computed so far.
    }
}
