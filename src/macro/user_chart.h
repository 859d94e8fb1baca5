#pragma once
// User charts A..E on the main chart: each redraw reads the slot file again, checks and
// wraps the macro, runs it over the drawn bars on the program's interpreter and draws its
// five result series on the price pane, over the price area with a scale of their own or
// over the volume area. Whatever goes wrong ends that user chart only.
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

class TBaseBiML;

// The interpreter the user charts run on (the main window's, or a test's); it also becomes
// the redraw's user-chart entry and the user indicators' interpreter. None: no user chart runs. The interpreter's status
// handler gets one repaint asked when a run ends during which a redraw left its user
// charts out.
void SetUserChartInterpreter(TBaseBiML* interpreter);

// The redraw's entry for user chart k (1..5): draws it with the chart and date-axis
// canvases for the issue, on the slot's five series (group k of UserSisuData). The range
// the chart uses is its own; first and last are taken as given and not used.
void DispUserChartPane(int32_t k, int32_t firstDno, int32_t lastDno, TCanvas* chart, TCanvas* date,
                       int32_t issueIndex, TSisuSeries* s1, TSisuSeries* s2, TSisuSeries* s3, TSisuSeries* s4,
                       TSisuSeries* s5);

// The work of one user chart inside DispUserChartPane; warmUp: bars up to it are never
// joined by lines.
void Disp_User_Chart(int32_t warmUp);

// The value range of a macro's five series over DispStartDno .. DispEndDno, leaving out
// the bars up to RangeStartDno + 10 and those without a close: max the largest value (never
// below its start), min the smallest non-zero one (unchanged when there is none).
void UserMacroValueRange(TSisuSeries* const series[5], float& max, float& min);

// y of a series value: the price pane's scale at position 0, else the chart's own scale
// (base - value x scale); 0 without a price scale, never negative, and outside display
// mode 8 never above the price pane.
int32_t UserChartValueToY(float value);
