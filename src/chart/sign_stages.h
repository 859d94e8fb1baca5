#pragma once
// The sign and panel stages of the whole-chart redraw, after the indicator panes: the own
// signs, the simulation messages, the short-term signals with the series they read, and
// the company and margin link questions.
#include "platform/canvas.h"

#include <cstdint>
#include <functional>
#include <string>

struct TSisuSeries;

// What the stages get from the redraw.
struct TSignStageArgs {
    int32_t IssueIndex = 0;
    int32_t DotWidth = 0;          // candle width w
    TCanvas* Chart = nullptr;      // price pane
    TCanvas* Sisu = nullptr;       // indicator panes
    bool ProfitCurveDrawn = false; // set by the simulation stage
};

// System-trade marks of the checked menu items over the drawn range.
void SystemTradeMarkStage(TSignStageArgs& args);

// Chugen-sen marks and their series, on chart kinds 0 and 3 with the menu item on.
void ChugensenStage(TSignStageArgs& args);

// 3-point charge zones (chart kinds 0 and 3, mn3Charg) and the pullback arrows
// (mnOshimeModori, any chart kind) on a chart that is not upside down.
void ThreePointChargeStage(TSignStageArgs& args);

// Own signs (weekly F1, F3, F4 and F2): the moving averages they read and their passes.
void OwnSignStage(TSignStageArgs& args);
// What the weekly own signs read, over DispStartDno..DispEndDno: the HL channel of widths
// 18 and 9 (drawn on chart unless it is null) and the averages 6, 13, 25, 50, 75, 100.
void PrepareOwnSignSeries(TCanvas* chart);

// The cells of the simulation analysis grid that the summary line reads (row 1).
struct TSimAnalysCells {
    std::string Wins;         // (1, 2)
    std::string Losses;       // (1, 3)
    std::string WinRate;      // (1, 5)
    std::string Total;        // (1, 6)
    std::string Profit;       // (1, 7)
    std::string Loss;         // (1, 8)
    std::string MaxDrawdown;  // (1, 15)
};
// The summary line of a simulation run; empty when no trade was made or the total is 0.
std::string SimSummaryText(const TSimAnalysCells& cells);
// After the simulation macros ran: a macro error goes to the comment panel in blue and
// ends the redraw (false); else the summary, when there is one, in red.
bool ShowSimulationOutcome(const TSimAnalysCells& cells);
// The simulation run of the user-chart window: empties its result grid, runs the macros
// of the checked slots and fills the analysis grid, whose row-1 cells it returns. Tests
// set their own; without one, RunSimulationSlots serves while the macro editor exists.
using TSimulationRunner = std::function<TSimAnalysCells(TSignStageArgs& args)>;
void SetSimulationRunner(TSimulationRunner runner);
// The macros of the checked simulation slots A..E on the five series of their user
// indicator; the analysis cells as they stand afterwards.
TSimAnalysCells RunSimulationSlots(TSignStageArgs& args);
// The run of one slot macro on its five series (the macro folder's RunSimMacro, which it
// registers while an interpreter is set); none: the slots run nothing.
using TSimSlotMacroRunner = int32_t (*)(int32_t slot, uint8_t runStatus, TCanvas* canvas, int32_t issueIndex,
                                        TSisuSeries* series1, TSisuSeries* series2, TSisuSeries* series3,
                                        TSisuSeries* series4, TSisuSeries* series5);
void SetSimSlotMacroRunner(TSimSlotMacroRunner runner);
// Runs slot macro `slot` through the registered runner; -1 when there is none.
int32_t RunSimSlotMacro(int32_t slot, uint8_t runStatus, TCanvas* canvas, int32_t issueIndex, TSisuSeries* series1,
                        TSisuSeries* series2, TSisuSeries* series3, TSisuSeries* series4, TSisuSeries* series5);
// Simulation stage; false when the redraw is to end at once.
bool SimulationStage(TSignStageArgs& args);

// Whether the short-term signal stage runs for candle width w.
bool TankiSignStageOn(int32_t w);
// The six moving-average periods the switched-on signals share (all 0 when none of
// signals 4, 5, 6, 14 and 17 is on).
void TankiIdoPeriods(int32_t (&periods)[6]);
// Signal 22's exponential average of the closes over period p into TankiSignWork->Ema.
void CalcSeihaiEma(int32_t p);
// Runs a short-term signal pass: CalcTankiSigns(kind, 0, canvas, issue) by default;
// tests replace it to see what each pass reads. An empty runner restores the default.
using TTankiSignRunner = std::function<void(uint8_t kind, TCanvas* canvas, int32_t issueIndex)>;
void SetTankiSignRunner(TTankiSignRunner runner);
// The shared averages of the switched-on short-term signals into the work area.
void PrepareTankiIdo();
// What signal k reads besides the averages (directional movement, signal 22's average,
// its parameters mended and stored back); the DMI fills draw nowhere.
void PrepareTankiSignal(int32_t k, TCanvas* sisu, int32_t issueIndex);
// Short-term signal stage: the shared averages, then each switched-on signal in ascending
// kind order with the directional movement it reads prepared just before it.
void TankiSignStage(TSignStageArgs& args);

// Links the company file to the issue list and reads the shown issue's records, after
// the user agreed to it; the company folder installs it at start-up (none: no link).
using TKigyoLinkHook = std::function<void(int32_t issueIndex)>;
void SetKigyoLinkHook(TKigyoLinkHook hook);
// Draws the company results panel of an issue into the graph area (clearFirst, issue);
// the company folder installs it at start-up (none: no panel).
using TKigyoPanelHook = bool (*)(bool clearFirst, int32_t issueIndex);
void SetKigyoPanelHook(TKigyoPanelHook hook);
// Company and margin data: the pending link questions, then the company results panel in
// the graph area.
void CompanyPanelStage(TSignStageArgs& args);
