#pragma once
// Keys that run numbered commands: the lookup in Settings.KeyTable and the main window's
// rules for a pressed key (line editing, virtual trading, the code box).
#include "state/settings_record.h"

#include <cstdint>
#include <string>
#include <string_view>

// The code of a key name of the key table ("SP", "END", "F5" ...; upper case), else -1.
int32_t KeyNameCode(std::string_view name);

// Runs the first command of Settings.KeyTable whose binding fits the key: modifier 'S'
// (Shift), 'C' (Ctrl) or 'F' (none) and the key's code. A keypad digit counts as the digit;
// a one-character binding matches the code's low byte taken as a character and upper-cased
// (so F1, code 112, matches "P"). Stores the command's number in MainState.LastCommandNo,
// 0 when nothing fits.
void ExecuteKeyCommand(const std::string& sender, char modifier, uint16_t key);

// A key press of the main window as its key preview sees it.
struct TKeyPress {
    uint16_t Key = 0;   // virtual-key code
    bool Shift = false;
    bool Ctrl = false;
};

// The window's rules for a pressed key. codeBox is the text of the code box sbSearchCode,
// listTreeFocused whether the list tree has the focus. The key goes on to the focused
// control in every case; the window empties the code box through ClearSearchCode.
void FormKeyDown(const std::string& sender, const TKeyPress& press, std::string_view codeBox,
                 bool listTreeFocused);
// Every key release clears MainState.KeyIsDown.
void FormKeyUp();

// " [Ctrl-N]", " [Shift-F5]", " [Alt-X]" or " [F5]" for a binding; empty when the entry
// has neither key nor modifier.
std::string KeyBindingSuffix(const TKeyAssignRec& binding);
