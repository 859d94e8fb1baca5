#pragma once
// Help forwarding. The program's help requests pass the calling window, the help file, a
// command and its data; the platform's HTML help library and its context numbers have no
// counterpart here, so a request opens the help file whole with the desktop's viewer.
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// The command the help buttons and the help menu pass (context help; data is the context).
inline constexpr int32_t HH_HELP_CONTEXT = 15;

// Opens helpFile (a CP932 path) with the desktop's viewer and returns 1; returns 0 and
// does nothing when the file does not exist or no viewer takes it.
int32_t CallHtmlHelp(QWidget* caller, const std::string& helpFile, int32_t command,
                     intptr_t data);

// Replaces the viewer (tests record the file instead of starting one); an empty function
// puts the desktop's viewer back. The viewer gets the file's path and says whether it
// opened it.
void SetHelpViewer(std::function<bool(const std::string& utf8Path)> viewer);
