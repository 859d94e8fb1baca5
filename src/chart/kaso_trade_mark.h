#pragma once
// The marks of the virtual trades on the chart image: an arrow up to the trade's price at
// the bar of its date, with two short labels beneath ("新" "買", "転" "売", ...).
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>
#include <string_view>

// One mark on MainState.ChartBox in the colour: the arrow's tip just under the row of the
// price at the bar of the date text, the first label under the arrow and the second under
// that. Nothing when the date finds no bar or the price is not positive. flag 1 is the
// mark of a recorded trade, the only kind there is. The canvas's pen, brush and font are
// kept.
void DrawKasoTradeMark(TColor colour, std::string_view dateText, const std::string& first,
                       const std::string& second, int32_t flag, float price);

// The marks of every virtual trade of the issue (index into MeigaraList) whose buy or sell
// was made on the date of KabukaData bar i.
void DrawKasoTradeMarks(int32_t issueIndex, int32_t i);
