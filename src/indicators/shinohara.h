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
int32_t CalcSisuShinohara(TKabukaDataBlock& work, const TSisuPaneArgs& args, int32_t n,
                          TSisuSeries& ar, TSisuSeries& br);

// Row of a ratio on an image of height h with the middle row round(h / 20) x 10: 160 %
// there, 150 % further per half the height, upwards (downwards on a reversed chart).
int32_t ShinoharaToY(float value, int32_t height);
