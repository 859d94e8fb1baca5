#pragma once
// Captions the chart shows about itself.
#include <string>

// "単純移動平均(5/25/75) " and the like for the price moving averages drawn on the chart;
// empty while they are off, hidden by a simulation, the short-term signs or the trend
// line, or of a kind other than 1 to 4.
std::string KabukaIdoTitle();
