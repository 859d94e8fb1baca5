#pragma once
// The price moving averages over the main chart: up to six average lines, or the one
// average line of an overlay built on it (thermostat, crossing averages, trend line,
// Bollinger bands, impulse channel, envelope, parabolic). Drawn in price units through the
// chart's price scale; the lines' series stay in the indicator series table for the
// signals, the screening and the macros, which call the same entry without drawing.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"
#include "platform/canvas.h"

#include <cstdint>

constexpr int32_t KabukaIdoLineCount = 6;

// The arguments of DispKabukaIdo.
struct TKabukaIdoArgs {
    int32_t Kind = 1;      // moving-average kind (callers pass IdoKind, or 1 for the simple kind)
    int32_t StartDno = 0;  // range to compute and draw
    int32_t EndDno = 0;
    const TKabukaDataBlock* Bars = nullptr;        // never changed by the entry
    TCanvas* Canvas = nullptr;                     // the price chart's canvas; null draws nothing
    uint8_t SisuDrawMode = SisuDrawChart;          // 0 draws; any other use computes only
    int32_t IssueIndex = 0;                        // index in MeigaraList, for rights-off lookups
    int32_t Periods[KabukaIdoLineCount] = {};      // lines 1..6; 0 or less = no line
    TSisuSeries* Series[KabukaIdoLineCount] = {};  // their result series
    TSisuSeries* ParabolicPos = nullptr;  // parabolic mode: 1 while long, 0 while short
};

// The arguments the chart and the series fills use: kind, periods and series from the
// period table and the series table, bars from KabukaData, the issue MainState.MeigaraIndex.
TKabukaIdoArgs KabukaIdoGlobalArgs(int32_t startDno, int32_t endDno, uint8_t use, TCanvas* canvas);

// Computes (and in use 0 draws) the lines that the display settings call for. Never lets a
// fault escape: a fault of the entry itself is reported in a message box, a fault inside
// one line ends that line only.
void DispKabukaIdo(const TKabukaIdoArgs& args);

// What the entry shares with its lines: its arguments and the bars the lines read.
class TKabukaIdoWork;
struct TKabukaIdoRun {
    const TKabukaIdoArgs& Args;
    TKabukaIdoWork& Work;
};

// One line over the entry's range: clears `series`, then computes the average of `kind`
// and `period` into it and, in use 0 and outside parabolic mode, draws it in `color`
// (two pixels wide when thick). In parabolic mode the average is computed, not drawn.
void CalcKabukaIdo(TKabukaIdoRun& run, int32_t kind, bool parabolic, TSisuSeries& series,
                   bool thick, TColor color, int32_t period);
