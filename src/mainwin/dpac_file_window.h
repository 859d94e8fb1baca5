#pragma once
// Opening the price-file management window and the price and margin data maintenance
// window: one instance per opening, shown modally.
class QWidget;

// Registers the opener under "TDpacFileForm" (ShowModalForm); owner is the windows' parent.
void RegisterDpacFileForm(QWidget* owner);
// Registers the opener under "TDpacForm".
void RegisterDpacForm(QWidget* owner);
