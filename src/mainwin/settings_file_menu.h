#pragma once
// The settings menu's items for the toolbar and key customisation and for the export and
// import of the settings files, with the openers of their windows.
class TMainForm;

void BuildSettingsFileMenus(TMainForm& form);
