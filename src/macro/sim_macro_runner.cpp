/*
 * Runs one stored simulation macro over the loaded price data and reports 0 on success or -1 on
 * failure. RunSimMacro resets the run state, reads the slot's text, settles the range of bars, has
 * the source checked and wrapped in its loop, and hands it to the interpreter; only after a run
 * without an error does it draw the series and work out the trades. Nearly all data passes through
 * the global main state, so runs cannot be nested. The interpreter has to be registered
 * beforehand, while the checker and the exchange hooks are optional.
 */
#include "macro/sim_macro_runner.h"

#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart/chart_messages.h"
#include "chart/sign_stages.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/chart_units.h"
#include "data/data_paths.h"
#include "data/macro_slot_files.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/recent_period.h"
#include "macro/biml.h"
#include "macro/macro_loop_wrap.h"
#include "macro/macro_overlay_words.h"
#include "macro/macro_run_reset.h"
#include "macro/macro_slots.h"
#include "platform/faults.h"
#include "signals/sim_profit_curve.h"
#include "signals/sim_trades.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <algorithm>

namespace {

// Not owned here: whoever registers the interpreter has to keep it alive until another one or null
// is set.
TBaseBiML* Interpreter = nullptr;
TMacroSourceChecker Checker;
TSimRunExchange ExchangeBefore, ExchangeAfter;

constexpr int32_t SimMacroKind = 3;

std::string YearMonth(int32_t bar) {
    // Bars 0 to MaxBarCount are valid, both included; any other bar gives an empty text. A date
    // shorter than four characters is returned as it is.
    if (KabukaData == nullptr || bar < 0 || bar > MaxBarCount) return std::string();
    return std::string(KabukaData->Rec[bar].Date.View().substr(0, 4));
}

void DrawUserSeries(TCanvas& c, TSisuSeries* const (&series)[5], int32_t dotw) {
    TMainState& m = MainState;
    TMacroRunState& r = m.MacroRunState;
    for (int32_t k = 1; k <= 5; ++k) {
        const TSisuSeries* s = series[k - 1];
        int32_t x = m.ChartRect.Left + dotw;
        // With a display start of 120, a range start of 100 and a candle width of 6 the first x
        // moves 120 pixels to the right.
        if (r.CalcPriod >= 1 && m.DispStartDno > Settings.RangeStartDno)
            x += (m.DispStartDno - Settings.RangeStartDno) * dotw;
        double sum6 = 0;
        if (s != nullptr && m.DispEndDno > 5)
            for (int32_t j = m.DispEndDno - 5; j <= m.DispEndDno; ++j) sum6 += (*s)[j];
        c.Pen.Width = r.SisuWidth[k];
        c.Pen.Color = Settings.DispMode == 3 ? clBlack : static_cast<TColor>(r.SisuColor[k]);
        c.Pen.Style = psSolid;
        // This changes the shared display start, not a copy. With start and end equal, no bar lies
        // more than five past the start, so the loop below draws no line.
        if (r.UseUserCanvas || !r.OrgAllChart) m.DispStartDno = m.DispEndDno;
        if (Settings.DispMode != 8 || sum6 == 0 || s == nullptr) continue;
        int32_t px = 0, py = 0;
        bool previous = false;
        // The series starts at bar 1 at the earliest, whatever the macro's start offset.
        for (int32_t j = std::max(m.DispStartDno - r.SetStartDno, 1); j <= m.DispEndDno; ++j) {
            const float v = (*s)[j];
            const int32_t y = SimSeriesToY(v);
            // A value of 0 counts as no value, and a previous y of 0 as no point, which is what
            // SimSeriesToY returns without a scale. The first five bars after the display start
            // are left out as well.
            if (j > m.DispStartDno + 5 && j <= Settings.RangeEndDno && x > 10 && previous && px != 0 && py > 0 && v != 0) {
                c.MoveTo(px, py);
                c.LineTo(x, y);
            }
            px = x;
            py = y;
            previous = true;
            // Bars before the range start do not move x, so they all fall on the first position.
            if (j >= Settings.RangeStartDno && AshiDotTable != nullptr)
                x += RoundHalfAway(static_cast<long double>(AshiDotTable->Dot[j]) * m.ScaleX);
        }
    }
}

}  // namespace

std::string SimSlotFileName(int32_t slot) {
    // Codes 1..5, 11..15 and 21..25 are the slots of kinds 3, 4 and 5.
    const int32_t group = slot / 10, k = slot % 10;
    // Slot 12 is group 1, number 2, and becomes kind 4, number 2; slot 23 becomes kind 5, number
    // 3.
    if (slot < 1 || group > 2) return std::string();
    return MacroSlotName(3 + group, k);
}

void SetSimMacroInterpreter(TBaseBiML* interpreter) {
    Interpreter = interpreter;
    // The chart's sign stage runs the slots through this hook; without an interpreter
    // RunSimMacro would run nothing anyway.
    SetSimSlotMacroRunner(interpreter ? RunSimMacro : nullptr);
}
void SetMacroSourceChecker(TMacroSourceChecker checker) { Checker = std::move(checker); }
void SetSimRunExchange(TSimRunExchange before, TSimRunExchange after) {
    ExchangeBefore = std::move(before);
    ExchangeAfter = std::move(after);
}

int32_t SimSeriesToY(float value) {
    const uint8_t pos = MainState.MacroRunState.SisuDispPos;
    // ScaleRange is tested before PriceToY is called. The result 0 makes DrawUserSeries skip the
    // line that would start at this point.
    if (ScaleRange == 0 || pos == 1 || pos == 2) return 0;
    return std::max(PriceToY(value), 0);
}

int32_t RunSimMacro(int32_t slot, uint8_t runStatus, TCanvas* canvas, int32_t issueIndex, TSisuSeries* s1,
                    TSisuSeries* s2, TSisuSeries* s3, TSisuSeries* s4, TSisuSeries* s5) {
    // These checks come before any shared state is changed, so a call without editor, interpreter
    // or data leaves the last run's state alone.
    if (!MacroEditorExists || Interpreter == nullptr || KabukaData == nullptr) return -1;
    TMainState& m = MainState;
    TMacroRunState& r = m.MacroRunState;
    TSisuSeries* const series[5] = {s1, s2, s3, s4, s5};
    try {
        const int32_t dotw = CandleDotWidth();
        ResetMacroRunState(s1, s2, s3, s4, s5);
        if (SisuPeriodTable.SimSpTenzokoRatio == 0) SisuPeriodTable.SimSpTenzokoRatio = 5.0f;
        ResetSimTally();
        // The text is cleared before reading, so that the test for an empty MacroText below speaks
        // of this slot and not of the macro run before it.
        m.MacroText.Clear();

        const std::string file = SimSlotFileName(slot);
        if (file.empty()) return -1;
        std::string text;
        ReadSimulationMacro(JoinPath(Settings.DataDir.Str(), file), text);
        if (m.MacroText.Empty()) return -1;

        m.MacroErrorText.clear();
        m.UserSisuNo = slot;
        if (r.CalcPriod != 0) {
            std::string period;
            GetRecentPeriodRange(r.CalcPriod, m.DispStartDno, m.DispEndDno, period);
        }
        // Display mode 8 takes its range from the settings and so overrides a recent period found
        // just above.
        if (Settings.DispMode == 8) {
            m.DispStartDno = Settings.RangeStartDno;
            m.DispEndDno = Settings.RangeEndDno;
            ShowChartMessage(0, false, GetSettingColor(10),
                             "ｼﾐｭﾚｰｼｮﾝ期間 :" + YearMonth(m.DispStartDno) + "-" + YearMonth(m.DispEndDno) + "    ");
        }
        // Both ends are clamped before they index Rec. The loop that follows skips bars without a
        // date but stops at the end bar, so start never passes end.
        m.DispStartDno = std::clamp(m.DispStartDno, 0, MaxBarCount);
        m.DispEndDno = std::clamp(m.DispEndDno, 0, MaxBarCount);
        while (m.DispStartDno < m.DispEndDno && KabukaData->Rec[m.DispStartDno].Date.Length() == 0) ++m.DispStartDno;
        // Copied only now, so that the calculation range starts at the first dated bar too.
        m.CalcStartDno = m.DispStartDno;
        m.CalcEndDno = m.DispEndDno;

        const TMacroCheckResult check = Checker ? Checker(SimMacroKind) : TMacroCheckResult{};
        if (r.BackTest) return -1;
        if (!check.Error.empty()) {
            // Only display mode 8 keeps the text of a check error; the other modes learn of it by
            // the -1 alone.
            if (Settings.DispMode == 8)
                m.MacroErrorText = FloatToFixedText(5, 0, check.Line) + ":" + FloatToFixedText(5, 0, check.Column + 1) + " : " +
                                   check.Error;
            return -1;
        }
        // The check has to come first: its line and column then count in the source without the
        // wrapping.
        WrapMacroLoop(m.MacroText, SimulationWrap, r.DnoLoop, r.OrgAllChart, r.UseUserCanvas != 0, m.FirstFunctionLine);

        // A null canvas is allowed: the macro still runs and its trades are counted, but the user
        // series are not drawn.
        if (canvas != nullptr) {
            canvas->Font.Size = Settings.FontSize;
            canvas->Font.Color = GetSettingColor(10);
            canvas->Brush.Color = GetSettingColor(2);
        }
        if (Settings.DispMode == 8 && slot >= 1 && slot <= 5 && !r.SisuName.empty())
            ShowChartMessage(0, false, GetSettingColor(10),
                             std::string("ﾏｸﾛ:(") + static_cast<char>('A' + slot - 1) + ")" + std::string(CutAtCharBoundary(r.SisuName, 57)) + "   ");

        // The named indicator series come with the screening's pre-computation.
        DrawMacroOverlayWords(text, true, nullptr);
        if (canvas != nullptr) canvas->Brush.Style = bsClear;

        Interpreter->Abort();
        Interpreter->AllowPause = false;
        // UserSisuNo held the slot during the preparation and is 1 while the macro runs.
        m.UserSisuNo = 1;
        r.MacroTradeFlags = 0;
        m.MacroErrorText.clear();
        m.MacroRunStatus = runStatus;
        m.MacroRunState.SimMeigaraIndex = issueIndex;
        if (ExchangeBefore) ExchangeBefore();
        Interpreter->Run(m.MacroText);
        // This is called before the error text is looked at, so a run that ends with an error text
        // still hands its values back.
        if (ExchangeAfter) ExchangeAfter();
        if (!Interpreter->ErrorText.empty()) {
            const int32_t line = Interpreter->ErrorLine();
            m.MacroErrorLine[SimMacroKind] = r.OrgAllChart && !r.UseUserCanvas ? line - 1 : line + 1;
            m.MacroErrorText = Interpreter->ErrorText;
            return -1;
        }

        if (canvas != nullptr) DrawUserSeries(*canvas, series, dotw);
        // The closing trade at the last bar's close has to be recorded before the results are
        // computed, or they would not include it.
        if (r.TejimaiAll || (Settings.DispMode == 1 && Settings.TjimaiAllAtLastFlag))
            RecordSimTrade(m.DispEndDno, 20, KabukaData->Rec[m.DispEndDno].Close, SimCloseAll, "A");
        CalcSimTradeResults();
        // The curve comes after CalcSimTradeResults and goes to the graph box, whatever canvas was
        // passed in.
        if (Settings.DispMode == 8) DrawSimProfitCurve(false, m.DispStartDno, m.DispEndDno, m.GraphBox.Canvas());
        return 0;
    } catch (const EQuelbaFault&) {
        // Platform faults raised in the preparation, the run or the drawing end here as -1;
        // exceptions of other types pass on to the caller.
        return -1;
    }
}
