#pragma once
// The panel "株価と移動平均": 28 boxes about the close and the short, medium and long price
// averages at the test bar.
#include "screening/easy_search_worker.h"
#include "screening/kensaku2_conditions.h"

#include <cstdint>

// The side after the turn boxes force it: buy when a turn-up box (10..12) is checked, then
// sell when a turn-down box (13..15) is; otherwise BuySell as it is.
int32_t EasySearchForcedSide(const TKensaku2Conditions& c);
// Sets BuySell to the forced side; the run does it once before the scan. Returns whether
// the side changed (the window then refreshes its captions).
bool ApplyEasySearchSide(TKensaku2Conditions& c);

// Judges the checked boxes of the panel for the worker's issue at the day offset `back`,
// with the forced side. Any fault gives false.
bool CheckKabukaIdoJoken(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t back);
