#pragma once
// Price and volume labels of the main chart in the scale strip (MainState.ChartMemoriBox)
// and the horizontal scale lines across the chart, from the scale of CalcPriceScale.
#include "platform/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// One label: its row in pane units (before ScaleY and the data area's top) and its text.
struct TScaleLabel {
    float Y = 0.0f;
    float Value = 0.0f;
    std::string Text;
};

// Writes the labels on textCanvas and the scale lines (lineWidth pixels long from the
// chart's left edge) on lineCanvas; withVolume allows the volume labels. A user chart's
// own scale (MainState.MacroRunState.ChartMemori 0) replaces the price scale and turns the log scale off
// for this redraw; otherwise the log switch is put back from Settings.SavedLogChartFlag.
void DrawPriceScale(TCanvas* textCanvas, TCanvas* lineCanvas, bool withVolume,
                    int32_t lineWidth, int32_t issueIndex);

// Row of a price on the logarithmic axis: the data area's top + PricePaneBottom less the
// decades above ScaleLow times pixelsPerDecade; 0 for a price of 0.
float LogPriceToY(float pixelsPerDecade, float price);
// The next mantissa of the logarithmic walk: 1 -> 2 -> 3 -> 5 -> 10.
int32_t NextLogMantissa(int32_t m);

// The labels of the current scale, top down: seven (nine for point and figure) one step
// apart; the logarithmic axis's labels (top, bottom, the walk over 1, 2, 3, 5 x 10^n
// and the round values between them); the two volume labels.
std::vector<TScaleLabel> LinearScaleLabels();
std::vector<TScaleLabel> LogScaleLabels();
std::vector<TScaleLabel> VolumeScaleLabels();
// Decimals of the price labels: 0 for stocks, else 2 for prices below 1,000 with a fraction.
int32_t PriceLabelDecimals(float firstValue);
