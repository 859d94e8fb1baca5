#pragma once
// The sign menu: the 26 trading-sign switches, the display options of the short-term
// signals and the screening window's sign and simulation searches. The signs are computed
// and drawn by the chart; these commands set flags, switch the bar period where a sign
// needs it and redraw.
#include "pages/page_steps.h"

#include <string>
#include <vector>

// The check mark of the sign with flag index f (0..25).
bool& SignCheck(int f);

// mnSGNTurtleSoupPlusOneClick for the sign item named itemName (any of the 26).
void SignItemClick(const std::string& itemName);
void SGNTotalQuelbaClick();
void DispSGNOnNDotClick();
void CheckTankiSignClick();
void DispTankiSignClick();
void QuelbaMeigaraKensakuClick();
void TankiSignMeigaraKensakuClick();
void SimulationkensakuClick();

// The handlers by name; the sign handler takes its item from the sender's name.
const std::vector<TSenderCommand>& SignMenuCommands();
