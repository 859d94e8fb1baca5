#pragma once
// The twenty-two short-term signals: one-bar stop-order rules on daily bars, run by the
// sign engine inside one shared frame (judge the pending orders of the previous bar, then
// look for a new buy setup, else a new sell setup).
#include "signals/sign_engine.h"

#include <cstdint>

constexpr int32_t TankiSignalCount = 22;

// Whether signal k (1..22) has a rule (20 and 21 have none).
bool HasTankiRule(int32_t signal);

// Marks one pass of the engine over unchanged bars: while it lives, the rules read their
// window extremes from tables of the pass (kept for the next pass while the bars' highs
// and lows and the range stay the same).
class TTankiPassScope {
public:
    TTankiPassScope();
    ~TTankiPassScope();
    TTankiPassScope(const TTankiPassScope&) = delete;
    TTankiPassScope& operator=(const TTankiPassScope&) = delete;
};

// Runs signal k for bar b at x: reads P1 = SignPara1[3 + k], P2 = SignPara2[3 + k], the
// bars, and the series of TankiSignWork the signal needs. Faults never escape.
void RunTankiSignal(TSignEngineContext& ctx, int32_t signal, int32_t b, int32_t x);
// Runs signal k for every bar first..last with an open, at x barX[bar] (indexed like the
// bars) or, without barX, at the fixed x; a bar beyond the bars is a range fault that ends
// the pass.
void RunTankiSignalPass(TSignEngineContext& ctx, int32_t signal, int32_t first, int32_t last, int32_t x,
                        const int32_t* barX = nullptr);
