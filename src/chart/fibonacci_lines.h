#pragma once
// The Fibonacci retracement of the shown issue: the two anchors set with the chart's
// Fibonacci tool, the line joining them, and labelled level lines at the start, 61.8 %,
// 50 % and 38.2 % of the move and the end.
#include "platform/canvas_types.h"

#include <string>
#include <vector>

// One level line: its price, its colour index and its label's level text.
struct TFibonacciLevel {
    float Price = 0.0f;
    uint8_t ColorIndex = 0;
    std::string Text;
};

// The level lines from start price p1 to end price p2, top to bottom of the drawing order;
// none when the prices are equal.
std::vector<TFibonacciLevel> FibonacciLevels(float p1, float p2);

// Draws the retracement of MainState.MeigaraIndex on ChartBox; nothing without an issue.
// The chart font is left at size 8, bold. Swallows its own faults.
void DrawFibonacciLines();
