#pragma once
// Switching the data kind and the bar period: the one way to change either. The issue
// list, the company files or the commodity table, the pack list and the indicator choice
// and periods of the new kind are loaded, and the main window's menus follow.
#include <cstdint>

// Switches to data kind newKind (0, 3..7) and bar period newAshi (0..3). True when the
// switch was made or nothing changes. False, with kind, period and issue list as they were,
// when the kind or period is refused or the new kind's list is empty; false too when a
// later step fails, which leaves the new kind and its list with what was reloaded so far.
bool ChangeDataKind(uint8_t newKind, uint8_t newAshi);
