#pragma once
// The 複数 menu, its twin in the chart popup and the buttons sbWideA..sbWideJ: choosing the
// list that the multi-issue display pages through and switching the display on. Any fault
// ends a handler silently; refusals show their message or beep.
#include <cstdint>
#include <string>

// The 複数 items by the sender's name ("mnWideAll", "mnWideSijoTaisho", "pmWideChumokuC",
// "sbWideB", "mnWideTextList3", "pmWideRankTosho2D", "mnWideETF" ...). The sector items
// (and the numbered sector commands) come with list kind 17 set, the watched-sector group
// items with list kind 26.
void pmWideChumokuAClick(const std::string& sender);
// The first entry that is a member of watch list 1..10, or `index` when there is none.
int32_t FindFirstChumokuMember(int32_t index, int32_t list);
// "     〃    （商品先限つなぎ足）": the front-month series of the commodities.
void mnWideShohinClick(const std::string& sender);
// The sector items mnFG1..mnFG36 and pmFG1..pmFG36.
void pmFG1Click(const std::string& sender);
// The start item: every list from its first issue, or from the shown one.
void mnWideStartFlagClick(const std::string& sender);
