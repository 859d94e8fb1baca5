#pragma once
// "Before.cmp" in the data folder: one line, the full path of the recommended list shown
// or chosen last. And the recommended-list view's buttons "履歴" and "新", which open the
// list browser and the fetch dialog.
#include <string>

// Rewrites "Before.cmp" with path as its only line; failures are ignored.
void SaveBeforeCmpName(const std::string& path);
// The first line of "Before.cmp". Without that file, the first list file ("*.cmp") of the
// data folder is taken, remembered and given; with none either, path stays as it was.
void LoadBeforeCmpName(std::string& path);
// Lets the list dialogs read and write "Before.cmp" (done once at start-up).
void InstallBeforeCmpNameHooks();

// "履歴": the list browser; "新": the fetch of the sites' lists. Each then shows the
// recommended-list view again.
void MinnaHistricalBtnClick();
void MinNewMinnaBtnClick();
