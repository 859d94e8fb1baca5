#pragma once
// Williams %R (pane kind 19) and volatility (pane kind 20), one line each.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// Williams %R over the n + 1 bars i - n..i: 0 with the close at the highest high, 100 at
// the lowest low (lows of 0 never count), rounded; 0 for a window with no range. Fills
// series and inverted (100 - %R, read by the turn marks and the composite sign) from bar
// max(StartDno - n - 10, n + 1) + 1 on; returns that first bar, or 0 when n is 0 or
// EndDno <= n (nothing computed, series untouched).
int32_t CalcSisuWilliamsR(const TSisuCalcRange& range, int32_t n, TSisuSeries& series,
                          TSisuSeries& inverted);
// The same with the bars of a stretch worked out eight side by side (wide, which needs AVX2)
// or four: CalcSisuWilliamsR takes the wide form where the processor has it; tests run both.
int32_t CalcSisuWilliamsRIn(bool wide, const TSisuCalcRange& range, int32_t n,
                            TSisuSeries& series, TSisuSeries& inverted);

// Volatility: the population standard deviation of the closes of the last p bars as a
// percentage of the close, from bar StartDno + p + 2 on (earlier bars 0).
void CalcSisuVola(const TSisuCalcRange& range, int32_t p, TSisuSeries& series);
// The same with the pending bars' steps `lanes` side by side: 8 (needs AVX-512), 4 (needs
// AVX2) or 2. CalcSisuVola takes the widest the processor has; tests run each.
void CalcSisuVolaIn(int32_t lanes, const TSisuCalcRange& range, int32_t p, TSisuSeries& series);

// The entries of kinds 19 and 20 (Period1, Series1 = WilliamsRSeries / VolaSeries).
int32_t DispSisuWilliamsR(const TSisuPaneArgs& args);
int32_t DispSisuVola(const TSisuPaneArgs& args);
