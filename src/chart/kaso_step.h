#pragma once
// The virtual-trade step: each press of the page-right command while virtual trading is on
// reveals one more bar. The chart images move one candle to the left and the new bar's
// candle, volume bar, average segments, pane values and month mark are drawn at the right
// edge, so the chart is not redrawn as a whole.
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

// Moves ChartBox, SisuBox and (while mnKasoDispData is checked) YYMMDateBox one candle to
// the left and redraws their frames; true when the caller may step. Redraws the whole chart
// instead and answers false when the last revealed bar comes too near the price scale's
// edges or above the volume scale. Answers true without moving anything when there is no
// current record or the step would pass the loaded bars, so that the step reports it.
bool ScrollChartOneBar();

// Advances the current virtual-trade record one bar and draws that bar. A step that would
// reach KabukaCount beeps, reports the end of the data and changes nothing.
void StepKasoData();

// The segment of one price moving average of period p ending at bar n, from x - w to x:
// from the series where it holds both values, else from the closes.
void DrawIdoSegment(int32_t n, int32_t p, int32_t x, const TSisuSeries* series, TCanvas& canvas,
                    TColor colour, int32_t w);

// Shifts the picture of image by dx pixels inside its scroll clip (2 pixels in from the
// left, 4 from the right) and fills the uncovered strip with the canvas's brush colour.
void ScrollImage(TBitmap& image, int32_t dx);
