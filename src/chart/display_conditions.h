#pragma once
// The display-condition button "C" and its popup: a saved set of display conditions (a
// "*.cht" file of the program folder with its ".sis" indicator set) applied to the chart.
#include <functional>
#include <string>

// The button: true when its popup is to open; on the list page, with another display than
// the normal chart or while a full-canvas user chart is on it only beeps.
bool ChangeParameterClick();
// An item of the popup, by its caption: the first saves the current conditions, the others
// apply the file of that name. A file that no longer exists changes nothing.
void ChangeParameterItemClick(const std::string& caption);
// Applies the condition file (full CP932 name ending in ".cht") and shows the chart again.
// False when the file does not exist. Only what is shown changes: this machine's folders,
// outside programs, web addresses, proxy, vendor logins and pack-file lists stay.
bool ApplyDisplayConditionFile(const std::string& fileName);
// The save command that the popup's first item runs; the display-condition commands install
// it at start-up (empty: the first item does nothing).
void SetParameterSaveCommand(std::function<void()> save);
