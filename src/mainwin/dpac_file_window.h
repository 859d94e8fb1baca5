#pragma once
// Opening the price-file management window, the price and margin data maintenance window
// and the DPAC to QPAC conversion window: one instance per opening, shown modally.
class QWidget;

// Registers the opener under "TDpacFileForm" (ShowModalForm); owner is the windows' parent.
void RegisterDpacFileForm(QWidget* owner);
// Registers the opener under "TDpacForm".
void RegisterDpacForm(QWidget* owner);
// Registers the opener under "TMakeQpacForm".
void RegisterMakeQpacForm(QWidget* owner);
