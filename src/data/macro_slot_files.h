#pragma once
// Readers of the macro slot files (ChartA.sim .. ChartE.sim, user indicators, simulations):
// each line upper-cased, its "//" comment cut and trimmed; the kept lines are joined into
// one text, each after a blank. The raw lines also go to MainState.MacroText for the
// checker's line numbers. A missing or unreadable file gives an empty joined text.
#include <cstdint>
#include <string>

// User chart: appends to MacroText; leftDataNum takes the last "SETLEFTDATANUM :=" value.
void ReadUserChartMacro(const std::string& fileName, int32_t& leftDataNum, std::string& joined);
// User indicator: appends to MacroText.
void ReadUserSisuMacro(const std::string& fileName, std::string& joined);
// Simulation: clears MacroText first, stores every cleaned line (the empty ones too) and
// joins only the lines that begin with a single-byte character.
void ReadSimulationMacro(const std::string& fileName, std::string& joined);

// MainState.UserChartLeftDataNum[1..5]: all 0, then the left count of the first checked
// user chart menu item, read from its "ChartA.sim" .. "ChartE.sim" in the data folder.
void ReadUserChartLeftDataNum();
