#pragma once
// The watch-list commands of the main window: putting the shown issue into or out of the
// lists.
#include <cstdint>
#include <string>

// The membership change that a menu item (by its name) or a numbered command asks:
// "mnChumokuB" / "pmChumokuB" toggle list B, "pmChumokuBOnly" makes B the only list,
// "mnChumokuBDel" / "pmChumokuBDel" take the issue out of B, "mnChumokuAllDel" /
// "pmChumokuAllDel" out of all. Another sender names its command ("cmd193") or falls back
// to MainState.LastCommandNo: 192..201 put the issue in, 202..211 take it out, 212 out of
// all. Only in the single chart with stock data (kinds 3 and 5; others beep). The lists
// are then recounted, their menus rebuilt, the list tree rebuilt while its tab is shown,
// the chart title redrawn and the issue list saved.
void mnChumokuAClick(const std::string& sender);
