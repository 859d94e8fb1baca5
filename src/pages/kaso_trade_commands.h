#pragma once
// Virtual trading ("仮想トレード"): the mode's five menu commands, its three trade buttons
// and the controls it locks while it is on. Each order is filled at the opening price of
// the bar the order has just revealed.
#include "pages/page_steps.h"

#include <vector>

void mnKasoTradeClick();
void mnKasoNewMeigaraClick();
void mnKasoDataClearClick();
void mnKasoTesuryoClick();
void mnKasoDispDataClick();
void sbBuyBtnClick();
void sbSellBtnClick();
void sbDotenBtnClick();

// Enables or disables the menus, items, speed buttons and search boxes the mode locks.
void EnableKasoTradeControls(bool on);
// Their names, one table.
const std::vector<const char*>& KasoLockedControls();
// The items of the mode itself: of the menu that holds them ("mnOptionMenu1") only the
// other items are locked, so that the mode can still be ended and its commands reached.
const std::vector<const char*>& KasoOwnMenuItems();

// The commands by handler name.
const std::vector<TSenderCommand>& KasoTradeCommands();
