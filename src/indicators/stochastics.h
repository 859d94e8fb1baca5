#pragma once
// Stochastics pane (kind 8): %K (Lane's, over a bars), %D as the ratio of the sums of
// (close - LL) and (HH - LL) over b bars (not the mean of %K) and slow %D as the plain mean
// of c %D values. Each line is computed with the absolute value of its period and drawn
// only when its period is above 0.
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// Fills k (%K from bar a + 2), d (%D from bar b + 2) and slow (from bar b + 2 when c > 0,
// the warm-up zeros of %D included in its mean, also where its window reaches back before
// the first bar) over range.StartDno..range.LastBar; bars
// whose open is 0 are skipped, the bars before a rights-off rescaled with the count
// max(a, b, c). Lows of 0 never become the lowest low. All three series are cleared first;
// a of 0 or less computes nothing.
// Widest runs the widest vector form the processor has; FourLane the SSE2 form on any
// machine (for tests: every form gives the same results).
enum class TStcForm { Widest, FourLane };
void CalcSisuSTC(const TSisuCalcRange& range, int32_t a, int32_t b, int32_t c, TSisuSeries& k,
                 TSisuSeries& d, TSisuSeries& slow, TStcForm form = TStcForm::Widest);

// The entry of kind 8: %K, %D and slow %D into Series1..Series3.
int32_t DispSisuSTC(const TSisuPaneArgs& args);
