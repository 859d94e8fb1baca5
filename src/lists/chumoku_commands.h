#pragma once
// The watch-list commands of the main window: opening a member of a list from its menus,
// and putting the shown issue into or out of the lists.
#include <cstdint>
#include <string>

// A member item of watch list 1..10 was chosen (its caption begins with the issue code):
// switches to the stock data when another kind is in force, shows the member's chart and
// places the list walk on it. An unknown code or a failed switch changes nothing.
void ShowChumokuMember(int32_t list, const std::string& caption);

// The membership change that a menu item (by its name) or a numbered command asks:
// "mnChumokuB" / "pmChumokuB" toggle list B, "pmChumokuBOnly" makes B the only list,
// "mnChumokuBDel" / "pmChumokuBDel" take the issue out of B, "mnChumokuAllDel" /
// "pmChumokuAllDel" out of all. Another sender falls back to MainState.LastCommandNo
// (192..201 put in, 202..211 take out, 212 all out). Only in the single chart with stock
// data (kinds 3 and 5; others beep). The lists are then recounted, their menus rebuilt
// and the chart title redrawn.
void ChumokuMembershipClick(const std::string& sender);
