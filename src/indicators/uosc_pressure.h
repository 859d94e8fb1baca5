#pragma once
// The ultimate oscillator's per-bar terms: buying pressure (close - true low) and true
// range (true high - true low) of each bar against the close before it.
#include "data/price_model.h"

#include <cstdint>

// BP and TR of bars from..to (from >= 1; records from - 1..to are read) into bt[2k] and
// bt[2k + 1], several bars at a time. Returns the largest size of the values filled (0 for
// none; a NaN leaves the size as it stands).
double FillPressureRange(const TKabukaRec* r, int32_t from, int32_t to, double* bt);
// The same eight bars at a time (wide, which needs AVX2) or four: FillPressureRange takes
// the wide form where the processor has it; tests run both.
double FillPressureRangeIn(bool wide, const TKabukaRec* r, int32_t from, int32_t to,
                           double* bt);
// The same one bar at a time: the form the four-bar one must match.
double FillPressureRangeOneByOne(const TKabukaRec* r, int32_t from, int32_t to, double* bt);
