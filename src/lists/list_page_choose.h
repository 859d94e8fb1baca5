#pragma once
// Choosing an issue from the issue list page, the grid's mouse handlers (as routines of
// the mouse button, row and column), the click-mode question, the list popup's commands
// and the two information lines under the grid; and what leaving the page puts back.
#include <cstdint>

// Mouse buttons as MainPageState.MeigaraGridButton keeps them.
constexpr int32_t kGridLeftButton = 0;
constexpr int32_t kGridRightButton = 1;
constexpr int32_t kGridMiddleButton = 2;

// Turns the pressed cell into the shown issue and brings the chart page forward.
void ChooseListIssue();

void MeigaraGridMouseDown(int32_t button, int32_t row, int32_t col);
void MeigaraClick();
void MeigaraGridDblClick();
// The mouse over cell (row, col): the two information lines.
void MeigaraGridMouseMove(int32_t row, int32_t col);
// Asks for the click mode.
void ListComment2Click();
// Item 1..13 of the list popup (watch lists A..J, clear, web page, background), and item
// 1..11 of the watch-list clearing popup (lists A..J, all).
void ListPopupSetClick(int32_t item);
void ListPopupUnsetClick(int32_t item);

// Leaving the list page: when no issue was chosen and a list switched the data kind, the
// kind and issue noted at the page change come back.
void LeaveListPage();
