#pragma once
// What the verification scans add up over all issues, and the texts of the end boxes that
// the sign and macro scans share: the count of a search and the summary of a
// verification (wins, losses, win rate and the sums per 1,000 shares).
#include <cstdint>
#include <string>

struct TKenshoTally {
    int32_t Issues = 0;  // n
    int32_t Wins = 0;    // W
    int32_t Losses = 0;  // L
    double Profit = 0;   // P, price units
    double Loss = 0;     // Q, price units
};

// One closed trade: side 1 bought, 2 sold; the fee is exit × rate (rate = percent / 100).
// A trade that neither gains nor loses after the fee counts as neither.
void AddKenshoTrade(TKenshoTally& tally, int32_t side, double entry, double exit, double rate);

// The summary lines from " 銘柄数 =" on ("\r\n" between lines; no win rate without a
// counted trade).
std::string KenshoSummaryText(const TKenshoTally& tally);

// The end box of a search by the buy/sell choice (0 buy, 1 sell, 2 both) and the admitted
// buy and sell hits.
std::string SignSearchEndText(int32_t buySellKind, int32_t buys, int32_t sells);

// SijoStatTable emptied, its rows 1..12000 given the dates of bars 1..12000 of the
// loaded series.
void ResetSijoStatDates();
