/*
 * Sums the results of closed trades, writes the closing texts of a scan and prepares the market
 * statistics table. AddKenshoTrade fills the tally trade by trade and KenshoSummaryText reads it;
 * the caller has to set Issues itself, since adding a trade leaves it unchanged.
 * ResetSijoStatDates works apart from the tally, on SijoStatTable and the loaded bars.
 */
#include "screening/sim_verify_tally.h"

#include "core/number_format.h"
#include "data/market_stats.h"
#include "data/price_model.h"

#include <cstring>

void AddKenshoTrade(TKenshoTally& tally, int32_t side, double entry, double exit, double rate) {
    // A sale at 200 bought back at 180 with a rate of 0.01 pays a fee of 1.8 and gains 18.2. Any
    // other side gives 0 and is counted nowhere.
    const double fee = exit * rate;
    // The gain of the trade after the fee, by side.
    const double gain = side == 1 ? exit - fee - entry : side == 2 ? entry - exit - fee : 0;
    if (gain > 0) {
        ++tally.Wins;
        tally.Profit += gain;
    } else if (gain < 0) {
        ++tally.Losses;
        tally.Loss -= gain;
    }
}

std::string KenshoSummaryText(const TKenshoTally& t) {
    std::string text = " 銘柄数 =" + FormatCommaNumber(16, t.Issues) + "\r\n\r\n";
    if (t.Wins + t.Losses >= 1)
        text += " 勝率％ =" + FloatToFixedText(17, 1, 100.0 * t.Wins / (t.Wins + t.Losses)) + "%\r\n";
    text += " 勝回数 =" + FormatCommaNumber(17, t.Wins) + "\r\n";
    text += " 負回数 =" + FormatCommaNumber(17, t.Losses) + "\r\n\r\n";
    text += " 総損益 =" + FormatCommaNumber(18, (t.Profit - t.Loss) * 1000) + "\r\n";
    text += " 利益計 =" + FormatCommaNumber(18, t.Profit * 1000) + "\r\n";
    text += " 損失計 =" + FormatCommaNumber(18, t.Loss * 1000);
    return text;
}

std::string SignSearchEndText(int32_t buySellKind, int32_t buys, int32_t sells) {
    const int32_t count = buySellKind == 0 ? buys : buySellKind == 1 ? sells : buys + sells;
    if (count == 0) return "売買サイン銘柄がありません。";
    const char* head = buySellKind == 0   ? "買サイン銘柄数が、"
                       : buySellKind == 1 ? "売サイン銘柄数が、"
                                          : "売買サイン銘柄数が、";
    return head + NumToText(static_cast<float>(count)) + " 銘柄検出されました。";
}

void ResetSijoStatDates() {
    std::memset(&SijoStatTable, 0, sizeof SijoStatTable);
    if (KabukaData == nullptr) return;
    // The bound respects both tables, as either could be the shorter.
    for (int32_t r = 1; r <= SijoStatRowCount && r <= MaxBarCount; ++r)
        SijoStatTable.Row(r).Date = KabukaData->Rec[r].Date.View();
}
