#pragma once
// The names of the 98 colour slots as the settings dialog lists them, the five preset
// colour schemes, and the coded form of the cross-cursor slot.
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>

constexpr int32_t ColorSlotCount = 98;
constexpr int32_t ColorSchemeCount = 5;
// The cross cursor is drawn in exclusive or on the chart background: its slot holds the
// colour coded against the background slot.
constexpr int32_t CursorColorSlot = 21;
constexpr int32_t ChartBackSlot = 2;

// The slot's name ("Form内の背景色" ...), empty outside 0..97.
std::string ColorSlotName(int32_t slot);
// The dialog's list entry of a slot: "01:Form内の背景色".
std::string ColorSlotEntry(int32_t slot);

// Each writes its scheme into Settings.ColorSettings: every slot except 72..75.
void SetWhiteColorScheme();
void SetGrayColorScheme();
void SetBlackColorScheme();
void SetLightBlueColorScheme();
void SetFullColorScheme();
// The scheme of radio item 0..4 (white .. full colour): Settings.FormColorNo becomes
// item + 1, the in-chart price font size 14, then the scheme is written.
void ChooseColorScheme(int32_t item);

// The colour a slot shows (the cross-cursor slot decoded) and storing a chosen colour (the
// cross-cursor slot coded; black stays 0).
TColor ShownSlotColor(int32_t slot);
void StoreSlotColor(int32_t slot, TColor color);
