#pragma once
// The three status rows at the top left of the chart image (MainState.ChartBox), where
// indicators and tools report what they show or what went wrong. MainState.ChartMsgRowUsed
// and ChartMsgRowText remember each row.
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>

// Writes text into a status row in colour.
// - colour equal to the chart background clears the row (row 0 meaning 3);
// - row 9 takes the message that contains text away, moving the rows below it up;
// - a text that a row already shows is not written twice;
// - with fixedRow the row itself is used (0 meaning 3); otherwise row 0 or 1 takes the
//   first free row, row 2 prefers 2 then 1 then 3, row 3 prefers 3 then 1 then 2, and
//   nothing is written when all three are taken.
// An empty text, or one of the three-period composite displays, does nothing.
void ShowChartMessage(int32_t row, bool fixedRow, TColor colour, const std::string& text);

// Forgets the three status rows, the macro message text and the macro print output before
// a redraw.
void ClearChartMessages();
