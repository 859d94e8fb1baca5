#pragma once
// Small main-window commands that pick an issue or nudge the chart: the issue search and
// the code input, the one-candle moves to the right and to the left, the issue information
// editor, the dialog of the cursor-linked price display and two mouse handlers of the
// chart page.
#include <cstdint>
#include <string>

void SearchMeigaraClick();  // command 38: the issue search dialog
void CodeClick();           // command 39: issue code input
void MoveRight1RosokuClick();
void MoveLeft1RosokuClick();
void ChgMeigaraClick();     // "現表示銘柄の情報編集"
void DispPriceAndDateInChartClick();
void ChartPageMouseMove();  // the mouse over the page around the chart image
void SearchCodeClick();     // a click into the code box: nothing

// The issue of a typed code: four characters are the code, five a market digit and the
// code. 0 when no issue has it; -1 for a text of another length, or an empty text or
// a code of 0.
int32_t FindIssueByCodeText(const std::string& text);
