#pragma once
// The price table beside the chart: the values of the bar under the cursor.

#include "platform/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// The envelope lines at one bar: the mean C of the base period's closes and the lines the
// three rates (percent) above and below it. All 0 when the window reaches below bar 0 or the
// bar lies past the loaded ones.
struct TEnvelopeValues {
    double C = 0;
    double U[3] = {};
    double L[3] = {};
};
TEnvelopeValues CalcEnvelope(int32_t Bar);

// The rows of the data table beside the chart. All positions are relative to
// MainState.DataAreaRect.
struct TDataRowGeometry {
    int32_t ValueWidth;  // text width of "123456"
    int32_t RowHeight;   // text height of "ABC" + 4
    float LabelX;
    float ValueX;
};
// The geometry at the current font size and scale (display mode 3 prints wider).
TDataRowGeometry DataRowGeometry(TCanvas& Canvas);

// One row at Row: Label and two spaces at the label column, Value right-aligned to end at
// the value column's right edge, in Colour; Row goes up by 1. A fault skips the row.
void DrawDataRow(TCanvas* Canvas, int32_t ValueWidth, int32_t RowHeight, float LabelX, float ValueX,
                 int32_t& Row, const std::string& Label, const std::string& Value, TColor Colour);
// The same with one space after the label.
void DrawDataRowColoured(TCanvas* Canvas, int32_t ValueWidth, int32_t RowHeight, float LabelX,
                         float ValueX, int32_t& Row, const std::string& Label, const std::string& Value,
                         TColor Colour);

// One row of the table as collected: its row number, texts and colour; Coloured rows
// take one space after the label instead of two.
struct TTableRow {
    int32_t Row;
    std::string Label;
    std::string Value;
    TColor Colour;
    bool Coloured;
};

// The rows of the head, from row 1; none for a pack kind without a pack chosen.
std::vector<TTableRow> DataInfoRows();
// The value rows of bar Bar from row 7 (empty outside 1..12,000); rows of a bar that is
// not loaded carry blank values.
std::vector<TTableRow> PriceTableRows(int32_t Bar);

// The head of the table (data kind, list, data count, page, shown range) and the empty
// labels of the bar rows. Row ends at 8 (-11 in the three-period displays).
void DrawDataInfoPanel(TCanvas* Canvas, int32_t& Row);

// The price decimals of the table: 0 for shares, indices and funds; else by the fractions
// of the open, then of the close and the scale step.
int32_t PriceTableDecimals(int32_t DataKind, double Open, double Close, double ScaleStep);

// The value rows of bar Bar (1..12,000) of the pane under the mouse, while the data page's
// button is down. Issue is not read.
void DrawPriceTable(TCanvas* Canvas, int32_t& Row, int32_t Issue, int32_t Bar);

// The table for the cursor bar Bar of Issue (several bars a dot column when AshiDot is
// negative); nothing without an issue name or loaded bars.
void UpdatePriceTableForCursor(TCanvas* Canvas, int32_t Issue, int32_t Bar);

// The margin rows of one date's balances: in units, thousands ("k") from 1,000,000 or
// millions ("kk") from 100,000,000, and the ratio while the sell balance is not 0.
struct TMarginRow {
    std::string Label;
    std::string Value;
};
std::vector<TMarginRow> MarginRows(double Buy, double Sell);
