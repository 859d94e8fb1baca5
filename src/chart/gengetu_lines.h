#pragma once
// The close lines of every contract month of a commodity drawn on one chart.

#include "platform/canvas.h"

#include <cstdint>
#include <string>

// The line colour of contract number No (1..12; -1 and -2 are the far contracts): black
// (white on a black chart) for 1, 12 and any number without a colour of its own.
TColor GengetuColor(int32_t No);

// The contract's mark "①".."⑫"; empty outside 1..12.
std::string GengetuMark(int32_t No);

struct TKabukaRec;

// The contract months of the commodity whose lead entry carries the code of issueIndex:
// first and last entry index in MeigaraList (First = 0 when there is none). The lead
// series is the entry just before First.
struct TGengetuEntries {
    int32_t First = 0;
    int32_t Last = -1;
    int32_t Count() const { return First > 0 ? Last - First + 1 : 0; }
};
TGengetuEntries FindGengetuEntries(int32_t issueIndex);

// The chart of a commodity as the close lines of all its contract months, right-aligned on
// the shown range, each in its colour with its mark, a legend and labels at the right, on a
// scale of their own. dateCanvas takes the date axis (drawn along the third contract),
// volume (not 0) adds the volume lines. The shown bars are put back afterwards, also after
// a fault, which is reported in a message box.
void DrawGengetuLines(TCanvas* canvas, TCanvas* dateCanvas, uint8_t volume, int32_t issueIndex);

// One contract's line: numbers the contract (No goes up by 1), then walks its bars with a
// close from x on, one candle (w) apart, drawing the line, the legend row, the volume lines
// and, for contract 3, the date axis. x ends where the line ended.
void DrawGengetuLine(TCanvas* canvas, TCanvas* dateCanvas, uint8_t volume, int32_t issueIndex,
                     const std::string& name, const TKabukaRec* bars, int32_t count, int32_t w,
                     int32_t& x, int32_t& No);
