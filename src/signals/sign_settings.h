#pragma once
// The settings of the 22 short-term signals as their window edits them: one name, one
// parameter text ("first" or "first,second") and one switch per signal, with the menu item
// of each signal.
#include <array>
#include <cstdint>
#include <string>

#include "state/settings_record.h"

// One sign menu item: the sign's index in Settings.SignFlags / SignNames / SignPara1..2,
// the menu item's name, the tag its caption ends with and its caption before any rename.
struct TSignMenuItem {
    int FlagIndex;
    const char* ItemName;
    const char* Tag;
    const char* Caption;
};
constexpr int TankiSignCount = 22;
// Rows 0..25 in flag order: the program's four signs, then the short-term signals 1..22.
extern const std::array<TSignMenuItem, SignCount> SignMenuItems;
// Row of short-term signal k + 1 (k = 0..21).
inline const TSignMenuItem& TankiSignMenuItem(int k) { return SignMenuItems[FirstTankiSignIndex + k]; }

// The default shown beside each signal's parameters (signal 1 first).
extern const std::array<const char*, TankiSignCount> TankiSignDefaultLabels;

// The parameter text: the first, then "," and the second when that is not 0; at most 10
// characters.
std::string FormatSignParams(int32_t first, int32_t second);
// The first two comma fields of the text's first 10 characters (0 for a missing or
// unreadable field).
void ParseSignParams(const std::string& text, int32_t& first, int32_t& second);

// What the window shows of signal k at row k - 1.
struct TTankiSignEdits {
    std::array<std::string, TankiSignCount> Names;
    std::array<std::string, TankiSignCount> Params;
    std::array<bool, TankiSignCount> Checks{};
};
TTankiSignEdits LoadTankiSignEdits();
// OK: names (cut to 30), menu captions (name + " [Tk]"), parameters, switches and menu
// checks into the settings and the menu state, then the main ini file is written.
void StoreTankiSignEdits(const TTankiSignEdits& edits);
// Asks, then sets every parameter text to its sign's default; false when cancelled.
bool ResetTankiSignParams(TTankiSignEdits& edits);
// Asks for a name set (2 the program's names, 3 the book's) and, once confirmed, fills
// the names from nameOf(set, kind code 9 + k); false for any other answer or Cancel.
using TTankiSignNameFn = void (*)(int32_t set, int32_t kind, std::string& name);
bool ChangeTankiSignNames(TTankiSignEdits& edits, TTankiSignNameFn nameOf);
