#pragma once
// Mapping between prices, volumes, bars and pixels of the main chart image, angles in
// degrees, and the per-issue fixed price scale. The chart drawing sets the scale values
// (data/chart_globals.h and MainState) before anything here is called.
#include <cstdint>
#include <string_view>

// Trigonometry in degrees with pi taken as 3.141592 (so SinDeg(90) is a hair below 1);
// 0 when the argument is not a finite number. Double precision, so that callers that keep
// extended intermediates see the same values.
double SinDeg(double degrees);
double CosDeg(double degrees);
// arctan(slope) in degrees, with the same value of pi.
double SlopeToAngle(double slope);

// Row of a price on ChartBox: logarithmic scale for stock and text series when the log
// chart is on (and the chart is not upside down), linear otherwise. 0 when there is no
// scale or the arithmetic fails.
int32_t PriceToY(float price);
// The linear scale's row of a price, unrounded and not kept in the pane, and its inverse:
// the price at a row (0 while there is no scale).
double LinearPriceRow(float price);
double LinearRowPrice(double y);
// Row of a volume in the volume area at the foot of the chart; 0 while the area has no
// scale.
int32_t DekidakaToY(float volume);
// Volume of one unit of the volume area: 10 to the power VolumeDigits.
double DekidakaUnitVolume();

// Bar number under pixel column x. In the three-period composite displays the chart
// under the mouse also sets the shown range (and KabukaCount) to its own. 0 when x lies
// on no chart or the arithmetic fails.
int32_t XToBarIndex(int32_t x);

// Percent of the chart image's width or height, rounded.
int32_t ChartWidthPercent(float percent);
int32_t ChartHeightPercent(float percent);

// A fixed price scale as the settings hold it: "low,high" where low may be "L"
// (the chart's low), and high "H" (the chart's high), a price, or a step in percent of
// low ("10%": seven steps of 10 %). The empty text means "L,H". True when it gives
// 0 < low < high.
bool ParseMemoriText(std::string_view text, float& low, float& high, float& step);
