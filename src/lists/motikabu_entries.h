#pragma once
// The holdings of the shown issue ("持ち株評価データ") apart from the window: buys and sells
// kept as line records of kinds 4 and 5 in LineTable and saved with the drawn
// lines. The grid has 21 rows (row 0 the titles, rows 1..20 the entries) and six columns:
// row number, date YYMMDD, "買い"/"売り", price, shares, digit correction.
#include "state/sim_grids.h"

#include <cstdint>
#include <string>

constexpr int32_t MotikabuGridCols = 6;
constexpr int32_t MotikabuGridRows = 21;
constexpr int32_t MotikabuDateCol = 1;
constexpr int32_t MotikabuSideCol = 2;
constexpr int32_t MotikabuPriceCol = 3;
constexpr int32_t MotikabuSharesCol = 4;
constexpr int32_t MotikabuKetaCol = 5;

// Titles, row numbers and the holdings of LineTable in table order.
void FillMotikabuGrid(TTextGrid& grid);
// The hidden loss-cut edit's text (Settings.LossCutRate).
std::string LossCutRateText();

// "指定行削除": the rows below clickedRow move up one; false, with a message, without a row.
bool DeleteMotikabuRow(TTextGrid& grid, int32_t clickedRow);

// OK: checks every row with a date, stopping at the first fault with its message (false:
// the dialog stays open); then the holdings of LineTable are replaced by the rows, the
// loss-cut rate taken and the line file saved. True when the dialog may close.
bool StoreMotikabuGrid(const TTextGrid& grid, const std::string& lossCutText);

// The row that a taken-over position goes to: 0 when a row holds the same date, price,
// shares and side ('1' buy, '2' sell) already, or when no row is free; else the first row
// with an empty date.
int32_t FindHoldingsRow(const TTextGrid& grid, const std::string& date, int32_t price, int32_t shares,
                        char side);

// "投資管理": the open positions of the shown issue in "Hyoka.txt" of the data folder (its
// name matched without regard to case) go into free rows, each once; the count is told.
void ImportHyokaHoldings(TTextGrid& grid);
