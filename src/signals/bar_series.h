#pragma once
// Small windows over the bars that the trading systems read: averages, extremes, ranges
// and bands of one field over the n bars ending at bar i. Each gives 0 when the window does
// not fit (fewer bars than the window before the end bar, a window below 1, an end bar
// below 2 or beyond the bars).
#include "data/price_model.h"
#include "state/sisu_series.h"

#include <cstdint>

// Fields of a bar: 0 open, 1 high, 2 low, 3 close.
enum TBarField : int32_t { bfOpen = 0, bfHigh = 1, bfLow = 2, bfClose = 3 };

// a[i-1] < b[i-1] and a[i] > b[i] (false for i <= 1).
bool CrossUp(const TSisuSeries& a, const TSisuSeries& b, int32_t i);
double AvgOfField(const TKabukaDataBlock& bars, int32_t field, int32_t i, int32_t n);
// Exponential average with factor 2 / (n + 1) over bars i-n+1..i, seeded with the mean of
// the n bars before them (i-2n+1..i-n); 0 when n is 0 or i - 2n < 1.
double EmaOfField(const TKabukaDataBlock& bars, int32_t field, int32_t i, int32_t n);
// Population standard deviation of the closes.
double StdDevClose(const TKabukaDataBlock& bars, int32_t i, int32_t n);
// Largest value (from 0).
double HighestOfField(const TKabukaDataBlock& bars, int32_t field, int32_t i, int32_t n);
// Smallest positive value; 2,147,483,648 when none is positive.
double LowestOfField(const TKabukaDataBlock& bars, int32_t field, int32_t i, int32_t n);
// |close[i] - close[i-n+2]| in percent of the n-bar high-low range, rounded; 0 without a
// range.
int32_t ChoppinessAt(const TKabukaDataBlock& bars, int32_t i, int32_t n);
// High - low of bar i - back.
double RangeAt(const TKabukaDataBlock& bars, int32_t i, int32_t back);
// True range of bar i - back against the close before it.
double TrueRangeAt(const TKabukaDataBlock& bars, int32_t i, int32_t back);
double AvgTrueRange(const TKabukaDataBlock& bars, int32_t i, int32_t n);

// Mean m and sample deviation s of the closes with the bands m +- k s.
struct TBollingerBands {
    double Mid = 0, Up1 = 0, Up2 = 0, Up3 = 0, Dn1 = 0, Dn2 = 0, Dn3 = 0;
};
// All 0 when n < 2 or i < n + 1.
TBollingerBands CalcBollingerBands(const TKabukaDataBlock& bars, int32_t i, int32_t n, double k1, double k2, double k3);
