#pragma once
// The HL band of the shown issue: per bar the highest high and the lowest low of the band
// period ending at that bar (0 where no band is computed). The system-trade marks fill
// them; the data box, the price table and the macros read them.
#include "state/sisu_series.h"

extern TSisuSeries HLBandHigh;
extern TSisuSeries HLBandLow;
