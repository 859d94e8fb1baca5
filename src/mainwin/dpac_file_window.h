#pragma once
// Opening the price-file management window: one instance per opening, shown modally.
class QWidget;

// Registers the opener under "TDpacFileForm" (ShowModalForm); owner is the windows' parent.
void RegisterDpacFileForm(QWidget* owner);
