#pragma once
// MACD panes: kind 11 (the MACD with its signal), kind 12 (the signal as sticks from the
// zero row) and kind 29 (the histogram, MACD minus signal, as sticks).
//
// The MACD is the usual difference of two exponential averages of the closes (alpha =
// 2 / (P + 1)), each seeded with the plain mean of its first P bars; the signal is the
// simple mean of the last P3 MACD values (not an exponential average).
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// First bar of the MACD calculation: StartDno - P1 - P2 - P3, or max(P1, P2, P3) + 1 when
// that is below 1.
int32_t MacdFirstBar(int32_t startDno, int32_t p1, int32_t p2, int32_t p3);
// First bar of the histogram's calculation: StartDno - P1 - P2 - P3, at least 1.
int32_t MacdHistFirstBar(int32_t startDno, int32_t p1, int32_t p2, int32_t p3);

// Over the bars range.StartDno (the first bar) .. range.EndDno: the bars before each
// rights-off are rescaled first, then the counted bars (close not 0) get the MACD from the
// P2-th on and the signal from the (P2 + P3)-th on. Both series are cleared first; a period
// of 0 or less computes nothing.
void CalcSisuMACD(const TSisuCalcRange& range, int32_t p1, int32_t p2, int32_t p3,
                  TSisuSeries& macd, TSisuSeries& signal);
// The same into hist as MACD minus signal: 0 before the MACD exists, the MACD itself while
// the signal forms. macd receives the MACD (scratch).
void CalcSisuMacdHist(const TSisuCalcRange& range, int32_t p1, int32_t p2, int32_t p3,
                      TSisuSeries& hist, TSisuSeries& macd);

// Entry of kinds 11 and 12 (args.Kind): MACD into Series1, signal into Series2. A period
// of 0 or less counts as missing (the period message in use 0).
int32_t DispSisuMACD(const TSisuPaneArgs& args);
// Entry of kind 29: the histogram into Series1.
int32_t DispSisuMacdHist(const TSisuPaneArgs& args);
