#pragma once
// The items and buttons of the list walk: the 連続 and 複数 menus with their twins in the
// chart popup, the slide show's button, items and the window's timer Timer1, "戻" and
// "前", the watch-list buttons of the multi-issue display and its start item. Each runs
// its handler through the window's registry under the handler's name, with its own name
// as the sender.
class TMainForm;

void BuildNavigationMenus(TMainForm& form);
// Starts, restarts or stops Timer1 as MainState.Timer1Interval asks and shows the slide
// show's button; other commands that set the interval call it after their handler.
void ApplyMainTimer(TMainForm& form);
