#pragma once
// RSI pane (kind 7): the simple-sum relative strength index of the closes (Cutler's form,
// not Wilder's smoothing), 100 x up / (up + down) over the last n changes, up to three
// periods drawn as three lines on a fixed 0..100 scale.
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// Fills s with the RSI of period n: 0 up to bar n + 2 and where the closes did not move,
// else 100 x up / (up + down) over bars i - n + 1..i. Bars with close 0 are skipped; the
// bars before a rights-off are rescaled as the calculation reaches it. Nothing but zeros
// when n is 0 or not below EndDno.
void CalcSisuRSI(const TSisuCalcRange& range, int32_t n, TSisuSeries& s);

// The entry of kind 7: one line per period above 0 into Series1..Series3.
int32_t DispSisuRSI(const TSisuPaneArgs& args);
