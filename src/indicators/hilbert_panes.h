#pragma once
// The Hilbert oscillator (pane kind 31) and the sine wave (pane kind 30), built on the
// cycle measurement of hilbert_cycle.h. Neither keeps a global series: the chart passes a
// scratch series.
#include "data/price_model.h"
#include "indicators/hilbert_cycle.h"
#include "state/sisu_series.h"

#include <cstdint>

struct THilbertOscResult {
    int32_t First = 0;          // first bar measured
    float Max = 0.0f;           // largest quarter-cycle value past RangeStartDno
    float Min = 2147483648.0f;  // smallest non-zero one there
};

// Measures bars max(startDno, 1)..endDno (bars with no close skipped) from a cleared work
// block: out gets the quarter-cycle average of the detrended smoothed price (x 1.25),
// half the half-cycle average (x 1.57). Row 9 of the work block holds the detrended
// values.
THilbertOscResult CalcHilbertOscillator(const TKabukaDataBlock& bars, int32_t startDno,
                                        int32_t endDno, THilbertWork& work, TSisuSeries& out,
                                        TSisuSeries& half);

// The measured cycle phase in degrees into out for the bars more than five bars after
// startDno that have a close; returns the first bar measured.
int32_t CalcSineWavePhase(const TKabukaDataBlock& bars, int32_t startDno, int32_t endDno,
                          THilbertWork& work, TSisuSeries& out);

struct TSisuPaneArgs;
// The entries of kinds 31 and 30. They draw in use 0 only; Series1 is the caller's
// scratch series (a private one when none is given).
int32_t DispSisuHilbert(const TSisuPaneArgs& args);
int32_t DispSisuSineWave(const TSisuPaneArgs& args);
