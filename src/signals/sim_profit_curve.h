#pragma once
// The cumulative profit curve of the trade list, on the graph area or on the macro
// editor's picture.
#include "platform/canvas.h"

#include <cstdint>

// Value step of the curve's grid for a value range r (|lowest| + highest): 50 up to 100,
// then 100, 200, 500 ... 200,000 above 1,000,000.
int32_t SimProfitValueStep(double r);

// Draws the curve of the trade list on canvas (its whole picture), with the date labels
// of bars startDno to endDno. Nothing is drawn while the macro editor does not exist, the
// list has no closed trade with a cumulative value, or, on the graph area (toEditor
// false), unless the chart is in normal display with one of the two profit-chart menu
// items checked. Faults end it silently.
void DrawSimProfitCurve(bool toEditor, int32_t startDno, int32_t endDno, TCanvas& canvas);
