#pragma once
// Drawing the objects of LineTable on MainState.ChartBox (trend lines, day-count sets,
// holding marks with the holdings summary, captioned lines) and finding the trend line
// under a mouse point.
#include <cstdint>
#include <string>

// Draws every record with candle pitch `pitch`. A line in the chart's background colour is
// recoloured for good: white on a black background, grey on any other. Nothing on an
// upside-down chart.
void DrawLines(int32_t pitch);

// The trend line (kind 1 or 6) under (x, y): its first end, its second end (within 9
// pixels) or its body (inside the thin ellipse round the two ends). On a hit sets
// MainState.PenPosX/Y and LineAnchorX/Y to the two ends (LineGrabPoint for a body hit) and
// draws the XOR selection mark there.
bool HitTestLine(int32_t x, int32_t y, int32_t& lineNo, bool& onEnd1, bool& onEnd2, bool& onBody);

// Texts of a holding mark: the profit (price multiplier x profit) with thousands
// separators, and the rate in percent as "(+5%)" or "(-2.5%)".
std::string HoldingProfitText(int32_t priceScale, double profit);
std::string HoldingRateText(double rate);
