#pragma once
// The macro checker: before a macro runs, its lines in MainState.MacroText pass through
// it once. It refuses a few mistakes with a message, expands the {$DefInit}, {$DefResult}
// and {$DefEnd} shorthand lines, turns the editor's one-slash comment lines into comments
// of the interpreter, and reads the execution-condition header (keyword ":=" value ";"
// lines such as "DnoLoop:=off;" or "SisuColor1:=red,2;") into MainState.MacroRunState
// and the settings, blanking each such line so that line numbers stay as they were.
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>

// Checks MainState.MacroText in place. panePos: the indicator pane 1..6 the user
// indicator is drawn in (0 otherwise), which picks the period colours of SisuColor;
// allowUserCanvas: a UserCanvas line may open the user canvas; kind: the macro kind,
// 2 for the user indicator conditions (SisuSelNo, SisuCalcPara, SisuAlarmLevel).
// lineIndex: the 0-based line looked at when the check stopped; textLength: the sum of
// the lengths of the lines looked at; message: empty when the check passed.
// checkOnly (the editor's syntax check): ClearChumoku, SisuSelNo, SisuCalcPara,
// SisuAlarmLevel, ReadOtherDataE, the "=" form of CalcPriod, UseGraphCanvas and
// UserCanvas test their values but change no list, setting, layout or window.
// Nothing happens while the macro editor does not exist.
void CheckMacroSource(int32_t panePos, bool allowUserCanvas, int32_t kind, int32_t& lineIndex,
                      int32_t& textLength, std::string& message, bool checkOnly = false);

// The value of a keyword line: upper-cased, without blanks, between ":=" and ";". A line
// without ":=" or ";" gives an empty value and its message; a line without the keyword
// gives nothing.
void GetConditionValue(const std::string& keyword, const std::string& line, std::string& value,
                       std::string& message);

// A colour value "name[,width]": a colour name or a colour setting's name, width 1..3
// (1 otherwise). An unknown name gives its message and false.
bool ParseColorSpec(int32_t panePos, TColor& colour, int32_t& width, const std::string& value,
                    std::string& message);

// Installs the checker for the simulation, search and back-test runner.
void InstallMacroSourceChecker();

// The loop wrap puts two lines into the run text: its head after the main block's BEGIN
// line and an END; before the block's closing line. Run and editor lines differ by the
// shift this gives: 0 when no wrap was made, 1 for a line before the first FUNCTION line
// (or any line when the macro has none: functionLine 0), 2 from there on. functionLine is
// the 0-based editor index of that line, as the checker finds it (before the wrap).
// Editor line S (1-based) is run line S - 1 + shift(S); run line r (0-based) is editor
// line r + 1 - shift(r).
int32_t MacroLineShift(bool wrapped, int32_t functionLine, int32_t line);
