#pragma once
// Bars to chart pixels and date texts to bars, for the marks that systems and macros put
// over a bar.
#include <cstdint>
#include <string>

// Bar index (1-based) of a date text: "YYMMDD", or "YY/MM/DD"; a non-empty text shorter
// than six characters counts bars past the last one. On weekly and monthly bars the bar
// whose period holds the date. 0 when nothing matches, for yearly and intraday periods and
// on any fault.
int32_t FindBarByDateText(const std::string& text);
// x pixel of bar b on the chart image: one candle pitch per bar from the first shown bar,
// plus the chart's left edge in the composite displays (modes 5 to 7) and for the graph
// area. 0 on an arithmetic fault.
int32_t BarToChartX(int32_t bar, bool graphFlag = false);
