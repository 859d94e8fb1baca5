#pragma once
// The macro menu's chart, indicator, simulation and editor items, the settings menu's
// display-condition items, the file menu's print and screen-copy items and the internet
// menu's intraday chart items: their handlers in the window's registry, their menu items,
// the print dialogs and the timer they set.
class TMainForm;

void BuildPageToolMenus(TMainForm& form);
