/*
 * Runs the macro of a user chart slot over the displayed bars and draws its five result series on
 * the main chart. DispUserChartPane stores its arguments in Call, Disp_User_Chart guards the paint
 * gate and catches faults, and UserChartSteps reads, checks, wraps and runs the macro before it
 * fixes the scale and draws. Base and Scale in Call must be fixed before UserChartValueToY serves
 * positions 1 and 2. Errors travel through MainState.MacroErrorText back to DispUserChartPane,
 * which decides whether to show them.
 */
#include "macro/user_chart.h"
#include "macro/user_sisu.h"

#include "chart/chart_messages.h"
#include "chart/date_axis.h"
#include "chart/user_chart_stage.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "core/small_math.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/data_paths.h"
#include "data/macro_slot_files.h"
#include "data/price_model.h"
#include "data/recent_period.h"
#include "indicators/sisu_scale_labels.h"
#include "macro/biml.h"
#include "macro/chartlib/macro_precalc.h"
#include "macro/macro_checker.h"
#include "macro/macro_loop_wrap.h"
#include "macro/macro_overlay_words.h"
#include "macro/macro_run_reset.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/user_chart_state.h"

#include <cmath>
#include <string>

namespace {

TBaseBiML* Interpreter = nullptr;
// A redraw during a run of the interpreter left its user charts out.
bool RepaintAfterRun = false;

constexpr int32_t UserChartKind = 1;
constexpr TColor MessageRed = 0x0000FF;
constexpr uint8_t ChartBackgroundSetting = 2;
constexpr uint8_t ChartTextSetting = 10;

// The arguments of the running DispUserChartPane and the scale Disp_User_Chart fixed.
struct TUserChartCall {
    int32_t Slot = 1;
    TCanvas* Chart = nullptr;
    TCanvas* Date = nullptr;
    int32_t IssueIndex = 0;
    TSisuSeries* Series[5] = {};
    float Base = 0;   // y of the value 0 (positions 1 and 2)
    float Scale = 0;  // pixels per unit
};
// One call at a time: DispUserChartPane replaces the whole record, which also puts Base and Scale
// back to 0.
TUserChartCall Call;

int32_t RoundEven(double x) { return CheckedNarrow(static_cast<int64_t>(std::nearbyint(x))); }

bool UserChartKindShown(uint8_t kind) {
    switch (kind) {
        case 0: case 2: case 3: case 4: case 5: case 6: case 7: case 11: case 12: case 14: case 15: return true;
        default: return false;
    }
}

std::string DateText(int32_t bar) { return std::string(KabukaData->Rec[CheckedIndex(bar, 0, MaxBarCount)].Date.View()); }

// The first and last bar of the run (step 8); false with the range message kept.
bool RunRange(int32_t& s, int32_t& e) {
    TMainState& m = MainState;
    const TMacroRunState& r = m.MacroRunState;
    s = 0;
    e = 0;
    std::string period;
    if (Settings.DispMode != 8) GetRecentPeriodRange(r.CalcPriod, s, e, period);
    if (s == 0 || e == 0) {
        s = Settings.RangeStartDno;
        e = Settings.RangeEndDno;
        period = DateText(s).substr(0, 4) + "-" + DateText(e).substr(0, 4);
    }
    // The start moves back to give the macro lead-in bars: 100 with SetStartDno 30 becomes 70,
    // while 20 would become -10 and is held at 1. Bars without a date are then skipped.
    s = CheckedSub(s, r.SetStartDno);
    if (s < 1) s = 1;
    while (s < e && KabukaData->Rec[CheckedIndex(s, 0, MaxBarCount)].Date.Length() == 0) ++s;
    // Kept before s can collapse to e below, so the value range and the drawing loop still see the
    // full run.
    m.DispStartDno = s;
    m.DispEndDno = e;
    if (s <= 0 || e <= 0 || s >= e) {
        if (m.MacroErrorText.empty()) m.MacroErrorText = "マクロ計算期間が不正または式がゼロ以下です。(" + period + ")";
        return false;
    }
    if (r.UseUserCanvas || !r.OrgAllChart) s = e;
    return true;
}

double SeriesSum(int32_t from, int32_t to) {
    double sum = 0;
    for (const TSisuSeries* series : Call.Series)
        for (int32_t b = from; b <= to; ++b) sum += (*series)[b];
    return sum;
}

TCanvas& ChartCanvas() { return *Call.Chart; }

void SetBaseLinePen() {
    TCanvas& c = ChartCanvas();
    c.Pen.Color = GetSettingColor(ChartBackgroundSetting) == clBlack ? clWhite : clBlack;
    c.Pen.Style = psSolid;
}

void HorizontalLine(int32_t x1, int32_t x2, int32_t y) {
    ChartCanvas().MoveTo(x1, y);
    ChartCanvas().LineTo(x2, y);
}

// Step 19: the series over the volume area with base lines and labels at max, mid, min.
void VolumeAreaScale(float max, float mid, float min, float range) {
    const TMacroRunState& r = MainState.MacroRunState;
    const int32_t h = VolumePaneBottom - VolumePaneTop;
    // Zero lies a third of the pane height below its top, or above it when there are negative
    // values, and the range fills half that height. Top 400, height 90 and range 45 with min 0
    // give Base 430 and Scale 1, so the value 45 lands at y 385.
    Call.Base = static_cast<float>(min >= 0 ? VolumePaneTop + RoundEven(h / 3.0) : VolumePaneTop - RoundEven(h / 3.0));
    Call.Scale = static_cast<float>(h / static_cast<double>(range) / 2);
    SetBaseLinePen();
    TCanvas& scaleBox = MainState.ChartMemoriBox.Canvas();
    scaleBox.Font.Size = Settings.ChartMemoriFontSize;
    const int32_t halfLabel = scaleBox.TextHeight("123") / 2;
    // Leaves after Base and Scale are fixed, because DrawSeries needs them even without base
    // lines.
    if (!r.DispDekidakaBaseLine) return;
    ChartCanvas().Pen.Width = 1;
    for (float value : {max, mid, min}) {
        const int32_t y = UserChartValueToY(value);
        const uint8_t mode = Settings.DispMode;
        if (mode >= 5 && mode <= 7) {
            HorizontalLine(MainState.ChartRect.Left + 2, MainState.ChartRect.Right - 1, y);
            continue;
        }
        HorizontalLine(1, MainState.ChartBox.Width(), y);
        scaleBox.TextOut(10, y - halfLabel, FloatToFixedText(MainState.mnMemoriRight ? 3 : 7, 0, value));
    }
}

// Step 20: the series over the price area.
void PriceAreaScale(float min, float range) {
    const int32_t h = PricePaneBottom - PricePaneTop;
    // The range fills the whole pane height: 200 pixels over a range of 50 give 4 pixels per unit.
    Call.Scale = static_cast<float>(h / static_cast<double>(range));
    if (min >= 0) {
        Call.Base = static_cast<float>(PricePaneBottom);
        return;
    }
    // Negative values need room below zero, so the zero line moves up to the middle of the pane.
    Call.Base = static_cast<float>(PricePaneBottom - RoundEven(h / 2.0));
    SetBaseLinePen();
    ChartCanvas().Pen.Width = 1;
    if (MainState.MacroRunState.DispDekidakaBaseLine) HorizontalLine(1, MainState.ChartBox.Width(), RoundEven(Call.Base));
}

// Step 21: the five series, and the date axis with series 1 when the normal chart is off.
void DrawSeries(int32_t s, int32_t e, int32_t warmUp, int32_t dot) {
    TMainState& m = MainState;
    const TMacroRunState& r = m.MacroRunState;
    TCanvas& c = ChartCanvas();
    c.Font.Size = Settings.FontSize;
    c.Brush.Color = GetSettingColor(ChartBackgroundSetting);
    c.Font.Color = GetSettingColor(ChartTextSetting);
    int32_t lastMonth = 0, counter = 0;
    const bool dateAxis = !r.OrgChart && !r.OrgAllChart;
    for (int32_t j = 1; j <= 5; ++j) {
        const TSisuSeries& series = *Call.Series[j - 1];
        int32_t x = m.ChartRect.Left + dot;
        // A run that starts after the displayed range begins further right: s 110, range start 100
        // and dot 6 add 60 pixels.
        if (r.CalcPriod != 0 && s > Settings.RangeStartDno) x = CheckedAdd(x, CheckedMul(s - Settings.RangeStartDno, dot));
        int32_t px = 0, py = 0;
        double tail = 0;
        // A series whose last six bars add up to 0 gets no lines, but its loop still runs, because
        // the date axis is drawn in the pass of series 1.
        for (int32_t b = e - 5; b <= e; ++b) tail += series[b];
        c.Pen.Width = r.SisuWidth[j];
        c.Pen.Color = Settings.DispMode == 3 ? clBlack : static_cast<TColor>(r.SisuColor[j]);
        const bool drawn = tail != 0;
        // Lead-in bars before RangeStartDno all share the first x, since x moves only from that
        // bar on.
        for (int32_t b = m.DispStartDno - r.SetStartDno; b <= m.DispEndDno; ++b) {
            const float v = series[b];
            const int32_t y = UserChartValueToY(v);
            // px is 0 on the first pass, when there is no point to start from. A value of 0 gets
            // no segment, and py 0 is refused because UserChartValueToY returns 0 when it has no
            // price scale.
            if (drawn && b > m.DispStartDno + 5 && b > warmUp && b <= Settings.RangeEndDno && x > 10 && px != 0 &&
                v != 0 && py > 0) {
                c.MoveTo(px, py);
                c.LineTo(x, y);
            }
            // Set again for each bar, since the date axis step below turns the brush white in
            // display mode 3.
            c.Brush.Color = GetSettingColor(ChartBackgroundSetting);
            px = x;
            py = y;
            if (b >= Settings.RangeStartDno && AshiDotTable != nullptr)
                x = CheckedAdd(x, RoundEven(AshiDotTable->Dot[CheckedIndex(b, 0, MaxBarCount)] * static_cast<double>(m.ScaleX)));
            if (j == 1 && dateAxis) {
                if (Settings.DispMode == 3) c.Brush.Color = clWhite;
                DrawDateAxis(Call.IssueIndex, b, Call.Chart, Call.Date, x, dot, lastMonth, DateText(b), counter);
            }
        }
    }
}

void UserChartSteps(int32_t warmUp) {
    TMainState& m = MainState;
    TMacroRunState& r = m.MacroRunState;
    if (!MacroEditorExists || Interpreter == nullptr || KabukaData == nullptr) return;
    // A redraw inside a run (a command handled while it waits) must not restart it.
    if (Interpreter->Status() == TBaseBiML::rsRunning) {
        RepaintAfterRun = true;
        return;
    }
    const int32_t dot = CandleDotWidth();
    m.SuppressPaint = 1;
    if (Settings.AshiDot < 1 || !UserChartKindShown(Settings.ChartKind)) return;

    TSisuSeries* const* sv = Call.Series;
    ResetMacroRunState(sv[0], sv[1], sv[2], sv[3], sv[4]);
    float max = 0.0f, min = 2147483648.0f;
    m.PenPosX = m.PenPosY = 0;
    m.MacroText.Clear();

    const int32_t k = Call.Slot;
    int32_t leftDataNum = 0;
    std::string text;
    // Slot 3 gives 'A' + 2, so ChartC.sim in the data directory.
    ReadUserChartMacro(JoinPath(Settings.DataDir.Str(), std::string("Chart") + static_cast<char>('A' + k - 1) + ".sim"),
                       leftDataNum, text);
    if (m.MacroText.Empty() || (m.MacroText.Count() == 1 && m.MacroText.Get(0).empty())) return;

    m.MacroErrorText.clear();
    Interpreter->Abort();
    m.UserSisuNo = k;
    int32_t lineIndex = 0, textLength = 0;
    std::string message;
    // The checker's message does not stop a user chart: the run below reports its errors.
    CheckMacroSource(0, true, UserChartKind, lineIndex, textLength, message);
    const bool wrapped =
        WrapMacroLoop(m.MacroText, UserChartWrap, r.DnoLoop, r.OrgAllChart, r.UseUserCanvas != 0, m.FirstFunctionLine);

    int32_t s = 0, e = 0;
    if (!RunRange(s, e)) return;
    CallPrecalcMacroSisu(r, Call.IssueIndex, s, e);
    DrawMacroOverlayWords(text, false, &m.ChartBox.Canvas());
    // What a user chart queues for an indicator pane is never drawn.
    UserChartState.SisuDrawList.Clear();

    Interpreter->Abort();
    Interpreter->AllowPause = false;
    m.UserSisuNo = k;
    m.MacroErrorText.clear();
    Interpreter->Run(m.MacroText);
    if (!Interpreter->ErrorText.empty()) {
        const int32_t line = Interpreter->ErrorLine();
        // The reported line belongs to the wrapped text and counts from 0, so it is turned back
        // into a line of the macro: 7 with a shift of 2 gives 6.
        m.MacroErrorLine[UserChartKind] = line + 1 - MacroLineShift(wrapped, m.FirstFunctionLine, line);
        m.MacroErrorText = Interpreter->ErrorText;
        return;
    }
    // A message can be there without an interpreter error; that also stops the drawing. Without a
    // chart canvas the series are computed and nothing more happens.
    if (!m.MacroErrorText.empty() || Call.Chart == nullptr) return;

    UserMacroValueRange(Call.Series, max, min);
    if (!r.SisuName.empty())
        ShowChartMessage(0, false, GetSettingColor(ChartTextSetting),
                         std::string("ユーザー") + (std::string("ＡＢＣＤＥ").substr((k - 1) * 2, 2)) + ":" + r.SisuName);
    if (e > 10 && SeriesSum(e - r.SetStartDno - 10, e) == 0 && r.SisuError) {
        if (IsDeveloperRun() && m.MacroErrorText.empty() && r.OrgAllChart)
            m.MacroErrorText = "UserSisuはデータなし in Disp_User_Chart of Cal_Sisu ";
        return;
    }

    float mid = 0, range = 0;
    // A macro's own scale is taken only when its top and bottom are both non-zero; otherwise the
    // scale comes from the values.
    if (r.SisuMemori[0] != 0 && r.SisuMemori[2] != 0) {
        max = r.SisuMemori[0];
        mid = r.SisuMemori[1];
        min = r.SisuMemori[2];
        range = max - min;
    } else {
        std::string top, bottom, middle;
        MakeScaleLabels(1, max, min, r.SisuMemoriRate, mid, top, bottom, middle, range);
        // With max and min non-zero, a flat range cannot give pixels per unit, so positions 1 and
        // 2 draw nothing.
        if (max != 0 && min != 0 && range == 0 && (r.SisuDispPos == 1 || r.SisuDispPos == 2)) return;
    }
    // Stays in force when range is 0: Scale 0 then puts every value of positions 1 and 2 at the
    // pane bottom.
    Call.Base = static_cast<float>(PricePaneBottom);
    Call.Scale = 0;
    if (range != 0 && r.SisuDispPos == 2) VolumeAreaScale(max, mid, min, range);
    if (range != 0 && r.SisuDispPos == 1) PriceAreaScale(min, range);
    DrawSeries(s, e, warmUp, dot);
}

void AfterRun(TBaseBiML*, TResultStatus status) {
    if (status != TBaseBiML::rsIdle || !RepaintAfterRun) return;
    // Cleared before the repaint, because the repaint can run user charts again and bring further
    // status changes here.
    RepaintAfterRun = false;
    MainState.SuppressPaint = 0;
    MainWindowServices().RepaintMainWindow();
}

}  // namespace

void SetUserChartInterpreter(TBaseBiML* interpreter) {
    Interpreter = interpreter;
    RepaintAfterRun = false;
    SetUserChartPaneEntry(interpreter ? DispUserChartPane : nullptr);
    SetUserSisuInterpreter(interpreter);
    if (interpreter == nullptr) return;
    // The handler already installed is copied into the new one and called first. Calling this
    // twice for one interpreter stacks the handlers, yet the first AfterRun clears the flag, so
    // one repaint follows.
    TStatusChangeEvent previous = interpreter->OnStatusChange;
    interpreter->OnStatusChange = [previous](TBaseBiML* sender, TResultStatus status) {
        if (previous) previous(sender, status);
        AfterRun(sender, status);
    };
}

// Widens max and min from the values the caller passes in. Starting at 0 and 2147483648, the
// values 0, 5 and -2 give max 5 and min -2. All five pointers and KabukaData must be non-null.
void UserMacroValueRange(TSisuSeries* const series[5], float& max, float& min) {
    const TMainState& m = MainState;
    for (int32_t b = m.DispStartDno; b <= m.DispEndDno; ++b) {
        if (b <= Settings.RangeStartDno + 10 || KabukaData->Rec[CheckedIndex(b, 0, MaxBarCount)].Close == 0) continue;
        for (int32_t j = 0; j < 5; ++j) {
            const float v = (*series[j])[b];
            if (v > max) max = v;
            // Zero is left out, or bars without a result would pull the scale down to 0.
            if (v != 0 && v < min) min = v;
        }
    }
}

// At positions 1 and 2 a larger value lies higher: Base 500, Scale 4 and value 30 give y 380.
int32_t UserChartValueToY(float value) {
    if (ScaleRange == 0) return 0;
    const uint8_t pos = MainState.MacroRunState.SisuDispPos;
    const float y = pos == 1 || pos == 2 ? Call.Base - value * Call.Scale : static_cast<float>(PriceToY(value));
    if (y < 0) return 0;
    if (Settings.DispMode != 8 && y < MainState.ChartRect.Top) return MainState.ChartRect.Top;
    return SafeRound(y);
}

void Disp_User_Chart(int32_t warmUp) {
    // The paint gate is shut while the macro runs and opened again as it was: left shut, a
    // resize or repaint after a redraw with a user chart would draw nothing.
    const uint8_t paintGate = MainState.SuppressPaint;
    try {
        UserChartSteps(warmUp);
    } catch (const EQuelbaFault&) {
        // The fault ends this user chart only; what it drew stays.
    }
    MainState.SuppressPaint = paintGate;
}

void DispUserChartPane(int32_t k, int32_t, int32_t, TCanvas* chart, TCanvas* date, int32_t issueIndex, TSisuSeries* s1,
                       TSisuSeries* s2, TSisuSeries* s3, TSisuSeries* s4, TSisuSeries* s5) {
    if (Settings.RangeEndDno == 0 || k < 1 || k > 5 || !s1 || !s2 || !s3 || !s4 || !s5) return;
    Call = TUserChartCall{k, chart, date, issueIndex, {s1, s2, s3, s4, s5}};
    TMainState& m = MainState;
    try {
        ResetSimTally();
        m.MacroErrorText.clear();
        // The longest of the slot's three periods becomes the warm-up: 5, 25 and 75 give 75, so
        // lines start at bar 76 at the earliest.
        const int32_t* para = SisuPeriodTable.UserSisuPeriods[k - 1];
        Disp_User_Chart(MaxInt3(para[0], para[1], para[2]));
        if (!m.MacroRunState.SisuError || !IsDeveloperRun()) return;
        if (m.MacroErrorLine[UserChartKind] > 0)
            ShowChartMessage(0, false, MessageRed,
                             "マクロ : " + NumToText(static_cast<float>(m.MacroErrorLine[UserChartKind])) + "行目 :" +
                                 m.MacroErrorText);
        else if (!m.MacroErrorText.empty())
            ShowChartMessage(0, false, MessageRed, "マクロ : " + m.MacroErrorText);
    } catch (const EQuelbaFault&) {
    }
}
