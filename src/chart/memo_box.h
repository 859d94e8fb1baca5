#pragma once
// The issue memo written into the chart image.
#include <cstdint>

// Writes the memo lines of issue issueIndex into ChartBox at the memo position (one place
// for all issues or the issue's own, in percent of the image) and sets
// MainState.TextBoxWidth / TextBoxHeight to the block's size. Nothing while the memo
// display is off or virtual trading is on. Never lets a fault escape.
void DrawMemoBox(int32_t issueIndex);
