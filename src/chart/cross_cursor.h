#pragma once
// The cross cursor: XOR lines that follow the mouse over the chart image (snapped to the
// candle columns) and its indicator pane, with the date label under the chart and the price
// label beside the scale (MainState.LabelX/LabelY, mirrored by the window); the same cross
// in each panel of the multi-issue display, and a simpler one over the market-indicator
// image. Drawing a cross a second time at the same place erases it; (0, 0) means none is
// shown, so whoever repaints an image sets the stored position to (0, 0).
#include "state/sihyo_series.h"

#include <cstdint>
#include <string>

// The cross at (x, y) on ChartBox and its vertical part on SisuBox, in XOR.
void DrawPlusCursor(int32_t x, int32_t y, int32_t penWidth);

// Moves the cross from (oldX, oldY) to the snapped mouse point, stores that point in
// oldX/oldY and updates the labels. In the multi-issue display it moves the cross of every
// panel instead and leaves oldX/oldY alone.
void MoveCrossCursor(int32_t& oldX, int32_t& oldY, int32_t x, int32_t y);

// The cross inside multi-issue panel `panel` on MainState.MainFormImage, in XOR.
void DrawWideCursor(int32_t panel, int32_t x, int32_t y, int32_t penWidth);

// x less the left edge of the first multi-issue panel that holds it; 0 when none does.
int32_t WidePanelOffsetX(int32_t x);

// Rounds price to the price step of the band that reference falls in; gives the step.
int32_t RoundToTick(float& price, float reference);

// The text of the price label for a price under the mouse (unrounded price scale).
std::string CursorPriceText(float price);

// The value label of the series cursor at x on an image `width` wide: the date of the point
// under x and its values by page; empty where no point is.
std::string SeriesCursorLabel(int32_t x, int32_t width, int32_t pageNo,
                              const TSihyoSeries& series1, const TSihyoSeries& series2);

// The cross and the value label on MainState.OtherDataImage at (x, y) for indicator page
// pageNo, in XOR. penWidth is not used: the lines are one pixel wide.
void DrawSeriesCursor(int32_t x, int32_t y, int32_t pageNo, int32_t penWidth,
                      const TSihyoSeries& series1, const TSihyoSeries& series2);

// Moves that cross (only while the market-indicator page is shown).
void MoveOtherDataCursor(int32_t& oldX, int32_t& oldY, int32_t x, int32_t y, int32_t pageNo,
                         const TSihyoSeries& series1, const TSihyoSeries& series2);

// While mnPlusCursor is checked, draws the cross of the chart image again where it stands
// (so it vanishes) and, with forget, stores (0, 0).
void EraseCrossCursor(int32_t penWidth, bool forget = true);
// The same whatever mnPlusCursor shows; always forgets it.
void EraseCrossCursorAlways(int32_t penWidth);
