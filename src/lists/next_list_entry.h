#pragma once
// The next issue of the lists whose entries do not live in the master list: bookmark
// lists, code lists (rankings) and text lists. Each returns a master-list index, 0 when
// there is none.
#include <cstdint>

// The next entry of the bookmark list of the current list kind (7..9). May switch the data
// kind, the bar period and the candle width to the entry's; an entry whose issue is not
// found puts them back and gives the issue shown before.
int32_t NextBookMarkMeigara();
// Fills MainState.ListWorkList with the captions of bookmark list 1..3 in menu order,
// leaving out empty ones and the "---" spacers.
void LoadBookMarkWorkList(int32_t list);
// The issue of the code at `position` in MainState.ListWorkList; advances the position.
int32_t NextListLineMeigara(int32_t& position);
// The next item of the current text list's submenu, wrapping after the last.
int32_t NextTextListMeigara();
// Loads the 4-character codes of text list 1..10 into MainState.ListWorkList and makes it
// the current list kind; menuMode 1 ticks the sequential menu's item, 2 the multi-issue
// ones. position becomes the line before the first code not below the shown issue's.
// Returns the number of codes.
int32_t LoadTextListCodes(int32_t list, int32_t menuMode, int32_t& position);
