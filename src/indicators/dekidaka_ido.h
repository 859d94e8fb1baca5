#pragma once
// Moving averages of the volume: up to three simple averages drawn over the volume area at
// the foot of the price chart, in the colours of the short, medium and long price averages.
// The chart calls the entry right after the price averages; the screening calls it without
// drawing and reads the three result series.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"
#include "platform/canvas.h"

#include <cstdint>

// The arguments of DispDekidakaIdo; the periods come from SisuPeriodTable.
struct TDekidakaIdoArgs {
    int32_t StartDno = 0;  // first bar shown (use 0) ...
    int32_t EndDno = 0;    // ... and the last bar to compute
    const TKabukaDataBlock* Bars = nullptr;  // read only: Open and Dekidaka
    TCanvas* Canvas = nullptr;               // the price chart's canvas; null draws nothing
    uint8_t SisuDrawMode = SisuDrawChart;    // 0 draws; any other use computes only
    int32_t IssueIndex = 0;                  // index of the shown issue in MeigaraList
    TSisuSeries* Series1 = nullptr;          // results of DekidakaIdoPeriod1..3
    TSisuSeries* Series2 = nullptr;
    TSisuSeries* Series3 = nullptr;
};

// The arguments the chart and the screening pass: KabukaData, the issue
// MainState.MeigaraIndex and the global series DekidakaIdoSeries1..3.
TDekidakaIdoArgs DekidakaIdoGlobalArgs(int32_t startDno, int32_t endDno, uint8_t use,
                                       TCanvas* canvas);

// Computes (and in use 0 draws) one average for each of the three periods that is set.
// Does nothing while the volume display (mnDispDekidaka) is off; with no period set, the
// normal display says so in the comment panel. A fault is reported in a message box and
// never escapes. Always returns 0.
int32_t DispDekidakaIdo(const TDekidakaIdoArgs& args);

// One average of `period` bars into `series`, in `colour`: the series is cleared, then
// holds the mean volume of the last `period` bars (zero volumes included) from the bar at
// which `period` bars with volume have been seen. Bars whose open is 0 get no value.
// Also sets the averages' own volume unit (DekidakaIdoDigits, DekidakaIdoUnitMax) from
// DataMaxVolume; the chart's VolumeDigits and VolumeScaleMax stay as they are.
void CalcDekidakaIdo(const TDekidakaIdoArgs& args, int32_t period, TColor colour,
                     TSisuSeries& series);

// Unit of the average lines: power of ten (digits of DataMaxVolume less 3) and the
// largest volume in those units, rounded.
extern int32_t DekidakaIdoDigits;
extern float DekidakaIdoUnitMax;
