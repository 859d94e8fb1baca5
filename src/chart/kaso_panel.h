#pragma once
// The virtual-trade panel on the data page: the running account of the virtual trades
// (trades, wins and losses, the last ten trades, the shares of the next order, profit, loss
// and net), drawn in place of the price table while virtual trading is on.
#include "platform/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// The account over records 1..99 in whole yen. The sums are 32-bit and checked: an
// overflow raises EQuelbaFault.
struct TKasoAccount {
    int32_t Trades = 0;
    int32_t Wins = 0;
    int32_t Losses = 0;
    int32_t Profit = 0;
    int32_t Loss = 0;
    int32_t Net = 0;
};
// Also gives a record of the run with no share count 1,000 shares.
TKasoAccount CalcKasoAccount();

// One panel row at Row (from 1 at DataAreaRect.Top) in Settings.FontSize: the label at
// LabelX, the value padded to Width characters at ValueX while the label is at most 8
// bytes. Trade k >= 1 draws in blue while trade k is open; else a negative value is red.
// Row goes up by one; faults are swallowed.
void DrawKasoRow(TCanvas& canvas, int32_t Trade, int32_t Width, const std::string& Label,
                 const std::string& Value, int32_t& Row, float ValueX, float LabelX, bool Bold);

// The rows of the panel from row 1, as DrawKasoRow takes them. Raises EQuelbaFault when a
// sum overflows or a bar lies outside the bar array.
struct TKasoPanelRow {
    int32_t Trade;
    int32_t Width;
    std::string Label;
    std::string Value;
    float LabelX;
    float ValueX;
    bool Bold;
};
std::vector<TKasoPanelRow> KasoPanelRows();

// The whole panel; a fault (a sum's overflow) ends it and keeps the rows drawn.
void DrawKasoTradePanel(TCanvas* canvas);
