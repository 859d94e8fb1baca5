#pragma once
// The macro menu: user charts A..E, the macro shown by each user-indicator display 1..5,
// simulations A..E, the macro editor in the right kind, the macro search and back-test.
// The commands set the flags the chart redraw reads and repaint.
#include "pages/page_steps.h"

#include <cstdint>
#include <string>
#include <vector>

// mnUserChart1Click: the chart is the digit that ends the sender's name (mnUserChart3 is C).
void UserChartClick(const std::string& sender);
void MultUserChartClick();
// mnUser11Click .. mnUser51Click: item mnUser<d><m> shows macro m in display d.
void UserSisuItemClick(const std::string& sender);
// mnSGNUser1Click: simulation k from the sender's name (mnSGNUser2 is B).
void SGNUserClick(const std::string& sender);
// Sign 1 and the short-term signals off, partial loading off, and only simulation n - 4
// checked for n = 5..9; any other n only clears the simulations.
void SelectSGNUserDisplay(int32_t n);

// The editor commands; macroKind 1 user chart, 2 user indicator, 4 macro search, 5 back-test.
void EditMacroClick(int32_t macroKind);

// The handlers by name.
const std::vector<TSenderCommand>& MacroMenuCommands();
