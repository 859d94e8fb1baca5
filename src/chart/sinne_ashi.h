#pragma once
// The N-bar new-price chart of the price pane: a box for each close beyond the current
// line, a turn only when the close passes the open and close of the bar N bars before the
// line's start, with the date and open of the bar after each turn, volume lines and the
// date axis. It also fills the direction series: 1 on a bar of a rising line, 0 otherwise.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

// The chart of bars startDno..endDno of bars on canvas, or only the series when calcOnly
// is non-zero; volume lines when volume is non-zero. issueIndex and dateCanvas go to the
// date axis. A fault shows the drawer's text with its class.
void DrawSinneAshi(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                   TCanvas* dateCanvas, uint8_t calcOnly, uint8_t volume, int32_t issueIndex,
                   TSisuSeries& series);
