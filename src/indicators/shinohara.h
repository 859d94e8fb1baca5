#pragma once
// Shinohara ratio: AR (high against open) and BR (high against the previous close) over
// n bars, drawn over the whole indicator image on a fixed scale of 40..280 %.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

constexpr int32_t ShinoharaScaleMax = 280;
constexpr int32_t ShinoharaScaleMin = 40;

// Fills ar and br (cleared first) for the bars StartDno..EndDno above n + 1 with the
// rights-off rescaling bar by bar; window sums are Singles added oldest first. Returns
// the largest rounded ratio (0 when none). Nothing is computed when n <= 0 or
// EndDno <= n.
int32_t CalcSisuShinohara(const TSisuCalcRange& range, int32_t n, TSisuSeries& ar, TSisuSeries& br);

// Row of a ratio on an image of height h with the middle row round(h / 20) x 10: 160 %
// there, 150 % further per half the height, upwards (downwards on a reversed chart).
int32_t ShinoharaToY(float value, int32_t height);

// The chart's entry over the whole indicator image (SisuBox): computes AR and BR with the
// period ChartSinohara, sets shinoharaMax and shinoharaMin to the fixed scale 280 and 40
// and, in use 0, draws the legend and both lines. Always returns 0.
int32_t DispSisuShinohara(int32_t startDno, int32_t endDno, int32_t window,
                          const TKabukaDataBlock* bars, TCanvas* canvas, int32_t spare, uint8_t use,
                          int32_t issueIndex, TSisuSeries& seriesAR, TSisuSeries& seriesBR,
                          int32_t& shinoharaMax, int32_t& shinoharaMin);
