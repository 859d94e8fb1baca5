#pragma once
// One indicator computed into a per-bar series without drawing: the fifteen indicators that
// the 3-point charge, the pullback arrows and the easy screening test against their levels.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

constexpr int32_t SisuSeriesKindCount = 15;

// Kind 1..15 of the list: its name (the choices of the charge and pullback settings, in
// this order), the indicator pane kind whose entry computes it, how many of the three
// periods that entry reads (1 or 3), and which of the entry's result series (1..3) is the
// one tested.
struct TSisuSeriesKind {
    const char* Name;
    int8_t PaneKind;
    int8_t PeriodCount;
    int8_t MainSeries;
};

// The row of kind 1..15; null for any other kind.
const TSisuSeriesKind* SisuSeriesKind(int32_t kind);

// Clears the series, then, for kind 1..15 with period1 not 0, fills it over startDno..endDno
// with the indicator's values for the bars (null: the loaded bars). Other kinds leave it at
// 0. A fault in the calculation leaves what was computed.
void CalcSisuSeries(int32_t kind, int32_t startDno, int32_t endDno, int32_t issueIndex,
                    int32_t period1, int32_t period2, int32_t period3, TSisuSeries& series,
                    TCanvas* canvas, const TKabukaDataBlock* bars = nullptr);
