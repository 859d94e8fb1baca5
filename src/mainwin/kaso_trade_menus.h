#pragma once
// The virtual-trade part of the main window: the handlers of its commands in the window's
// registry, the menu items beside "仮想トレード(日足、週足)" and the three trade buttons.
class TMainForm;

void BuildKasoTradeMenus(TMainForm& form);
