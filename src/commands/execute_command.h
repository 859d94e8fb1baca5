#pragma once
// Running a numbered command, from a key or a user-toolbar button.
#include <cstdint>
#include <string>

// Runs command number (1..279; others run nothing) with its guards: nothing while painting
// is suppressed; a warning beep on the user canvas, a full-canvas user chart or in virtual
// trading; line and day-count editing end first; a fault inside ends the command with a
// warning beep. sender names the control handed on to the handlers (empty for a key),
// buttonNo is the 1-based toolbar button (0 for a key) and text that button's hint. The
// caller stores number in MainState.LastCommandNo first.
void ExecuteCommand(const std::string& sender, int32_t number, int32_t buttonNo,
                    const std::string& text);

// What command number runs, without the guards: a menu item of the command calls this.
void RunCommandAction(const std::string& sender, int32_t number, int32_t buttonNo,
                      const std::string& text);

// Whether the command runs anything with the installed handlers and window.
bool IsCommandAvailable(int32_t number);

// Where a list menu pops up for toolbar button buttonNo (0 = a key), in the window's
// client coordinates; false when no toolbar slot is used.
bool ListMenuPoint(int32_t buttonNo, int32_t& x, int32_t& y);

// Command 1: shows the issue named by a toolbar button's list entry in the bar period and
// candle width in force.
void ShowIssueButtonEntry(const std::string& text);
