#pragma once
// Directional movement: +DI, -DI, DX, ADX and ADXR (kinds 17 and 18). Wilder's
// directional movement and true range, summed over plain windows of n bars (no recursive
// smoothing); a bar whose high or low is unchanged moves in neither direction.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// The five result series, in the order +DI, -DI, DX, ADX, ADXR.
struct TDmiSeries {
    TSisuSeries* PlusDi;
    TSisuSeries* MinusDi;
    TSisuSeries* Dx;
    TSisuSeries* Adx;
    TSisuSeries* Adxr;
};

// Computes the five series (cleared first) over StartDno..EndDno of the working copy,
// rescaled for every rights-off in the range before any value; the window is |period|.
// A fault (an empty window with period 0) ends the calculation quietly.
void CalcSisuDMI(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t period,
                 const TDmiSeries& out);

// The movements (+DM, -DM) and true ranges of bars from..to from the prices side by side
// (bar from - 1 on): four lanes at a time where the processor has AVX2 (the wide form is
// only called there), else two; both give the same values. CalcSisuDMI picks one; they are
// declared here so that a test can run the one it does not pick.
void DmiMovementsWide(const float* high, const float* low, const float* close, int32_t from,
                      int32_t to, float* plusDm, float* minusDm, double* trueRange);
void DmiMovementsNarrow(const float* high, const float* low, const float* close,
                        int32_t from, int32_t to, float* plusDm, float* minusDm,
                        double* trueRange);

// The window sums of +DM, -DM and the true range, and the series the ratios go to.
struct TDmiSums {
    const double* Plus;
    const double* Minus;
    const double* Range;
};
struct TDmiRatioSeries {
    float* PlusDi;
    float* MinusDi;
    float* Dx;
    float* AbsDx;  // |DX|, for the ADX's window sums
};
// +DI, -DI, DX and |DX| of bars from..to (0 where a bar has no range, DX also where it has
// no movement), and ADX and ADXR of bars from..to from the window sums of |DX| (bar
// from - n on read from adx): four bars at a time where the processor has AVX2 (the wide
// forms are only called there), else two; both give the same values.
void DmiRatiosWide(const TDmiSums& in, int32_t from, int32_t to, const TDmiRatioSeries& out);
void DmiRatiosNarrow(const TDmiSums& in, int32_t from, int32_t to, const TDmiRatioSeries& out);
void DmiAveragesWide(const double* dxSums, int64_t n, int32_t from, int32_t to, float* adx,
                     float* adxr);
void DmiAveragesNarrow(const double* dxSums, int64_t n, int32_t from, int32_t to, float* adx,
                       float* adxr);

// Kinds 17 (Kind 1: +DI, -DI, ADX) and 18 (Kind 2: DX, ADX, ADXR): Period1 is DmiPeriod;
// Series1..3 and Series4..5 are the five series in the order of TDmiSeries.
int32_t DispSisuDMI(const TSisuPaneArgs& args);
