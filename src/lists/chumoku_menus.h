#pragma once
// The member menus of the watch lists: per list a stand-alone popup (at most 149 members
// after a rebuild) and the chart popup's submenu (all members), one item per member.
#include "platform/menu_model.h"

#include <cstdint>
#include <string>

// "7203/東１/トヨタ自動車": the code, the short market name and the first 12 bytes of the
// formal name (whole characters), else the short name.
std::string ChumokuMemberCaption(int32_t index);

// Recounts the lists, refreshes the captions and rebuilds all twenty member menus from the
// master list.
void RebuildChumokuMenus();
// A popup of more than 100 items is re-broken into columns of 30 without bars.
void SetMenuColumnBreaks(TMenuModel& popup);
// Appends the member item of entry `index` to the popup of list 1..10 (not the submenu);
// every 25 items a column with a bar starts.
void AddChumokuMenuItem(int32_t index, int32_t list);
// Deletes the first popup item of list 1..10 whose code is the entry's.
void RemoveChumokuMenuItem(int32_t index, int32_t list);
