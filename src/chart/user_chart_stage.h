#pragma once
// The redraw's user-chart stage: each checked user chart A..E draws itself through the
// entry the macro folder installs, on its group of UserSisuData, which is then copied into
// LastUserChartSeries for the data displays.
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

// (slot 1..5, first bar, last bar, chart canvas, date-axis canvas, issue index, the slot's
// five series).
using TUserChartPaneEntry = void (*)(int32_t slot, int32_t firstDno, int32_t lastDno, TCanvas* chart,
                                     TCanvas* date, int32_t issueIndex, TSisuSeries* s1, TSisuSeries* s2,
                                     TSisuSeries* s3, TSisuSeries* s4, TSisuSeries* s5);
// None: the checked user charts draw nothing (their series are still copied).
void SetUserChartPaneEntry(TUserChartPaneEntry entry);

// Runs the checked user charts in the order A..E on the given canvases.
void DrawCheckedUserCharts(TCanvas* chart, TCanvas* date, int32_t issueIndex);
