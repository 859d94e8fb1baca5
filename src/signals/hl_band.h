#pragma once
// The HL band (an N-bar channel breakout): the highest high and lowest low of the band
// period, drawn as three lines over the price pane, trading at the band's turns.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

// Fills highOut / lowOut over startDno..endDno (bars up to the period, and bars with no
// open, get 0); unless noDraw, draws the band on canvas and books its trades at the next
// bar's open, then computes the results and the profit curve. Returns the side of the
// last trade booked (1 buy, 2 sell), 0 when none.
int32_t DrawSignalMarks(int32_t startDno, int32_t endDno, TSisuSeries& highOut, TSisuSeries& lowOut, int32_t period,
                        uint8_t noDraw, TCanvas* canvas, const TKabukaDataBlock& bars);

// The channel of the weekly own signs: buyOut takes the highest highs over buyPeriod and
// sellOut the lowest lows over sellPeriod (computed only, nothing booked), and the channel
// is drawn from them like the band's lines on canvas (null draws nothing).
void DrawOwnSignChannel(int32_t startDno, int32_t endDno, TSisuSeries& buyOut, TSisuSeries& sellOut,
                        int32_t buyPeriod, int32_t sellPeriod, TCanvas* canvas,
                        const TKabukaDataBlock& bars);
