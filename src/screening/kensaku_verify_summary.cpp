/*
 * Adds closed trades up into wins, losses and their sums, and turns the totals into the Japanese
 * texts shown at the end of a scan. AddKenshoTrade is fed trade by trade, and KenshoSummaryText
 * then formats the filled tally under a heading line from the caller. SignKensakuEndText works
 * from row counts alone and needs no tally.
 */
#include "screening/kensaku_verify_summary.h"

#include "core/number_format.h"

void AddKenshoTrade(TKenshoTally& tally, uint8_t side, double entry, double exit, double rate) {
    if (entry == 0 || exit == 0) return;
    const double fee = exit * rate;
    // The gain of the position after the fee: bought gains on a rise, sold on a fall.
    double gain = 0;
    // At a rate of 0.01, buying at 100 and selling at 110 costs a fee of 1.1 and gains 8.9.
    if (side == 1)
        gain = exit - entry - fee;
    else if (side == 2)
        gain = entry - exit - fee;
    else
        return;
    if (gain > 0) {
        ++tally.Wins;
        tally.Profit += gain;
    } else if (gain < 0) {
        ++tally.Losses;
        // The gain is negative here, so subtracting it keeps Loss a positive sum.
        tally.Loss -= gain;
    }
}

std::string KenshoCountLine(int32_t n) { return " 銘柄数 =" + FormatCommaNumber(16, n); }

std::string KenshoSummaryText(const std::string& firstLine, const TKenshoTally& t) {
    std::string text = firstLine + "\r\n\r\n";
    const int32_t closed = t.Wins + t.Losses;
    if (closed >= 1)
        text += " 勝率％ =" + FloatToFixedText(17, 1, static_cast<double>(t.Wins) / closed * 100) + "%\r\n";
    text += " 勝回数 =" + FormatCommaNumber(17, t.Wins) + "\r\n";
    text += " 負回数 =" + FormatCommaNumber(17, t.Losses) + "\r\n\r\n";
    text += " 総損益 =" + FormatCommaNumber(18, (t.Profit - t.Loss) * 1000) + "\r\n";
    text += " 利益計 =" + FormatCommaNumber(18, t.Profit * 1000) + "\r\n";
    text += " 損失計 =" + FormatCommaNumber(18, t.Loss * 1000);
    return text;
}

std::string SignKensakuEndText(int32_t buySellKind, int32_t buyRows, int32_t sellRows) {
    const int32_t rows = buySellKind == 0 ? buyRows : buySellKind == 1 ? sellRows : buyRows + sellRows;
    if (rows <= 0) return "売買サイン銘柄がありません。";
    const char* prefix = buySellKind == 0   ? "買サイン銘柄数が、"
                         : buySellKind == 1 ? "売サイン銘柄数が、"
                                            : "売買サイン銘柄数が、";
    return prefix + NumToText(static_cast<float>(rows)) + " 銘柄検出されました。";
}
