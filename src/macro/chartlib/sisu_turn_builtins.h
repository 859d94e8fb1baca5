#pragma once
// Built-ins that read single values of the indicator series and of the user indicators,
// and detect turns and crosses: GetOtherSisu, KabuIdo1..3, RiskSisu*, ReadRiskData, the
// Yo (turned up) and In (turned down) tests of the parabolic, new-price, kagi and neri-ashi
// states, CheckYoten, CheckInten and CrossSisu.
#include <string>

#include "macro/macro_func_table.h"

// The handler registered under name, or none.
TBuiltinHandler FindSisuTurnBuiltin(const std::string& name);
