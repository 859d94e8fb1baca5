#pragma once
// The strip under the price pane: the volume lines with the date axis when the price chart
// itself is not drawn, and the three risk bands (relative moving average, MACD signal,
// slow stochastics, each normalised into one third of the strip) that replace the volume.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

// One band of the strip: its top row, its height and the scale of its series.
struct TRiskBand {
    int32_t Top = 0;
    int32_t Height = 0;
    float Scale = 0.0f;
};

// Row of value v in band: round(top + h - h x v / scale); the foot of the band when the
// scale is 0.
int32_t RiskToY(float v, const TRiskBand& band);

// Normalises bars startDno..endDno of s in place so that the values after calcStart + 50
// run from 0 up: every non-zero value is shifted by |highest| + |lowest non-zero| of those
// bars, then lowered by the new lowest. Returns the band scale (new highest - new lowest).
float NormaliseRiskSeries(TSisuSeries& s, int32_t startDno, int32_t endDno, int32_t calcStart);

// The band's line of series s over bars max(1, firstBar)..endDno on canvas: each shown
// point joined to the one before and dropped to the band's foot. Stops at its first fault.
void DrawRiskLine(const TSisuSeries& s, TColor colour, int32_t endDno, int32_t firstBar,
                  const TRiskBand& band, TCanvas& canvas);

// First bar of the risk calculation for the bar period: end - 1000 for days, - 500 for
// weeks, - 100 for months and any other period; at least 1.
int32_t RiskCalcStart(int32_t endDno);

// Fills a, b and c with the normalised relative moving average, MACD signal and slow
// stochastics of bars startDno..endDno and, unless calcOnly, draws them as the three bands
// with their separators on canvas (null draws nothing). Nothing with a negative bar
// width setting or chart kind 13.
void DrawRiskSisu(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                  bool calcOnly, int32_t issueIndex, TSisuSeries& a, TSisuSeries& b,
                  TSisuSeries& c);

// The volume lines (when volume is set) and the date axis of bars startDno..endDno, for a
// redraw whose price chart a user chart replaces. Nothing while the volume display is off.
void DrawVolumeAndDates(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars,
                        TCanvas* canvas, bool volume, int32_t issueIndex, TCanvas* dateCanvas);
