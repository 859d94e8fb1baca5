#pragma once
// The top/bottom ratio pane (kind 15): for every bar after a confirmed top or bottom of the
// price pane's tracking, the percentage distance of the bar's recorded price from that
// turning point, drawn one line piece per interval between two turns.
#include "indicators/sisu_pane.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"
#include "state/tenzoko_table.h"

#include <cstdint>

// The series slot of the ratio ("TenzokoRate"), which screening and macros read.
constexpr int32_t TenzokoRateSeriesSlot = 28;

// Writes the ratio of bars startDno..endDno (at most 12000) into output, only at bars that
// have a value: (p - turn) x 200 / (p + turn) against the last top, else the last bottom.
// Unless computeOnly, draws the line on canvas in the pane numbered paneNo (1..6) around
// baseY, within the shown range. issueIndex is not read. Any fault ends the pane quietly.
void DispSisuTenzoko(int32_t startDno, int32_t endDno, TSisuSeries& output, const TTenzokoTable& table,
                     int32_t issueIndex, int32_t paneNo, int32_t baseY, bool computeOnly, TCanvas* canvas);

// The kinds-table entry: the chart's TenzokoTable into args.Series1; compute only unless
// the call is the chart's.
int32_t DispSisuTenzokoEntry(const TSisuPaneArgs& args);
