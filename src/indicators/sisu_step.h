#pragma once
// The indicator panes on a virtual-trade step: each press of the step button adds one bar,
// and each pane extends its lines by one segment, from the previous bar at X - DotW to the
// new bar at X, with the turn marks at the new bar and a fresh scale for the panes that
// scale themselves. The series are those the pane entries last filled; the step only draws,
// on MainState.SisuBox.
#include "state/settings_record.h"
#include "platform/canvas_types.h"
#include "state/sisu_series.h"

#include <cstdint>

// The step under way: the new bar, the candle width and the new bar's x, and the centre
// value of the pane being drawn (auto-scaled panes).
struct TSisuStepPoint {
    int32_t Index = 0;
    int32_t DotW = 0;
    int32_t X = 0;
    float Centre = 0;
};

// Level that switches the turn marks off.
constexpr float NoTurnLevel = 999.0f;

// Steps every pane 1..pane count whose kind is 1..29. Faults are swallowed.
void StepKasoSisuPanes(int32_t index, int32_t dotW, int32_t x);

// The three line colours of pane 1..6 (colour slots 58 + 3 (pane - 1) + 0..2); another
// pane leaves them as they are.
void GetSisuPaneColors(int32_t pane, TColor& c1, TColor& c2, TColor& c3);

// The new segment of one line of a pane: from its value at Index - 1 to its value at
// Index, y by the kind's rule, with the turn marks when the buy level is not 999 and the
// histogram bar of kinds 12 and 29 (from the base to the previous bar's row). Nothing while
// the panes are hidden, for period 0 or for Index below 2. Faults are swallowed.
void StepSisuSegment(const TSisuStepPoint& step, int32_t pane, int32_t base, int32_t kind,
                     int32_t period, TColor color, float sellLevel, float buyLevel, float k,
                     const TSisuSeries& series);

// The scale of an auto-scaled pane over the bars of the current virtual trade (from its
// StartDno to KabukaCount, bars with a close and past RangeStartDno + 30), rounded as the
// pane scales are: max, min and middle, and the span that is returned (0 when there is no
// current trade record or no value).
float CalcStepScale(const TSisuSeries& series, float& max, float& min, float& middle);

// The rate of change of the moving average s at bars index - 1 and index, averaged over p
// bars (the raw rates when p < 1 or p >= index), into t.
void StepIdoRate(int32_t index, int32_t p, const TSisuSeries& s, TSisuSeries& t);
