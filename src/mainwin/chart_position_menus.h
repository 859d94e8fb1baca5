#pragma once
// The items, buttons and command handlers of the start and end position commands, the
// cross-cursor width and chart share settings, the parabolic, Sinohara, forecast,
// Fibonacci, memo, simulation-condition and search commands, and the popup of the "位"
// button. Built ahead of the command catalog's menus, so its items are the only ones.
class TMainForm;

void BuildChartPositionMenus(TMainForm& form);
