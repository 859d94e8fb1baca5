#pragma once
// Drawing of one day-count set: a base line from its start bar with vertical lines at
// chosen trading-day distances, flags, optional arcs and stroke-font labels. The painter
// of stored sets draws it with pmCopy, the mouse tools with pmXor (a second drawing with
// eraseLabels set restores the picture, labels included).
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>

constexpr int32_t MaxHigaraDays = 50;

// Draws the set whose start point is (x, y) with the day list ("9,17,26" or "9-17-26";
// cumulative trading days from the start bar) on MainState.ChartBox. In edit mode the set
// is the grabbed one (MainState.HigaraEdit...): the grabbed line follows x and, when a
// line after the first is grabbed, the day list is rewritten with the shifted numbers.
// More than 50 numbers show a message and draw nothing. x and y are not changed; spare
// has no effect.
void DrawHigaraSet(TPenMode mode, bool edit, bool spare, int32_t& x, int32_t& y, TColor color,
                   std::string& dayList, bool eraseLabels, int32_t lineLength);

// The x a day-count set stores as its second point: x plus the sum of all the numbers of
// the comma list times the candle pitch; 0 for an empty list.
int32_t HigaraSetEndX(int32_t x, const std::string& dayList);
