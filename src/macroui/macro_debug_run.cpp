/*
 * Checks, prepares and runs the macro shown in the editor. PrepareEditorRun loads the text and run
 * state into MainState and UserChartState and describes the run in a TEditorRunPlan;
 * RunPreparedMacro then relies on both. EditorRunResultMessage words the outcome, and
 * AfterEditorRun brings the issue index and the lists up to date. Wrapping the macro in a loop
 * moves its lines, so breakpoint numbers are shifted on the way in and message numbers on the way
 * out.
 */
#include "macroui/macro_debug_run.h"

#include "chart/chart_title.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/chumoku_members.h"
#include "data/kigyo_records.h"
#include "data/meigara_list_files.h"
#include "data/price_model.h"
#include "data/recent_period.h"
#include "lists/chumoku_menus.h"
#include "lists/list_tree.h"
#include "macro/biml.h"
#include "macro/chartlib/macro_precalc.h"
#include "macro/macro_checker.h"
#include "macro/macro_loop_wrap.h"
#include "macro/macro_overlay_words.h"
#include "macro/macro_run_reset.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"
#include "state/user_chart_state.h"

#include <string_view>

namespace {

// Line numbers given here count from 1; -1 goes with messages that belong to no line.
TEditorMessage Message(TColor color, int32_t line, std::string text) {
    return TEditorMessage{true, color, line, std::move(text)};
}

// A positive line number of a memo line, else 0.
int32_t MemoNumber(const std::string& line) { return TextToInt(TrimBlanks(line)); }

// Case matters, so the text and the words both have to be upper case.
bool Has(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

// Step 8: the bar range of the run before the checker; the period text when one was made.
std::string ChooseRunRange(int32_t calcPriodMonths) {
    TMainState& m = MainState;
    std::string period;
    // CalcPriod only chooses the branch; the length of the range comes from calcPriodMonths. This
    // branch sets display and calculation range alike, while the other leaves the display range
    // alone and returns an empty period text.
    if (m.MacroRunState.CalcPriod > 0) {
        int32_t first = 0, last = 0;
        GetRecentPeriodRange(calcPriodMonths, first, last, period);
        m.DispStartDno = first;
        m.DispEndDno = last;
        m.CalcStartDno = first;
        m.CalcEndDno = last;
    } else {
        m.CalcStartDno = Settings.RangeStartDno;
        m.CalcEndDno = Settings.RangeEndDno;
    }
    // Applies to both branches, as the display range may not have been set by either.
    if (m.DispStartDno < 1) m.DispStartDno = 1;
    return period;
}

// Step 13: the program's overlays the macro names are drawn on the chart image first.
void DrawOverlaysTheMacroNames() {
    if (KabukaData == nullptr) return;
    // A chart image without width offers nothing to draw on, so null is passed in place of its
    // canvas.
    TCanvas* chart = MainState.ChartBox.Width() > 0 ? &MainState.ChartBox.Canvas() : nullptr;
    DrawMacroOverlayWords(UserChartState.MacroUpperText, false, chart);
}

// Step 15: the two range edits (only checked; the run's range is the display range).
bool RangeEditsValid(TEditorRunPlan& plan) {
    const TMainState& m = MainState;
    // An edit without a positive number takes the bound of the display range: "0" with
    // DispStartDno 120 becomes " 120". The plan carries the new text.
    if (TextToInt(plan.StartDnoText) < 1) plan.StartDnoText = " " + std::to_string(m.DispStartDno);
    if (TextToInt(plan.EndDnoText) < 1) plan.EndDnoText = " " + std::to_string(m.DispEndDno);
    const int32_t start = TextToInt(TrimBlanks(plan.StartDnoText));
    const int32_t end = TextToInt(TrimBlanks(plan.EndDnoText));
    // Equal bounds pass.
    return start > 0 && end > 0 && end >= start;
}

}  // namespace

TEditorMessage CheckEditorMacro(TBaseBiML& interpreter, const std::vector<std::string>& rows, int32_t checkedSlot) {
    TMainState& m = MainState;
    m.MacroText.Clear();
    // Rows are trimmed but keep their case, unlike in PrepareEditorRun, which also upper-cases
    // them.
    for (const std::string& row : rows) m.MacroText.Add(std::string(TrimBlanks(row)));
    // A slot outside 1 to 5 does not stop the check; UserSisuNo just keeps its value.
    if (checkedSlot >= 1 && checkedSlot <= 5) m.UserSisuNo = checkedSlot;
    int32_t lineIndex = 0, textLength = 0;
    std::string message;
    CheckMacroSource(0, false, m.MacroKind, lineIndex, textLength, message, true);
    if (!message.empty()) return Message(CheckFaultColor, lineIndex + 1, message);
    // No loop wrap is made, so the interpreter's lines are the editor's.
    if (interpreter.Check(m.MacroText)) return Message(InfoColor, -1, " 構文エラーはありません。");
    return Message(CheckFaultColor, interpreter.ErrorLine() + 1, interpreter.ErrorText);
}

void PrepareEditorRun(TEditorRunSender sender, const TEditorRunInput& input, TEditorRunPlan& plan) {
    TMainState& m = MainState;
    TMacroRunState& r = m.MacroRunState;
    plan = TEditorRunPlan{};
    m.MacroDebugOn = true;
    plan.StartDnoText = input.StartDnoText;
    plan.EndDnoText = input.EndDnoText;
    UserChartState.UserCanvasRequested = false;

    m.MacroText.Clear();
    UserChartState.MacroUpperText.clear();
    std::vector<TSisuSeries>& series = UserChartState.RunSeries;
    // The five elements must exist before their addresses are taken, and resizing the vector to a
    // larger size later could move them.
    series.resize(5);
    ResetMacroRunState(&series[0], &series[1], &series[2], &series[3], &series[4]);
    // A re-run skips this clearing; the other senders start with these values and work areas
    // empty.
    if (sender != TEditorRunSender::ReRun) {
        r.SimValueA = {};
        r.SimValueB = {};
        r.SimWorkA = {};
        r.SimWorkB = {};
    }
    MainWindowServices().ClearPrintMemo();
    for (const std::string& row : input.Rows) {
        // Two copies are kept: MacroText has the trimmed lines that will run, MacroUpperText the
        // untrimmed rows joined without line ends, for looking up words.
        m.MacroText.Add(Cp932Upper(TrimBlanks(row)));
        UserChartState.MacroUpperText += Cp932Upper(row);
    }

    // By now the run state is reset and the text loaded, so a refusal leaves both changed. It
    // shows its own message box and leaves plan.Message alone.
    if (input.CheckedSlot < 1 || input.CheckedSlot > 5) {
        WarningBeep();
        ShowMessage("実行するマクロを選んでください。");
        return;
    }
    m.UserSisuNo = input.CheckedSlot;

    const std::string period = ChooseRunRange(input.CalcPriodMonths);
    int32_t lineIndex = 0, textLength = 0;
    std::string message;
    CheckMacroSource(0, sender == TEditorRunSender::Exec, m.MacroKind, lineIndex, textLength, message);
    // With a calculation period the display range is taken from the calculation range again after
    // the checker, so the two agree whatever the range is by then.
    if (r.CalcPriod != 0) {
        m.DispStartDno = m.CalcStartDno;
        m.DispEndDno = m.CalcEndDno;
    }
    if (!message.empty()) {
        plan.Message = Message(RunFaultColor, lineIndex + 1, message);
        return;
    }
    // The start must lie before the end, so a range from 100 to 100 is refused here, though
    // RangeEditsValid would accept it.
    if (m.DispEndDno <= 0 || m.DispStartDno >= m.DispEndDno) {
        plan.Message = Message(RunFaultColor, -1, "マクロ計算期間が不正または式がゼロ以下です。(" + period + ")");
        return;
    }

    if (sender == TEditorRunSender::Exec) {
        // Without the user canvas, Exec is done once the chart is redrawn. The plan returns with
        // ChartRedrawn set and Ready not set, so there is nothing for RunPreparedMacro to do.
        if (!r.UseUserCanvas) {
            m.SuppressPaint = 0;
            MainWindowServices().ShowMeigaraChart();
            plan.ChartRedrawn = true;
            return;
        }
        // The macro draws on the user canvas.
        m.SuppressPaint = 1;
    } else {
        // Runs other than Exec never use the user canvas, whatever the macro asked for; the wrap
        // below therefore gets false for it.
        r.UseUserCanvas = 0;
    }

    DrawOverlaysTheMacroNames();
    CallPrecalcMacroSisu(r, m.MeigaraIndex, m.DispStartDno, m.DispEndDno);

    // Lines map through the checker's FUNCTION line, the editor's own index.
    const int32_t functionLine = m.FirstFunctionLine;
    // FirstFunctionLine is passed along as well, which is why its value was copied beforehand: the
    // line mapping needs the position in the unwrapped text.
    plan.Wrapped = WrapMacroLoop(m.MacroText, EditorRunWrap, r.DnoLoop, r.OrgAllChart, r.UseUserCanvas != 0,
                                 m.FirstFunctionLine);
    if (!plan.Wrapped) {
        // Without a wrap the range edits are emptied and not checked.
        plan.StartDnoText.clear();
        plan.EndDnoText.clear();
    } else if (!RangeEditsValid(plan)) {
        plan.Message = Message(CheckFaultColor, -1, " 計算期間の設定に誤りがあります。");
        return;
    }
    plan.FunctionLine = plan.Wrapped ? functionLine : 0;
    // Exec gets no breakpoints, in line with RunPreparedMacro, which forbids it to pause.
    if (sender != TEditorRunSender::Exec)
        plan.BreakLines = BreakpointRunLines(input.BreakLines, plan.Wrapped, plan.FunctionLine);
    // Reached only when no check above has returned, so an early return never sets Ready.
    plan.Ready = true;
}

TStringList BreakpointRunLines(const std::vector<std::string>& memoLines, bool wrapped, int32_t functionLine) {
    TStringList lines;
    for (const std::string& line : memoLines) {
        const int32_t s = MemoNumber(line);
        if (s <= 0) continue;
        lines.Add(std::to_string(s - 1 + MacroLineShift(wrapped, functionLine, s - 1)));
    }
    return lines;
}

std::vector<int32_t> BreakpointRows(const std::vector<std::string>& memoLines, int32_t rowCount) {
    std::vector<int32_t> rows;
    for (const std::string& line : memoLines) {
        const int32_t n = MemoNumber(line);
        // Numbers past the end are dropped: with 10 rows, 10 gives row 9 and 11 gives nothing.
        if (n > 0 && n <= rowCount) rows.push_back(n - 1);
    }
    return rows;
}

TEditorMessage EditorRunResultMessage(const TBaseBiML& interpreter, uint8_t status, bool wrapped,
                                      int32_t functionLine) {
    // For any other status the message is a default-constructed one.
    if (status != TBaseBiML::rsIdle && status != TBaseBiML::rsPaused) return {};
    const int32_t runLine = interpreter.ErrorLine();
    const int32_t line = runLine + 1 - MacroLineShift(wrapped, functionLine, runLine);
    const std::string& error = interpreter.ErrorText;
    const bool paused = MainState.MacroPaused;
    if (status == TBaseBiML::rsIdle) {
        if (error.empty()) return Message(InfoColor, -1, " エラーはありません。");
        // In an ended run, MacroPaused turns the error text into a piece of information instead of
        // a fault.
        if (paused) return Message(InfoColor, line, "SetPauseで停止 : " + error);
        return Message(RunFaultColor, line, error);
    }
    // In a paused run the order is the other way round: an error text comes before the pause. With
    // neither an error nor MacroPaused, a breakpoint is taken as the cause.
    if (!error.empty()) return Message(RunFaultColor, line, error);
    if (paused) return Message(InfoColor, line, "SetPauseで停止中...");
    return Message(InfoColor, line, "ブレイクポイントで停止中...");
}

void AfterEditorRun() {
    TMainState& m = MainState;
    // After a back test the issue index is set again from the number remembered for the data kind.
    // Kinds 3 and 6 share one, and kinds not listed fall back to 1.
    if (m.MacroRunState.BackTest) {
        int32_t index = 1;
        switch (Settings.DataKind) {
            case 0: index = Settings.UNoBefore; break;
            case 3: case 6: index = Settings.QNoBefore; break;
            case 7: index = Settings.TNoBefore; break;
            default: break;
        }
        // A remembered 0 means no issue here and is replaced by 1.
        m.MeigaraIndex = index == 0 ? 1 : index;
        Settings.RangeStartDno = 0;
        NowMeigaraNo = 0;
        KigyoIndex = 0;
    }
    std::string& text = UserChartState.MacroUpperText;
    text = Cp932Upper(text);
    // What the macro's text contains decides, not what the run did: without either word the lists
    // are taken as unchanged and the rest is skipped.
    if (!Has(text, "CLEARCHUMOKU") && !Has(text, "WRITECHUMOKU")) return;
    CountChumokuMembers();
    RebuildChumokuMenus();
    UpdateChumokuCaptions();
    if (m.ListTabShown) BuildListTree();
    if (m.ChartBox.Width() > 0) DrawChartTitle(&m.ChartBox.Canvas(), m.MeigaraIndex);
    m.ListsChanged = true;
    SaveMeigaraList(true);
    m.SuppressPaint = 0;
}

uint8_t RunPreparedMacro(TBaseBiML& interpreter, TEditorRunSender sender, const TEditorRunPlan& plan) {
    TMainState& m = MainState;
    // A paused run ends first, so that Run starts the macro from its beginning.
    if (sender == TEditorRunSender::Run) interpreter.Abort();
    // Exec runs through without pausing; the other senders may stop at breakpoints or pauses.
    interpreter.AllowPause = sender != TEditorRunSender::Exec;
    m.MacroErrorText.clear();
    interpreter.BreakLines = plan.BreakLines;
    m.MacroRunStatus = 4;
    // Cleared before the run, because EditorRunResultMessage reads it afterwards and must not see
    // the pause of an earlier run.
    m.MacroPaused = false;
    try {
        interpreter.Run(m.MacroText, sender == TEditorRunSender::Step);
    } catch (...) {
        // The window stays usable; what follows a run still happens.
    }
    // Reached after an exception too, since the handler swallows it, so the breakpoints do not
    // carry over into the interpreter's next run.
    interpreter.BreakLines.Clear();
    return interpreter.Status();
}

// Runs MacroText as it stands, so PrepareEditorRun must have filled it. Pauses are off and
// breakpoints cleared, so the run is not held up halfway.
uint8_t RerunOnUserCanvas(TBaseBiML& interpreter) {
    TMainState& m = MainState;
    interpreter.AllowPause = false;
    m.MacroErrorText.clear();
    interpreter.BreakLines.Clear();
    // An exception ends the run quietly, and the caller still gets the interpreter's status.
    try {
        interpreter.Run(m.MacroText, false);
    } catch (...) {
    }
    return interpreter.Status();
}
