#pragma once
// The kagi chart of the price pane: thick rising and thin falling lines that change
// column at each turn of at least the step (in yen, or a rate of the scale's top), with
// the dates of the turns where the line changes thickness. It also fills the direction
// series: 1 on a bar of a rising line, 0 on a falling one, untouched where nothing happens.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <string>
#include <vector>

// The state one kagi pass works on.
struct TKagiAshiState {
    TCanvas* Canvas = nullptr;
    bool CalcOnly = true;
    const TKabukaDataBlock* Bars = nullptr;
    TSisuSeries* Series = nullptr;
    int32_t EndDno = 0;
    std::vector<int32_t> ColumnX;  // x of the column that starts at each bar; 0 = none
    std::string ErrorText;
    int32_t LowerLabels = 0;       // labels drawn so far, for their alternate leader lengths
    int32_t UpperLabels = 0;
};

// One pass from bar startDno with columns w pixels apart (see the drawer).
void KagiAshiPass(TKagiAshiState& state, int32_t w, int32_t startDno);

// The chart of bars up to endDno of bars on canvas, or only the series when calcOnly is
// non-zero. The first bar is chosen so that the columns fit ChartBox's width; startDno,
// flag and dateArg are not used. A fault shows the drawer's text with its class.
void DrawKagiAshi(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                  uint8_t calcOnly, uint8_t flag, int32_t dateArg, TSisuSeries& series);
