#pragma once
// Momentum panes: the weighted price-ratio momentum MO1 with its average MO2 (kind 6) and
// the percent change of the price moving averages over N - 1 bars (kind 21).
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// What the momentum calculation came to.
enum class TMomentumStatus {
    Computed,    // mo1 and mo2 hold the values
    NoPrices,    // no bar has a close: nothing computed, no message
    Indefinite,  // the first bar leaves too few bars before it: the pane says so
};

// First bar of the momentum: in use 0 the longest period plus 10 before StartDno when
// that lies above 0, otherwise (and in every other use) the longest period plus 10.
int32_t MomentumFirstBar(uint8_t use, int32_t startDno, int32_t p1, int32_t p2, int32_t p3);

// MO1 and MO2 of the short, medium and long periods p1..p3 (all > 0) into mo1 and mo2,
// from the working copy `work` (rescaled for rights-offs here). mo1 is the percent change
// of M = 0.6 A + 0.4 B from bar to bar (-100 on a bar with no previous M), where A and B
// are the long and medium price ratios smoothed with weights 1, 1.25, 1.5, ... over p2
// bars; mo2 is the mean of the last p1 MO1 values. Bars whose open is 0 get nothing.
// Widest runs the per-bar steps eight or four bars at a time where the processor has AVX2;
// TwoLane the SSE2 forms on any machine (for tests: every form gives the same results).
enum class TMomentumForm { Widest, TwoLane };
TMomentumStatus CalcMomentumSeries(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t p1,
                                   int32_t p2, int32_t p3, TSisuSeries& mo1, TSisuSeries& mo2,
                                   TMomentumForm form = TMomentumForm::Widest);

// One line of the moving-average momentum: the percent change of the simple average of
// maPeriod closes from bar i - n + 1 to bar i, for the bars StartDno..EndDno whose open is
// not 0 (the copy rescaled for rights-offs first). out is cleared first.
void CalcSisuMomentum2(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n,
                       int32_t maPeriod, TSisuSeries& out,
                       TMomentumForm form = TMomentumForm::Widest);

// Kind 6: the chart passes Kind 6 (the scale is drawn only when Kind is not 0); Series1
// and Series2 receive MO1 and MO2. The periods come from MomentumPeriods.
int32_t DispSisuMomentum(const TSisuPaneArgs& args);
// Kind 21: line k over KabukaIdoPeriod k with Momentum2Periods[k] into Series k.
int32_t DispSisuMomentum2(const TSisuPaneArgs& args);
