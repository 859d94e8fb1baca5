#pragma once
// Deviation family, in percent around a zero line: the deviation rate of the close from
// its moving average (kind 2), the two-average index between two price moving averages
// (kind 9) and the average rate of change of the price moving averages (kind 22).
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// Deviation rate of period n smoothed over m bars into out, from the working copy (rescaled
// for rights-offs bar by bar): 100 x (C / A - 1) with A the simple average of n closes, the
// ratios C / A averaged over the last m bars first. A bar whose average does not exist yet
// holds -100. False, with out untouched, when n <= 0 or n >= EndDno; false with out cleared
// when fewer than n bars with a close exist from StartDno - n - 10 on.
bool CalcSisuKairi(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n, int32_t m,
                   TSisuSeries& out);

// First bar of the two averages' lines: max(StartDno - n - 10, 1); the values start after it.
int32_t KairiFirstBar(int32_t startDno, int32_t n);

// Two-average index: 100 x (X - Y) / Y on the bars after KairiFirstBar where both averages
// have a value. False, with out untouched, when n <= 0 or EndDno <= n.
bool CalcSisuKabu2IdoKairi(const TSisuPaneArgs& args, const TSisuSeries& x, const TSisuSeries& y,
                           int32_t n, TSisuSeries& out);

// Average rate of change: the percent change of the average m from bar to bar, averaged
// over the last `smoothing` bars. Returns the largest |value|; -1 with out untouched when
// n <= 0 or EndDno <= n.
float CalcSisuIdoRate(const TSisuPaneArgs& args, const TSisuSeries& m, int32_t n, int32_t smoothing,
                      TSisuSeries& out);

// The rate of change's out value as the chart's pane call receives it: the last line's
// vertical unit over SisuStepPixels, for the pane's scale.
extern float IdoRateOutValue;

// Kind 2: periods and result series from the common arguments; the smoothing from
// KairiIdoHeikatu. Returns the screening result of the line-1 call.
int32_t DispSisuKairi(const TSisuPaneArgs& args);
// Kind 9: reads args.IdoSeries (the price averages 1..3) into Series1.
int32_t DispSisuKabu2IdoKairi(const TSisuPaneArgs& args);
// Kind 22: reads args.IdoSeries into Series1..3; *args.OutValue receives the last line's
// vertical unit over SisuStepPixels.
int32_t DispSisuIdoRate(const TSisuPaneArgs& args);
