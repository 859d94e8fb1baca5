#pragma once
// The creation of the main window apart from its widgets: the starting values, the
// settings, lists and side-data files read in their order, each block guarded so that a
// failing block shows its own message (or none) and the start goes on.
#include <cstdint>
#include <string>

// The fixed tables and the state's lists, before the widgets are created.
void RunAllocationSteps();
// Runs the blocks after the widgets exist. Window routines that belong to later features
// (list menus, the tool bar, the display conditions, the placement) are reached through
// the main window services.
void RunFormCreateSteps();

// The issue to show first, by data kind (0 U, 3 Q, 4 A, 5 D, 6 C, 7 T), into
// MainState.MeigaraIndex; the QPAC position is used once and then set back to 1.
void ChooseStartIssue();

// Loads Kabu.lst into the stock master list, counts the issues per sector into
// MainState.ListWork and rebuilds the list menus; the data kind is restored afterwards and
// its own list reloaded when it is not 3. Also used after a settings import.
void LoadStartupLists();

// Caption of item j-1 (sector j, 1..41) of the sector list menus: the name and its count.
std::string GyoshuListCaption(int32_t j);

// "今日のランキング(" + the ranking date + ")", or "今日のランキング(なし)".
std::string RankingMenuCaption();

// The message of the data-kind-5 start.
extern const char* const QpacOnlyStartMessage;
