#pragma once
// The user toolbar's slots: slot k belongs to toolbar button k.
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstdint>

constexpr int32_t UserToolButtonCount = 80;

struct TToolBarItemRec {
    int32_t CommandNo;        // command 1..279; 0 = empty slot
    ShortString<10> Caption;  // button text
    ShortString<30> Hint;     // issue button: the list entry; else the catalog caption
};

extern TRangeArray<TToolBarItemRec, 1, UserToolButtonCount> UserToolBarItems;

// Empties every slot.
void ClearUserToolBarItems();
// Number of used slots: the slots before the first one with an empty caption, at most
// Settings.MaxToolButtonNum (and never more than the 80 slots).
int32_t UsedToolButtonCount();
