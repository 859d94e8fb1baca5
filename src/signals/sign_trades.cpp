#include "signals/sign_trades.h"

#include "state/main_state.h"

#include <cstring>

TSignTradeTable SignTradeTable = {};
int32_t SignTradeNo = 1;

void ClearSimResults() {
    std::memset(&SignTradeTable, 0, sizeof SignTradeTable);
    SignTradeNo = 1;
    // The whole block, stacks included; its tables are zero-filled in place.
    MainState.MacroRunState = TMacroRunState{};
}
