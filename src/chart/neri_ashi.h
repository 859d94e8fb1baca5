#pragma once
// The neri-ashi (brick) chart of the price pane: a brick of one step for each whole step
// the close moves on in its direction, a turn only after more than two steps against it,
// with the date and open of each turn. It also fills the direction series: 1 on a bar
// that adds rising bricks, 0 otherwise.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

// The state one neri-ashi pass works on.
struct TNeriAshiState {
    TCanvas* Canvas = nullptr;
    const TKabukaDataBlock* Bars = nullptr;
    TSisuSeries* Series = nullptr;
    int32_t W = 1, L = 1, R = 0;  // brick width and half widths
    int32_t X = 0;                // x of the last brick
    // A pass that only measures stops once X passes this (x never moves back); 0 = no limit.
    int32_t XLimit = 0;
};

// One pass over bars first..endDno: the lowest and highest level a falling and a rising
// brick run reached (2,147,483,648 and 0 when none), drawing when draw is set.
void NeriAshiPass(TNeriAshiState& state, float& lowest, float& highest, int32_t first, bool draw,
                  int32_t endDno);

// The chart of bars up to endDno on canvas, or only the series from startDno when calcOnly
// is non-zero. Drawn, the first bar is moved on until the bricks fit ChartBox's width and
// the price scale widens to the bricks. dateCanvas and dateArg are not used. A fault shows
// the drawer's text with its class.
void DrawNeriAshi(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                  TCanvas* dateCanvas, uint8_t calcOnly, int32_t dateArg, TSisuSeries& series);
