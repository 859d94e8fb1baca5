#pragma once
// RCI pane (kind 10): Spearman's rank correlation between time order and price order over
// the last n closes, 100 x (1 - 6 sum D^2 / (n (n^2 - 1))), up to three periods. The
// periods always come from SisuPeriodTable.RciPeriods; the entry's period arguments are
// not read.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <array>
#include <cstdint>

constexpr int32_t RciMaxPeriod = 1000;  // size of the ranking table

// Ranks[1..n]: ranks by close of the positions of the window fromBar..toBar (position 1 =
// fromBar); rank 1 is the lowest close, equal closes share the mean of their places, a
// close of 0 takes the last non-zero close before it in the window (at first the close of
// fromBar). n above RciMaxPeriod raises ERangeError.
using TRciRanks = std::array<float, RciMaxPeriod + 1>;
void CalcRCISeries(TRciRanks& ranks, const TKabukaRec* bars, int32_t n, int32_t fromBar,
                   int32_t toBar);

// Fills s with the RCI of period n over range.StartDno..range.LastBar, values from bar
// n + 2; the bars up to a bar that carries a rights-off date are rescaled at that bar.
// Returns false (s all 0) when n is 0 or less, EndDno <= n, or fewer than n + 1 bars with
// a close are found from bar max(StartDno - n - 10, 0) + 1 on. A period above 1,000
// raises ERangeError; a period of 1 is an "other" fault (the factor divides by 0).
bool CalcSisuRCI(const TSisuCalcRange& range, int32_t n, TSisuSeries& s);

// The entry of kind 10.
int32_t DispSisuRCI(const TSisuPaneArgs& args);
