#pragma once
// Psychological line (kind 5), read from the bars themselves (no copy, no rights-off):
// the percentage of the last n closes that rose above the close before (DispSisuPsycho),
// or the number of the last n bars that closed above their open (DispSisuPsycho2).
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

// The period used: 12 for a period outside 1..50.
int32_t PsychoPeriodUsed(int32_t period);
// Bar before the first value: max(StartDno - n - 10, 0).
int32_t PsychoFirstBar(int32_t startDno, int32_t n);

// Percent of rising closes among the last n (n as PsychoPeriodUsed gives it) into out
// (cleared first), bars from PsychoFirstBar + 1 to EndDno (0 for bars up to n).
void CalcPsychoLine(const TKabukaDataBlock& bars, int32_t startDno, int32_t endDno, int32_t n,
                    TSisuSeries& out);
// Count of bars closing above their open among the last n into out (cleared first), from
// the bar after the one where `setting` + 1 bars with a close have been seen counting from
// PsychoFirstBar + 1. Returns that bar, or -1 (nothing computed) when bar 12000 comes first.
int32_t CalcPsycho2Line(const TKabukaDataBlock& bars, int32_t startDno, int32_t endDno, int32_t n,
                        int32_t setting, TSisuSeries& out);

// Period1 is CycoloPeriod; Series1 is PsychoSeries.
int32_t DispSisuPsycho(const TSisuPaneArgs& args);
int32_t DispSisuPsycho2(const TSisuPaneArgs& args);
