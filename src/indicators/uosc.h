#pragma once
// Ultimate oscillator (pane kind 16): buying pressure against true range over the base
// period n and its multiples 2n and 4n, weighted 4, 2 and 1, as a whole number 0..100.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// Fills `series` for the bars of args (StartDno..EndDno) from the working copy, applying
// the rights-off rescaling bar by bar. Returns the bar of the first value (4n + 1), or 0
// when there are too few bars with a close and the series stays cleared. A zero true
// range at the first value raises the other fault.
int32_t CalcSisuUOSC(const TSisuCalcRange& range, int32_t n, TSisuSeries& series);

// The entry of kind 16 (Period1 = the base period, Series1 = UoscSeries).
int32_t DispSisuUOSC(const TSisuPaneArgs& args);
