#pragma once
// Vertical scale of the main chart: the prices at the bottom and top of the price pane,
// the step between scale lines and the unit of the volume area. The results are the
// globals of data/chart_globals.h (ScaleLow ... VolumeScaleMax).
#include <cstdint>

// With recompute the extremes are found from the shown bars of KabukaData; without it the
// caller has put the lowest and highest price into ScaleLow and ScaleHigh and the largest
// volume into DataMaxVolume. The linear scale always shows seven steps of a round step;
// the logarithmic one only rounds its ends. A fixed scale (all issues, or the issue's
// own) replaces the result and is reported in a chart message. A fault ends the
// computation quietly, the globals keeping what was stored so far. The issue index is
// not used.
void CalcPriceScale(bool recompute, int32_t issueIndex);
