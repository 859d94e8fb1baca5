#pragma once
// The runner of the simulation, macro search and back-test slot macros over the bars of
// the loaded issue: reads the slot file, fixes the run range, has the macro checked,
// wraps it in the loop over bars, runs it on the interpreter, draws its five user series
// on the price pane, closes the open trades when asked and computes the trade results and
// the profit curve.
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <functional>
#include <string>

class TBaseBiML;

// The slot file of a slot code: 1..5 "JokenA.sim".., 11..15 "SearchA.sim".., 21..25
// "BkTestA.sim"..; "" for any other code.
std::string SimSlotFileName(int32_t slot);

// The interpreter the runs use (the main window's, or a test's); none: nothing runs.
void SetSimMacroInterpreter(TBaseBiML* interpreter);

// The macro check of kind 3 (simulation): expands the execution-condition header of
// MainState.MacroText and sets the run conditions; an error gives its text, line and
// column. Until the checker is installed the text runs as it stands.
struct TMacroCheckResult {
    std::string Error;  // empty: passed
    int32_t Line = 0;
    int32_t Column = 0;
};
using TMacroSourceChecker = std::function<TMacroCheckResult(int32_t macroKind)>;
void SetMacroSourceChecker(TMacroSourceChecker checker);

// The chart built-ins' data exchange just before and just after the interpreter runs
// (the bars and series the macro reads, the results it leaves). No-ops until installed.
using TSimRunExchange = std::function<void()>;
void SetSimRunExchange(TSimRunExchange before, TSimRunExchange after);

// y of a user-series value on the price pane: 0 without a price scale or when the
// indicator is placed outside the price pane, never negative.
int32_t SimSeriesToY(float value);

// Runs slot macro `slot` with run status runStatus on canvas for the issue at issueIndex;
// series1..5 are the run's five user series. 0 after a completed run, -1 when it did not
// run (no macro editor, unknown slot, empty file, back-test condition, check or run error,
// a fault on the way).
int32_t RunSimMacro(int32_t slot, uint8_t runStatus, TCanvas* canvas, int32_t issueIndex, TSisuSeries* series1,
                    TSisuSeries* series2, TSisuSeries* series3, TSisuSeries* series4, TSisuSeries* series5);
