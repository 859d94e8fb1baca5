#pragma once
// The small menu commands' part of the main window: the items whose check shows a setting
// or a switch of their own, the side panel's and date strip's mouse, the data book's focus,
// the window's deactivation, and the trade breakdown window's opener.
class TMainForm;

void BindSmallCommands(TMainForm* form);
