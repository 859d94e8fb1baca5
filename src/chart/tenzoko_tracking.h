#pragma once
// Top/bottom tracking of the price pane: while the bars are drawn, a running bottom and a
// running top candidate, each confirmed once the price moves away from it by the top/bottom
// ratio. Confirmations are recorded in TenzokoTable and the macro run's Emin/Emax series
// and, on screen, marked with circles, arrows, prices, dots and a zigzag line. A silent
// second tracker on closes fills SimTenzokoTable while a simulation is on.
#include "data/price_model.h"
#include "platform/canvas.h"

#include <cstdint>

// Starts the tracking of one price-pane pass from bar startDno of bars, bars w pixels wide,
// drawing on canvas when screen is set; clears TenzokoTable.
void BeginTenzokoTracking(bool screen, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t startDno,
                          int32_t w);

// One step of the tracker on highs and lows for bar i at x, its close at row yC. Ignores its
// own faults.
void TraceTenzoko(int32_t i, int32_t x, int32_t yC, float close, float high, float low);

// One step of the silent tracker on closes. Ignores its own faults.
void TraceSimTenzoko(int32_t i, float close);
