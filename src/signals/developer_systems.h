#pragma once
// The trading systems that only the developer run shows (first parameter "qorvamp"): swing
// index, Bollinger sign, reaction trend, directional movement, volatility, TF breakout,
// TrendSMA, moving-average cross with stop, King Keltner, thermostat and pattern sign. Each
// works over the drawn bars, draws on the chart and most book their trades into the trade
// list. A system never books or draws for a bar whose next bar is not a real one.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <string>

// Runs the switched-on systems in their fixed order, each in its own guard; w is the bar
// width in pixels. The dispatcher of the system marks calls it in the developer run only.
void DrawDeveloperSystems(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w);

void DrawSwingIndex(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars);
void DrawBollingerSign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w);
void DrawReactionTrend(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars);
// adx receives the average directional index; trades are booked only with trade set.
void DrawDirectionalMovement(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars,
                             bool trade, int32_t adxrLevel, TSisuSeries& adx);
// atr receives the average true range. A low under the highest close less the range books
// a sell, a high over the lowest close plus the range a buy.
void DrawVolatilitySign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars,
                        TSisuSeries& atr);
void DrawTFBreakout(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars);
void DrawTrendSMA(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w);
void DrawCrossWithStop(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars);
void DrawKingKeltner(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w);
void DrawThermostat(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars);
void DrawPatternSign(int32_t startDno, int32_t endDno, TCanvas* canvas, const TKabukaDataBlock& bars, int32_t w);

// The reaction points of bar j: X the typical price, B1 and S1 the buy and sell points,
// HBOP and LBOP the high and low breakout points.
struct TReactionPoints {
    float X = 0, B1 = 0, S1 = 0, HBOP = 0, LBOP = 0;
};
TReactionPoints CalcReactionPoints(const TKabukaDataBlock& bars, int32_t j);

// The reaction trend's phase letter centred over a bar on ChartBox (nothing for "").
void DrawPhaseLetter(int32_t bar, int32_t y, const std::string& text);
// The row captions "サイン　→", "パターン→" and "モード　→" left of a bar.
void DrawReactionRowLabels(int32_t bar);
// The thermostat's mode band under the price pane: kind 5 range mode (red), 6 trend mode
// (teal).
void DrawThermoModeBar(TCanvas& canvas, int32_t kind, int32_t bar, TColor penColor);
