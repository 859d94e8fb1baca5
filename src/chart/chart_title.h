#pragma once
// The line at the top of the chart that says what is shown: the issue (name, code,
// market, index membership, sector, watch lists, trading unit) and the list being walked
// with the position in it, or the virtual-trade prompt or the intraday-chart caption. Also
// the caption of each cell of the multi-issue grid and the title of a printed chart.
#include "platform/canvas.h"

#include <cstdint>
#include <string>

// Figures of the company records that the issue text shows; 0 = not known.
struct TCompanyFigures {
    int64_t ShareCount = 0;  // shares issued
    int32_t KigyoUnit = 0;   // trading unit of the company record
    int32_t ZaimuUnit = 0;   // trading unit of the financial record (takes precedence)
};

// The figures of the records in memory.
TCompanyFigures ReadCompanyFigures();

// The issue text of entry issueIndex (1..8000; another index raises ERangeError).
std::string ChartIssueText(int32_t issueIndex, const TCompanyFigures& figures);

// The list text of the current list kind (Settings.SelectMeigara) with the position in
// it. A watch-list kind whose list no longer holds the issue becomes kind 0; a watch-list
// position is located when below 1 and cut to the list's count.
std::string ChartListText(int32_t issueIndex);

// The timer or calculation-period text shown after the list text.
std::string ChartExtraText();

// Caption of a cell of the multi-issue grid.
std::string WideCellCaption(int32_t issueIndex);

// Colour of the header: colour 10 in virtual trade, else by the first watch list holding
// the issue (lists 1..5 colours 28..32, 6..10 colours 51..55), else colour 12.
TColor ChumokuTitleColor(int32_t issueIndex);

// Writes the header of issueIndex for the display mode: the printed title on canvas
// (mode 3), the grid cell caption (mode 4), or the band at the top of ChartBox with the
// list text in the first free message row, or both texts in the comment panel while
// mnComment is checked. Nothing while the user canvas is on or in modes outside 3..8; any
// fault ends it silently.
void DrawChartTitle(TCanvas* canvas, int32_t issueIndex);
