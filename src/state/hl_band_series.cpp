/*
 * Defines the two shared band series, both zero until filled.
 */
#include "state/hl_band_series.h"

TSisuSeries HLBandHigh = {};
TSisuSeries HLBandLow = {};
