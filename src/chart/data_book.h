#pragma once
// The data book beside the chart: after every redraw the active page is filled (the price
// table on the first page, the company panel of the parent-only or the consolidated
// results on the second and third, the virtual-trade panel instead while virtual trading),
// and the comment panel may show a random line of Comment.Lst. The company panel also puts
// a one-line company profile at the top of the chart.
#include "data/kigyo_records.h"
#include "platform/canvas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Fills the active page of the data book for the issue; nothing in the multi-issue display
// or while the user canvas is on. canvas is not read.
void DrawDataBook(TCanvas* canvas, int32_t issueIndex);

// The company panel of one result block of the issue's company record on canvas, from row
// firstRow (1 on the screen, 9 on a printed page), and the profile line. Faults end it
// quietly.
void DrawKigyoInfoPanel(TCanvas* canvas, const TKessanSlots& block, int32_t firstRow, int32_t issueIndex);

// The profile line of the issue: the feature text, the employees, the average age and the
// annual salary in ten thousand yen; empty without a financial record.
std::string KigyoProfileLine(int32_t issueIndex);

// Colour index 13 when both values are not zero and the value rose, else 14.
TColor CompareColor(double previous, double current);

// Where the rows of the company panel go: x of the label and value columns, the top and
// the row height.
struct TInfoRowGeometry {
    int32_t LabelX = 0;
    int32_t ValueX = 0;
    int32_t Top = 0;
    int32_t RowHeight = 0;
};
// Label and value of one row at row Row in colour; Row goes up by 1.
void DrawInfoRow(TCanvas& canvas, const TInfoRowGeometry& g, TColor colour, int32_t& row,
                 const std::string& label, const std::string& value);

// One row of the company panel: its row number, texts and colour.
struct TInfoRow {
    int32_t Row;
    std::string Label;
    std::string Value;
    TColor Colour;
};
// The rows of the company panel from one result block of KigyoRec, from row firstRow: the
// record's figures, with the company display on the results of each measure, then the
// ratios to the last close.
std::vector<TInfoRow> KigyoInfoRows(const TKessanSlots& block, int32_t firstRow);

// The source of the comment line drawn: a number 0..n-1 for n > 0. Tests install their own;
// an empty function restores the program's.
using TCommentRandom = std::function<int32_t(int32_t n)>;
void SetCommentRandom(TCommentRandom random);
