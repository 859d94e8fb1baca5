#pragma once
// The editing steps of the chart's mouse handlers: drawing a new trend line, grabbing a
// line by an end or its body and dragging it, the two Fibonacci anchors, placing a new
// day-count set and grabbing a set, one of its day lines or its line length. While the
// button is held the figure follows the mouse as an XOR drawing on MainState.ChartBox;
// the release stores it (the line table and the line file, one undo entry, or the
// shown issue's Fibonacci anchors). x and y are pixels of ChartBox; the move steps take
// the x snapped to the candle pitch unless they say raw.
#include <cstdint>

// Fibonacci anchors (the Fibonacci display on).
void FibonacciPress(int32_t x, int32_t y);
void FibonacciRelease(int32_t x, int32_t y);

// The rubber band of a new line or of the Fibonacci anchors follows the mouse.
void EditBandMove(int32_t x, int32_t y);

// A left press in line editing: grabs the trend line under the point, else starts a new one.
void LinePress(int32_t x, int32_t y);
void NewLineRelease(int32_t x, int32_t y);

// Dragging and releasing a grabbed line: its first end, its second end, its body (raw x).
void DragLineEnd1(int32_t x, int32_t y);
void DragLineEnd2(int32_t x, int32_t y);
void DragLineBody(int32_t rawX, int32_t y);
void ReleaseLineEnd1(int32_t x, int32_t y);
void ReleaseLineEnd2(int32_t x, int32_t y);
void ReleaseLineBody(int32_t rawX, int32_t y);

// A new day-count set ("新1".."新3" pressed): its preview follows the mouse; a left press
// places it.
void HigaraPreviewMove(int32_t x, int32_t y);
void PlaceHigaraSet(int32_t x, int32_t y);

// The day-count set under (x, y): a day line's top or the lower end of its first line.
// Snaps x to the candle pitch. Records the grab in MainState.HigaraEdit...
bool HitTestHigaraSet(int32_t& x, int32_t& y);

// A left press on a set (after HitTestHigaraSet found it), the drags of a set or one of its
// day lines and of its line length (nothing before any set was grabbed; false then), and
// their releases.
void GrabHigaraSet(int32_t x, int32_t y);
bool DragHigaraSet(int32_t x, int32_t y, bool lineLength);
void ReleaseHigaraLength(int32_t x, int32_t y);
void ReleaseHigaraSet(int32_t x, int32_t y);
