#pragma once
// The user toolbar: up to 80 buttons of numbered commands and issues above the chart,
// stored in the section [toolbar] of the main settings file, which also holds the key
// bindings ([keytable]). The buttons work by drag and drop: a drop on the button where the
// drag started is a click, a drop on another button moves the button there.
#include "commands/user_toolbar_items.h"

#include <array>
#include <cstdint>
#include <string>

// What one toolbar button shows; the window mirrors it (UpdateUserToolButtons).
struct TToolButtonState {
    std::string Caption;
    std::string Hint;
    bool Visible = false;
    bool Enabled = true;
};

// Buttons 1..80 (element 0 unused).
extern std::array<TToolButtonState, UserToolButtonCount + 1> UserToolButtons;

// Reads [keytable] into Settings.KeyTable and [toolbar] into the slots and buttons, from
// "Quelba.ini", else "Defalt.ini". Empty entries take no slot; an entry whose number is
// not 1..279 gives an empty, hidden button. A failure says so and keeps what was read.
void LoadUserToolBar();
// Whether the button of command number is enabled: the translucency command only where
// the window system can make the window translucent.
bool UserToolButtonEnabled(int32_t number);
// The hint of a button: the catalog caption with its key when the command has one bound,
// else the slot's stored hint (an issue button's names the issue).
std::string UserToolButtonHint(const TToolBarItemRec& slot);
// Writes [toolbar] 1..Settings.MaxToolButtonNum from the slots into "Quelba.ini", each
// as "NNN:caption:hint" with the number right-aligned in three characters.
void SaveUserToolBar();
// A [toolbar] value as the program writes it: "NNN:caption:hint", the number
// right-aligned in three characters.
std::string ToolBarEntryText(int32_t number, const std::string& caption,
                             const std::string& hint);
// Writes one value into "Quelba.ini", only when that file exists.
void WriteToolBarEntry(const std::string& section, const std::string& key,
                       const std::string& value);

// Rows (1..5) of the toolbar for a window whose client is clientWidth wide, less reserved,
// with buttons buttonWidth wide; perRow gets the buttons per row. 0 when the toolbar is
// off or not even five rows fit.
int32_t CalcUserToolBarRows(int32_t& perRow, int32_t reserved, int32_t clientWidth,
                            int32_t buttonWidth);

// The chart popup's items: adds the shown issue as an issue button in the first free
// slot, and removes the last button that names the shown issue.
void pmAddToUserToolBarClick();
void pmDeleteFromUserToolBarClick();

// The drag of toolbar button n (1-based) starts; it is dropped on button n.
void ToolButtonStartDrag(int32_t n);
void ToolButtonDragDrop(int32_t n);

// The settings menu's switch of the buttons' flat look (only in the normal chart display).
void mnToolBarFlatClick();
