#pragma once
// What the sign and simulation scans of the screening window report at their end: the
// search message with the number of admitted signs, and the verification summary that adds
// up every closed trade over all issues, with the round-trip commission.
#include <cstdint>
#include <string>

// Wins, losses and the sums of profits and losses (price units, per share).
struct TKenshoTally {
    int32_t Wins = 0;
    int32_t Losses = 0;
    double Profit = 0;
    double Loss = 0;
};

// One closed trade: side 1 bought, 2 sold; the fee is exit × rate (rate = percent / 100).
// A trade whose result after the fee is exactly nothing counts neither way; a trade with
// a price of 0 (still open) is not counted.
void AddKenshoTrade(TKenshoTally& tally, uint8_t side, double entry, double exit, double rate);

// " 銘柄数 =" and n right-aligned in 16 characters.
std::string KenshoCountLine(int32_t n);
// The summary under its first line: the win rate (only after at least one win or loss),
// the win and loss counts and the three sums per 1,000 shares, each line ending CR LF
// but the last, a blank line after the first line and after the counts.
std::string KenshoSummaryText(const std::string& firstLine, const TKenshoTally& tally);

// The end message of a sign search by the buy/sell choice (0 buy, 1 sell, 2 both), or
// "売買サイン銘柄がありません。" when nothing was admitted.
std::string SignKensakuEndText(int32_t buySellKind, int32_t buyRows, int32_t sellRows);
