#pragma once
// The issue history: the last-shown position of each data kind and the two history
// menus (MainState.PopupMenuRireki and pmRireki), newest first.
#include "platform/menu_model.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t RirekiCapacity = 40;
constexpr int32_t RirekiBreakIndex = 20;  // this item starts the menus' second column

// Stores issueIndex as the last-shown position of the current data kind; false (nothing
// stored) for a kind that keeps none.
bool StoreLastShownPosition(int32_t issueIndex);

// The history caption of the issue in the current data kind, bar period and candle width:
// "D/トヨタ [6Q7203]" and the like; empty for a kind that keeps no history.
std::string RirekiCaption(int32_t issueIndex);

// The key of a caption: its text before the first "[", trimmed.
std::string RirekiKey(const std::string& caption);

// The click handler of the history items: the list menus, which open an entry, set it;
// until then a new item does nothing.
void SetRirekiClick(TMenuClick click);

// Enters a caption at the top of both history menus: an item with the same key leaves
// both, a full menu loses its last item, and a caption that already heads the popup
// menu changes nothing.
void AddRirekiCaption(const std::string& caption);

// Deletes the newest entry of both history menus and lays the rest out again in columns.
void RemoveNewestRireki();

// The last-shown position of the current data kind; 0 for a kind that keeps none.
int32_t LastShownPosition();
