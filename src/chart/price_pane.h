#pragma once
// The price pane: one column per bar from the left of MainState.ChartRect, each bar drawn
// in the style of the chart kind (candles, OHLC bars, close line, kamakubi, heikin-ashi
// band, kokonoe), its volume bar beneath, and the last price in its box on the scale.
#include "data/price_model.h"
#include "platform/canvas.h"

#include <cstdint>

// Draws bars startDno..endDno of `bars` (screen false: draws nothing). Bars whose open is
// not positive take no column. A fault of the pass stops the drawing at that bar and is
// reported in a warning box captioned with its class.
void DrawKabukaChart(bool screen, int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars,
                     TCanvas* chartCanvas, TCanvas* dateCanvas, bool drawVolume,
                     int32_t issueIndex);

// The last close and its change from the bar before, each in a box of the rise or fall
// colour on the price scale at the close's row (screen only, while the display of the last
// price is on and the price pane is shown). Drawn after the scale's labels so that they
// never cross it.
void DrawLastPriceBox(bool screen, const TKabukaDataBlock* bars);

// One candle of bar i at x between the rows of its open (yO) and close (yC), body from
// x - hl to x + hr; with the virtual-trade marks of the trades on its date. Ignores its
// own faults.
void DrawRosokuAshi(bool screen, TCanvas& canvas, int32_t issueIndex, int32_t i, int32_t hl,
                    int32_t hr, int32_t x, int32_t yO, int32_t yC, float open, float high,
                    float low, float close);

// The volume bar of KabukaData bar i at x, up from baseY - 2 in colour 15, while the
// volume display is on. Ignores its own faults.
void DrawDekidakaBar(int32_t i, int32_t x, TCanvas& canvas, int32_t baseY);

// Half widths of a bar w pixels wide: hl = w div 2 (at least 1), hr = hl less 1 when the
// halves and the centre column would fill w. Display mode 4 divides both by ScaleX.
void BarHalfWidths(int32_t w, int32_t& hl, int32_t& hr);
