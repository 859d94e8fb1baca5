#pragma once
// E-ROC (pane kind 28): the exponential average of the close now against the same
// average p2 bars earlier, in percent (100 = unchanged, 0 = no value).
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

struct TERocResult {
    int32_t First = 0;          // first bar of the calculation
    float Max = 0.0f;           // largest value past RangeStartDno + 30
    float Min = 2147483648.0f;  // smallest non-zero value there
};

// Fills out (cleared first) over First..EndDno with First = StartDno - p1 - p2, or
// max(p1, p2) + 1 when that is below 1; rights-offs are rescaled first. The average is
// seeded with the plain mean of the p1th counted bar. Needs p1, p2 > 0.
TERocResult CalcSisuEROC(const TSisuCalcRange& range, int32_t p1, int32_t p2, TSisuSeries& out);

// The pane's value band around 100 (60, 40, 20 or 10) from the shown values.
int32_t ERocBand(float max, float min);

// The entry of kind 28 (Period1 = the averaging period, Period2 = the distance,
// Series1 = ERocSeries).
int32_t DispSisuEROC(const TSisuPaneArgs& args);
