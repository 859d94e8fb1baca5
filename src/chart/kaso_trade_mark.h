#pragma once
// The marks of the virtual trades on the chart image: a small triangle pointing down at
// the trade's price at the bar of its date, with two short labels above it ("新" "買",
// "転" "売", ...).
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>
#include <string_view>

// The flag of a mark: a new trade's is filled, a close's or reversal's outlined.
constexpr int32_t KasoMarkFilled = 1;
constexpr int32_t KasoMarkOutlined = 0;

// One mark on MainState.ChartBox in the colour at the bar of the date text: the tip 30
// rows above the price's row (80 below it when the mark would not fit above), the first
// label over the second, both above the triangle on the chart's background colour.
// Nothing when the date finds no bar or the price is not positive. The canvas's pen,
// brush and font are kept.
void DrawKasoTradeMark(TColor colour, std::string_view dateText, const std::string& first,
                       const std::string& second, int32_t flag, float price);

// The marks of every virtual trade of the issue (index into MeigaraList) whose buy or sell
// was made on the date of KabukaData bar i.
void DrawKasoTradeMarks(int32_t issueIndex, int32_t i);
