#pragma once
// The program's own macros: five kinds (1 user chart, 2 user indicator, 3 simulation,
// 4 macro search, 5 macro back-test) with five slots A..E (1..5) each, every one a text
// file in the data folder. Writing a slot picks the macro's name and full-canvas
// condition out of its text into the settings and the menu captions.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t MacroKindCount = 5;

// The slot file's name ("ChartA.sim", "SisuB.sim", "JokenC.sim", "SearchD.sim",
// "BkTestE.sim"); empty for a kind or slot outside 1..5.
std::string MacroSlotName(int32_t kind, int32_t slot);
// The slot file in the data folder (Settings.DataDir); empty as above. Open it through
// SysPath: a file whose name differs only in letter case is the slot's file.
std::string MacroSlotFileName(int32_t kind, int32_t slot);

// The settings of a kind: the slot's shown flag (UserChart1Flag, UserSisu1Flag,
// SgnUser1Flag, Search1Flag, BackTest1Flag ...) and the slot last opened in the editor
// (searches and back-tests share one); null for a kind or slot outside 1..5.
bool* MacroSlotShownFlag(int32_t kind, int32_t slot);
int32_t* MacroRememberedSlot(int32_t kind);

// The slot file of the editor's first checked slot box for MainState.MacroKind; empty
// when no box is checked or the kind is not 1..5.
std::string CurrentSlotPath();

// The macro's name: the value of the first "SisuName :=" line as written (case and quotes
// kept, the closing character dropped); empty when there is none.
std::string GetEditorSisuName(const std::vector<std::string>& lines);
// The value of the first "FullCanvas :=" line that is not commented out: true for on or
// true, false otherwise or without such a line.
bool GetEditorFullCanvas(const std::vector<std::string>& lines);

// Writes text (the editor's text: CP932, CR LF between lines) to path, replacing the file
// whole, then stores the macro's name (and a user chart's full-canvas condition) for slot
// UserChartState.CurSlot of MainState.MacroKind and captions its menu items. False when
// nothing was written (an empty path, or the write failed): the names, flags and captions
// stay as they were.
bool WriteMacroSlot(const std::string& path, const std::string& text);

// The editor text's lines: split at CR LF (a lone LF too).
std::vector<std::string> MacroTextLines(const std::string& text);
