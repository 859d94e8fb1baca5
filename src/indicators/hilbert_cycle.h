#pragma once
// Cycle measurement with the Hilbert transform (homodyne discriminator), with the sine
// wave, its lead, the instantaneous trend line and the trend/cycle flag. Each caller keeps
// one work block of delay lines, shifts it before every bar and then measures the bar.
#include "data/price_model.h"

#include <cstdint>

constexpr int32_t HilbertRowCount = 23;
constexpr int32_t HilbertDepth = 101;  // entry 0 = newest bar, entry n = n bars back

using THilbertRow = float[HilbertDepth];

// Rows of the work block.
enum THilbertRowIndex : int32_t {
    hrPrice = 0,         // median price (high + low) / 2
    hrSmooth = 1,        // smoothed price
    hrDetrender = 2,
    hrI1 = 3,            // in-phase
    hrQ1 = 4,            // quadrature
    hrJI = 5,
    hrJQ = 6,
    hrI2 = 7,
    hrQ2 = 8,
    hrRe = 10,           // row 9 is not used
    hrIm = 11,
    hrPeriod = 12,
    hrSmoothPeriod = 13,
    hrSmoothPrice = 14,  // smoothed price for the phase
    hrImagPart = 15,     // sum of cosine terms
    hrRealPart = 16,     // sum of sine terms
    hrPhase = 17,        // degrees
    hrSine = 18,
    hrLeadSine = 19,
    hrITrend = 20,       // instantaneous trend
    hrTrendline = 21,
    hrTrend = 22,        // 1.0 trend, 0.0 cycle
};

struct THilbertWork {
    THilbertRow Row[HilbertRowCount];
    int32_t DCPeriod;
    float DaysInTrend;
};
static_assert(sizeof(THilbertWork) == 23 * 101 * 4 + 8);

// Every row one bar older: entries 0..99 move to 1..100 (100 falls out), entry 0 cleared.
void ShiftHilbertHistory(THilbertWork& work);

// a crossed b upwards at the newest bar: a[1] < b[1] and a[0] >= b[0].
bool CrossedAbove(const THilbertRow& a, const THilbertRow& b);

// Measures bar i into entry 0 of the rows (the caller shifted them first). start is the
// first bar of the run: within 12 bars of it the trend line is the price. The trend flag
// is computed only in trend mode. A fault ends the bar quietly with what was stored.
void CalcHilbertCycle(const TKabukaDataBlock& bars, int32_t i, int32_t start, bool trendMode,
                      THilbertWork& work);
