#pragma once
// The price pane of the chart kinds that draw price movement instead of bars in time:
// 6 N-bar new-price, 8 kagi, 9 neri-ashi, and 7 where the N-bar chart is drawn over the
// candles. Each fills its direction series in the indicator series table.
#include "platform/canvas.h"

#include <cstdint>

// Draws the price pane of kinds 6, 8 and 9 over bars startDno..endDno and returns true;
// other kinds draw nothing here and return false.
bool DrawMovementPricePane(int32_t startDno, int32_t endDno, TCanvas* chart, TCanvas* date,
                           int32_t issueIndex);

// Kind 7: the N-bar chart over the candles just drawn; other kinds draw nothing.
void DrawMovementOverCandles(int32_t startDno, int32_t endDno, TCanvas* chart, TCanvas* date,
                             int32_t issueIndex);
