#pragma once
// What each numbered command runs: one row per command with the kind of action, the
// main-window handler it calls and the sender it names.
#include <cstdint>
#include <string>

enum class TCommandAction : uint8_t {
    None,                // no action (34, 58, 87, 93, 215)
    Handler,             // the handler with the row's sender, else the caller's
    HandlerThenPaint,    // the handler, then FormPaint, both with the row's sender (dot widths)
    IssueButton,         // command 1: the issue named by the button's text
    ListMenu,            // pops up the row's list menu beside the button
    Sector,              // multi-issue display of the sector in Arg
    MacroEditor,         // macro editor on macro kind Arg, then FormPaint
    CloseMainWindow,     // 54: program end
    InteractiveDataGet,  // 99: interactive, normal acquisition
    TatiaiRate,          // 157: day count and rate switched on
    Translucency,        // 217: only where the window can be made translucent
};

struct TCommandRoute {
    int32_t Number;
    TCommandAction Action;
    const char* Handler;  // main-window handler; null when the action calls none
    const char* Sender;   // the control the handler is given; null: the caller's sender
    const char* Menu;     // list popup menu of ListMenu rows
    int32_t Arg;          // sector code, macro kind
};

// The row of command number; a row with no action for numbers outside 1..279.
const TCommandRoute& CommandRoute(int32_t number);

// The name of the menu item that runs the command: the sender the row names when it is
// a menu item ("mnDotBtn2", "pmChumokuA"), else the item of an "mn...Click" handler
// ("mnRosokuAshi"), else "cmd" and the three-digit number ("cmd036").
std::string CommandMenuItemName(int32_t number);
