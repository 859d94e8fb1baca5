#pragma once
// Relative moving-average index (kind 14): where a moving average of the close stands
// within its own range over the loaded bars, the lowest positive average at -50 and the
// highest at +50.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"
#include "platform/canvas.h"

#include <cstdint>

// The average of `kind` (IdoKind: 1 simple, 2 the latest close twice, 3 linearly weighted,
// 4 exponential restarting at each rights-off) over p bars into average (cleared first)
// for bars p + 1..EndDno of work, which is rescaled for every rights-off first.
void CalcSotaiIdoAverage(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t p, int32_t kind,
                         TSisuSeries& average);

// The index from the average into out (cleared first) for bars max(StartDno, 1)..EndDno:
// false, with out all 0, when the positive averages after bar max(s + p, p + 1) have no
// spread.
bool CalcSotaiIdoIndex(const TSisuPaneArgs& args, int32_t p, const TSisuSeries& average,
                       TSisuSeries& out);

// The worker, also called directly in use 7 by the chart's risk lines: its own working
// copy of args.Bars, the average, the index into Series and, in uses 0, 2 and 3, the
// drawing and tests. Returns the marks or level hits of uses 2 and 3.
int32_t CalcSisuKabuSotaiIdo(int32_t issueIndex, int32_t p, int32_t kind, int32_t paneY,
                             int32_t paneNo, int32_t window, int32_t startDno, int32_t endDno,
                             const TKabukaDataBlock* bars, TCanvas* canvas, uint8_t use,
                             TColor colour, TSisuSeries& series);

// Series1 is KabuSotaiIdoSeries; the period is SotaiIdoPeriod and the kind IdoKind.
int32_t DispSisuKabuSotaiIdo(const TSisuPaneArgs& args);
