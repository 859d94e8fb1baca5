#pragma once
// Drawing values the chart sets before it calls the indicator panes and overlays; the
// workers read them. Unscaled values are multiplied by MainState's scales where drawn.
#include <cstdint>

// Pane geometry, written by every redraw (y in the chart image).
extern int32_t PricePaneTop;     // top row of the price pane
extern int32_t PricePaneBottom;  // bottom row of the price pane
extern int32_t VolumePaneTop;    // top row of the volume area at the foot of the chart
extern int32_t VolumePaneBottom; // its bottom row
extern float PricePaneHeight;    // PricePaneBottom - PricePaneTop
extern float VolumePaneHeight;   // VolumePaneBottom - VolumePaneTop
extern float ScaleStepPixels;    // PricePaneHeight / 7: one step of the price scale
extern float VolumeStepPixels;   // VolumePaneHeight / 3
// Height unit of the indicator panes: SisuBox height / (3 x pane count + 1) - 0.1;
// a pane is three units tall.
extern float SisuStepPixels;

// Horizontal shift of the indicator pane image against the chart image: the graph area's
// width plus one scale width while the graph area is shown, else 0. The pane layout
// (chart/main_layout.h) writes it; indicator workers step their first x back by it while
// no chart child window is open, and the mouse routines read it.
extern int32_t SisuBoxShiftX;

// Price scale of the shown chart, set by CalcPriceScale (chart/price_scale.h).
extern float ScaleLow;         // price at the bottom of the price pane
extern float ScaleHigh;        // price at the top of the price pane
extern float ScaleStep;        // price distance between two scale lines
extern float ScaleRange;       // ScaleHigh - ScaleLow; 0 = no scale
extern float DataHigh;         // highest price of the shown bars (or the fixed scale's top)
extern float DataLow;          // lowest price of the shown bars (or the fixed scale's bottom)
extern float PriceAreaMargin;  // margin kept at both ends of the scale

// Volume area.
extern float DataMaxVolume;    // largest volume of the shown bars; 0 = no volume shown
extern int32_t VolumeDigits;   // power of ten of the area's unit: digits of the max - 3
extern float VolumeScaleMax;   // DataMaxVolume in area units + 0.5; <= 0 = no scale

// The row of VolumePaneTop, set before the price overlays: in the normal display the
// Bollinger bands are drawn only while the previous upper-band row lies above it.
extern int32_t BandClipY;
