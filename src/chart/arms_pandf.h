#pragma once
// The volume-width (ARMS) chart and the point-and-figure chart: their sizing rules.

#include "data/price_model.h"
#include "platform/canvas.h"

#include <cstdint>

// The point-and-figure box size for a price: the fixed box price when the rate is 0, else
// the price divided by the rate, rounded.
float PandFBoxSize(float Price);

// ARMS sizing over the loaded bars.
struct TArmsUnits {
    double Unit = 0;    // volume of one unit width; 0 = no bar with volume, nothing to draw
};
// The volume unit: the mean of the last 60 non-zero volumes up to EndBar, raised to
// Round(MaxVolume / 6) when six units stay below the largest shown volume.
double ArmsVolumeUnit(int32_t EndBar, double MaxVolume);
// Unit widths a drawn bar takes: Round(v / u) + 1, at most 10; a bar without volume takes 1.
int32_t ArmsBarUnits(double Volume, double Unit);
// The first bar that lets the bars up to EndBar fit Room units, counting Round(v / u + 1)
// per bar with volume (no cap) and 1 per priced bar without; at least bar 2.
int32_t ArmsFirstBar(int32_t EndBar, double Unit, int32_t Room);


// The ARMS chart of the bars up to endDno on canvas: bars as wide as their volume with open
// and close ticks, the volume line at each bar's right edge (volumeFlag) and the date axis
// on dateCanvas. The first bar is chosen so that the bars fit ChartBox's width (startDno is
// not used); AshiDotTable gets each bar's width. A fault shows its text with its class.
void DrawARMS(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
              TCanvas* dateCanvas, uint8_t volumeFlag, int32_t issueIndex);

// The state one point-and-figure pass works on.
struct TPandFState {
    TCanvas* Canvas = nullptr;  // null while only counting
    const TKabukaDataBlock* Bars = nullptr;
    int32_t StartDno = 0, EndDno = 0;
    double Box = 0;             // box size in price
    int32_t X = 0, Y = 0;       // the pen
    double Ref = 0;             // the close at the last event
    int32_t Column = 0;         // 0 none yet, 1 an X column, 2 an O column
    double XTopRef = 0;         // the last X column's top (0 = none) and the pass's y then
    int32_t XTopY = 0;
    double OBottomRef = 0;      // the last O column's bottom and the pass's y then
    int32_t OBottomY = 0;
    int32_t Columns = 0;        // columns started, for tests
};

// One pass from the start bar to the end bar starting at (x0, y0); draws when draw is set.
void PandFPass(TPandFState& s, bool draw, int32_t x0, int32_t y0);
// Boxes count of kind 0 (X, upward) or 1 (O, downward) from price at column x.
void DrawPandFColumn(TPandFState& s, int32_t kind, int32_t bar, int32_t x, double price,
                     int32_t count);
// The point-and-figure chart of bars startDno..endDno; outside developer mode only a beep.
// Afterwards the window does not repaint over the chart (SuppressPaint).
void DrawPandF(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas);
