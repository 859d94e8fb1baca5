#pragma once
// The whole-chart redraw: the one routine that paints the main chart of the loaded bars,
// calling every drawer in a fixed order of stages with the drawn range, the canvases and
// the pane geometry it fixes.
#include "platform/canvas.h"

#include <cstdint>
#include <functional>

// The stages of a redraw, in their order. Each runs inside its own guard: a fault ends
// that stage only.
enum class TRedrawStage : uint8_t {
    Controls,          // layout of the chart controls, full-canvas mode
    Clearing,          // clearing and framing of the images
    Preparation,       // messages, print gate, pane count, canvases
    Range,             // empty series, pane edges, candle widths, the drawn range
    Units,             // printer range, pane units, price scale
    SignHits,          // sign hit table, chart width
    DataBook,          // data tab
    SuppressFlags,     // own sign F1, user charts and simulations held off
    SimResults,        // simulation results cleared
    Switches,          // macro display switches, chart title, draw decisions
    Overlays,          // series table cleared, risk bands, moving averages
    Impulse,           // impulse-system histogram
    PricePane,         // the price pane in its chart kind
    ExitLine,          // exit line
    HeikinReentry,     // chart kind 13 redrawn as kind 12, range messages
    UserCharts,        // user charts and price axis
    SisuPanes,         // indicator panes and their scales
    SystemTradeMarks,  // the seven sign and panel stages
    Chugensen,
    ThreePointCharge,
    OwnSigns,
    Simulations,
    TankiSigns,
    CompanyPanels,
    Forecast,          // forecast mark
    RestoreFlags,      // the held-off flags put back
    Fibonacci,
    Lines,             // drawn lines
    DownloadStatus,
    FibonacciAgain,
    History,           // last-shown position and history menus
    Memo,
    End,               // one-shot flags cleared
};

// Name of a stage ("Range", "SisuPanes" ...).
const char* RedrawStageName(TRedrawStage stage);

// Called as each stage begins, inside its guard (a hook that throws faults that stage).
// Tests record the order with it; an empty hook does nothing.
using TRedrawStageHook = std::function<void(TRedrawStage)>;
void SetRedrawStageHook(TRedrawStageHook hook);

// The six canvases the last redraw chose by display mode (null where the mode sets none).
struct TChartCanvases {
    TCanvas* Data = nullptr;
    TCanvas* Chart = nullptr;
    TCanvas* Sisu = nullptr;
    TCanvas* PriceAxis = nullptr;
    TCanvas* SisuAxis = nullptr;
    TCanvas* Date = nullptr;
};
extern TChartCanvases ChartCanvases;

// Sets the pane edges for a chart image h rows high (chart kind 13 keeps its price pane
// lower) and BandClipY.
void SetPaneEdges(int32_t h, bool heikinWithCandles);
// Sets the pane heights and units from the edges: price and volume steps, and the unit of
// n indicator panes in an indicator image sisuHeight rows high.
void SetPaneUnits(int32_t sisuHeight, int32_t n);
// The reference row of indicator pane i (1..n) on the indicator canvas: 2 pane units
// below its top, 1 above its bottom line.
int32_t SisuPaneTop(int32_t i);
// The rows of indicator pane i, `width` pixels wide: 3 pane units from its top down to and
// with its bottom line. What a pane entry draws is clipped to it.
TRect SisuPaneRect(int32_t i, int32_t width);

// Redraws the main chart of the loaded bars for issue issueIndex (MainState.MeigaraIndex
// from every caller); clearFirst clears the chart images first.
void RedrawChart(bool clearFirst, int32_t& issueIndex);
