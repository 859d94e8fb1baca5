#pragma once
// The system-trade marks that the user switches on from the menu: moving-average cross,
// HL band, unified sign, triple momentum and composite indicator sign, drawn over the
// price pane in that order, most of them booking their trades into the trade list.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <string>

// Draws every switched-on system over startDno..endDno on canvas (the price pane), after
// clearing the tally; only in normal display (DispMode 8). A fault ends a system silently.
void DrawCheckedSigns(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars,
                      int32_t issueIndex);

// Moving-average cross with the momentum confirmation, booked at the bar's own open.
void DrawIdoCrossSign(int32_t startDno, int32_t endDno, const TKabukaDataBlock& bars);
void DrawTripleMomentum(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w);
void DrawSumSisuSign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w);
void DrawUnifySign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w);
// The votes of the unified sign at bar i (i > 50) for switch text `switches`.
int32_t UnifySignVotes(const TKabukaDataBlock& bars, int32_t i, const std::string& switches);

// The oscillator line of the triple momentum and the composite sign over the price pane,
// with its turn or level-cross marks (see the systems).
struct TOscillatorLine {
    TColor Color = clBlue;
    float Scale = 0;
    int32_t LabelY = 0;
    int32_t BaseY = 0;
    int32_t BarWidth = 0;
    int32_t EndDno = 0;
    int32_t StartOffset = 0;
    int32_t StartDno = 0;
    std::string Label;
};
void DrawOscillatorSign(const TOscillatorLine& line, TCanvas& canvas, const TSisuSeries& v, const TKabukaDataBlock& bars);

// True when bar i + 1 is a real bar (not a forecast bar, within the array): the systems
// that trade at the next bar's prices skip any other bar.
bool HasRealNextBar(int32_t i);

// x of the bar after bar i: bars from the first shown one on move x by the candle width
// (step, or round(AshiDotTable[i] x ScaleX) when step < 0) while AshiDot > 0; with
// AshiDot < 0 only on bars that are multiples of -AshiDot; never while it is 0.
int32_t SystemStepX(int32_t x, int32_t i, int32_t step);
