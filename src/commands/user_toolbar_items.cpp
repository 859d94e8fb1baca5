/*
 * Holds the slot table that loading, saving and dragging share, empties it by zeroing its bytes,
 * and counts the captioned slots at its start.
 */
#include "commands/user_toolbar_items.h"

#include <algorithm>
#include <cstring>

TRangeArray<TToolBarItemRec, 1, UserToolButtonCount> UserToolBarItems = {};

void ClearUserToolBarItems() { std::memset(&UserToolBarItems, 0, sizeof UserToolBarItems); }

int32_t UsedToolButtonCount() {
    const int32_t limit = std::clamp<int32_t>(Settings.MaxToolButtonNum, 0, UserToolButtonCount);
    int32_t n = 0;
    while (n < limit && !UserToolBarItems[n + 1].Caption.Empty()) ++n;
    return n;
}
