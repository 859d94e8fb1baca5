#pragma once
// Switches of the navigation menus: the moon-age marks of the price chart ("月齢"), the
// profit-and-loss graph of the simulations beside the chart (three items that are one
// switch) and the reading of only the bars that the chart shows. Each keeps its setting
// in Settings, its check mark in MainState, and lays out or repaints the window.
#include "chart/overlay_commands.h"
#include "state/main_state.h"

#include <vector>

// "月齢" (mnMonth); also the user-tool commands 92 and 103.
void sbMonthClick();

// The profit-and-loss items mnDispSimSonekizu, mnDispQuelbaSonekizu and
// mnDispTradeSonekizu: the check of `clicked` flips, the other two follow it and
// Settings.SimSonekiZuFlag takes it, then the window is laid out again. With
// clearSuppressPaint the paint lock is lifted first, so that the redraw is not swallowed.
void SwitchSonekizu(bool TMainState::*clicked, bool clearSuppressPaint);
// "シミューレーション損益図" (menu "マクロ"); also the user-tool command 130.
void mnDispSimSonekizuClick();
// "  〃　損益図の表示" (menu "テクニカル").
void mnDispQuelbaSonekizuClick();

// "表示範囲のデータのみ読込(スピードUp)": flips the check and the setting and makes the
// shown issue load afresh; switching it on also ends both line edit modes and the day-count
// and change-rate tool.
void mnReadDataWithinChartClick();

// The handlers above by their names, for the menu items and the command catalog.
const std::vector<TOverlayCommand>& NavigationToggleCommands();
