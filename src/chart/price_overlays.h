#pragma once
// What the price pane draws besides its bars, in the same pass: the comparison-issue line
// with its spread bars, one market-statistics panel (騰落レシオ, 三市場残, 裁定残), the N-value
// line, the PLdot or volatility stop line, the per-bar marks (text-series "G", weekday
// ticks, rights-off marks, new and full moon) and, after the pass, the price-band volume
// histogram. Each overlay ends quietly on a fault of its own, leaving the others.
#include "data/price_model.h"
#include "platform/canvas.h"

#include <cstdint>
#include <memory>

// Panel value and N value of each bar (1..12000) of the last pass.
extern float SijoStatSeries[MaxBarCount + 1];
extern float NValueSeries[MaxBarCount + 1];

struct TFieldTable;

// Working state of one pass.
struct TPriceOverlayState {
    bool Screen = false;
    int32_t StartDno = 1;
    int32_t StatRow = 3;             // search row of the statistics table
    TPoint PanelPrev{0, 0};          // previous point of the panel line
    TPoint ZanPrev{0, 0};            // previous point of the 裁定残 line
    int32_t ZanMax = 0;              // 裁定残 scale
    int32_t CompPrevY = 0;           // previous y of the comparison line
    int32_t CompIndex = -1;          // the comparison issue; 0 none, -1 not looked up yet
    bool CompTitled = false;         // its title is on the chart
    int32_t NPrevX = 0, NPrevY = 0;  // previous point of the N-value line
    bool HasStopPrev = false;        // the previous bar produced a PLdot or stop point
    TPoint StopPrev{0, 0};
    float PrevStop = 0.0f;
    float Bounds[22] = {};           // price-band bounds, lowest first
    double Sums[23] = {};            // volume of each band; 0 takes what lies below
    int32_t MoonState = 2;           // 1 after a new moon, 0 after a full moon
    std::unique_ptr<TFieldTable> Kenri;  // rights-off record of the last mark
    TPriceOverlayState();
    ~TPriceOverlayState();
};

// Set-up of a pass: the panel title and its file, the price bands, the cleared panel
// series.
void BeginPriceOverlays(TPriceOverlayState& s, bool screen, int32_t startDno, TCanvas& canvas);

// Adds volume to the first band whose bound is at or above price; nothing above the top.
void AddPriceBandVolume(TPriceOverlayState& s, float price, float volume);

// The overlays of drawn bar i at x (comparison, panel, N value, PLdot or stop line).
void DrawBarOverlays(TPriceOverlayState& s, const TKabukaDataBlock& bars, int32_t i, int32_t x,
                     int32_t w, TCanvas& canvas);

// The marks of bar i at x.
void DrawBarMarks(TPriceOverlayState& s, const TKabukaRec& bar, int32_t i, int32_t x,
                  int32_t issueIndex, TCanvas& canvas);

// After the pass: the price-band volume histogram at the left of the price pane.
void DrawPriceBandHistogram(const TPriceOverlayState& s, TCanvas& canvas);

// The N value of bar i: the mean over NValuePeriod bars of the bar's range, reaching over
// a gap to the previous body. A period below 1 becomes 15 for good.
float CalcNValue(const TKabukaDataBlock& bars, int32_t i);

// Rows of the panel values; 0 when the arithmetic fails.
int32_t TorakuRatioToY(float v);
int32_t SanShijoZanToY(float v);
int32_t SaiteiZanToY(float v, int32_t zanMax);
int32_t NValueToY(float n);
