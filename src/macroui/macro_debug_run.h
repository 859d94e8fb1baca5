#pragma once
// The macro editor's check and debug run without its window: the syntax check of the
// editor lines, the preparation of a run exactly as the chart prepares its macros (run
// state, checker, bar range, loop wrap, the drawings and series the macro builds on,
// breakpoints as run lines), the message a run leaves when it returns, and what follows
// every run (a back-test's issue, changed watch lists).
#include "platform/canvas_types.h"
#include "state/string_list.h"

#include <cstdint>
#include <string>
#include <vector>

class TBaseBiML;

// Colours of the message line: faults of a check, faults of a run, information.
constexpr TColor CheckFaultColor = clRed;
constexpr TColor RunFaultColor = clMaroon;
constexpr TColor InfoColor = clBlue;
// The background of an editor row that carries a breakpoint.
constexpr TColor BreakRowColor = 0xF0CAA6;

// The button that started a run.
enum class TEditorRunSender { Run, Step, ReRun, Exec };

// A message for the editor's message line: line counted from 1, -1 for none.
struct TEditorMessage {
    bool Shown = false;
    TColor Color = 0;
    int32_t Line = -1;
    std::string Text;
};

// What the window hands over: its rows (without line ends), the first checked slot box
// (0 none), the search page's period in months, the two range edits and the breakpoint
// memo's lines.
struct TEditorRunInput {
    std::vector<std::string> Rows;
    int32_t CheckedSlot = 0;
    int32_t CalcPriodMonths = 0;
    std::string StartDnoText;
    std::string EndDnoText;
    std::vector<std::string> BreakLines;
};

struct TEditorRunPlan {
    bool Ready = false;         // the interpreter is to run MainState.MacroText
    bool ChartRedrawn = false;  // Exec without the user canvas: the chart ran the macro instead
    TEditorMessage Message;     // a refusal's message
    bool Wrapped = false;       // the main block was wrapped in the loop over the bars
    int32_t FunctionLine = 0;   // 0-based editor index of the first FUNCTION line, 0 none
    std::string StartDnoText;   // what the two range edits show now
    std::string EndDnoText;
    TStringList BreakLines;     // breakpoints as 0-based run lines
};

// The syntax check: MainState.MacroText from the rows, the checker in its check-only mode
// (no list, setting or window changed), then the interpreter's check. The message to show
// (always one). checkedSlot 0 keeps MainState.UserSisuNo.
TEditorMessage CheckEditorMacro(TBaseBiML& interpreter, const std::vector<std::string>& rows, int32_t checkedSlot);

// A run's preparation after the slot file was written. Without a checked slot box it beeps
// and says "実行するマクロを選んでください。" (the run state is reset all the same).
void PrepareEditorRun(TEditorRunSender sender, const TEditorRunInput& input, TEditorRunPlan& plan);

// The prepared text run in the interpreter, pausing allowed except for Exec; Run ends a
// paused run first and starts afresh, the others go on with a paused one. The status Run
// returned; an exception escaping the run is swallowed.
uint8_t RunPreparedMacro(TBaseBiML& interpreter, TEditorRunSender sender, const TEditorRunPlan& plan);
// The user canvas's re-run: the text of the last run again, without pauses or breakpoints.
uint8_t RerunOnUserCanvas(TBaseBiML& interpreter);

// Breakpoint memo lines as 0-based run lines: numbers above 0 only, moved by the loop
// wrap's line shift.
TStringList BreakpointRunLines(const std::vector<std::string>& memoLines, bool wrapped, int32_t functionLine);
// The 0-based rows the memo lines mark: numbers above 0 that name an existing row.
std::vector<int32_t> BreakpointRows(const std::vector<std::string>& memoLines, int32_t rowCount);

// The message after Run returned status (0 ended, 2 paused, 1 still running: none).
TEditorMessage EditorRunResultMessage(const TBaseBiML& interpreter, uint8_t status, bool wrapped,
                                      int32_t functionLine);

// After every run: a back-test puts the shown issue back; a macro that names ClearChumoku
// or WriteChumoku gets the watch lists recounted, shown and saved.
void AfterEditorRun();
