#pragma once
// Value-to-row helper of the indicator panes (the P/V ratio pane and the pane scales).
#include <cstdint>

// baseY - value x scale x F, rounded, where F is 2 on daily bars and 1 on weekly, monthly
// and yearly bars; the product is added instead on an upside-down chart.
int32_t PaneValueToY(int32_t baseY, float value, float scale);
