#pragma once
// The exit line over the price pane: the highest high of the last n bars less three
// average true ranges (where a long position is closed) and the lowest low plus three
// (where a short one is).
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

// Exit levels of bars startDno..endDno from `work` (rescaled for rights-offs bar by bar
// unless the corrected display is on): longExit[i] = highest high - 3 ATR and
// shortExit[i] = lowest low + 3 ATR for the bars i > n with an open, where ATR is the mean
// true range of the n bars rounded to a whole number (halves to even). Other bars keep 0.
void CalcTejimaiLine(TKabukaDataBlock& work, int32_t issueIndex, int32_t startDno, int32_t endDno,
                     int32_t n, TSisuSeries& longExit, TSisuSeries& shortExit);
// The same with the levels worked out eight bars side by side (wide, which needs AVX2) or
// four: CalcTejimaiLine takes the wide form where the processor has it; tests run both.
void CalcTejimaiLineIn(bool wide, TKabukaDataBlock& work, int32_t issueIndex, int32_t startDno,
                       int32_t endDno, int32_t n, TSisuSeries& longExit, TSisuSeries& shortExit);

// The chart's entry: in use 0 draws the two stepped lines on the price canvas (long exit
// in the falling-candle colour, short exit in the rising one, black when printing), with
// no segment across an uncorrected rights-off and nothing while the corrected rights-off
// display is checked. Faults end the line quietly.
void DispTejimaiLine(int32_t startDno, int32_t endDno, int32_t window, const TKabukaDataBlock* bars,
                     TCanvas* canvas, uint8_t use, int32_t issueIndex, int32_t period);
