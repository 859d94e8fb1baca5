/*
 * Keeps simulated trades as text rows of the shared TradeOutGrid, so the cells are the state
 * between calls: a row with an entry and no exit is an open position. RecordSimTrade fills the
 * exit cells of the positions an action closes, then appends a row for the one it opens, asking
 * FindOpenTrade whether that side is already held. CalcSimTradeResults runs after booking and
 * works down the list, reading prices back from their texts. Side, price and bar texts must
 * therefore stay in a form that the readers here understand.
 */
#include "signals/sim_trades.h"

#include "data/chart_pixels.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <algorithm>

namespace {

constexpr uint8_t ciAshiUp = 13;  // clashiup
constexpr uint8_t ciAshiDn = 14;  // clashidn
constexpr uint8_t ciBkChart = 2;

std::string_view Trimmed(int32_t col, int32_t row) { return TrimBlanks(TradeOutGrid.At(col, row)); }
float Number(int32_t col, int32_t row) { return TextToFloat(TradeOutGrid.At(col, row)); }

std::string PriceText(float price) { return AlignRightNoSpaces(FormatCommaNumber(11, price), 11); }

std::string IssueCodeText() {
    const int32_t index = MainState.MacroRunState.SimMeigaraIndex;
    if (MeigaraList == nullptr || index < 0 || index > MaxMeigaraCount) return NumToText(0);
    return NumToText(MeigaraList->Rec[index].Code);
}

bool ClosesBuys(uint8_t kind) { return kind == SimCloseAll || kind == SimCloseBuys || kind == SimSellDoten || kind == SimBuyLossCut; }
bool ClosesSells(uint8_t kind) {
    return kind == SimCloseAll || kind == SimCloseSells || kind == SimBuyDoten || kind == SimSellLossCut;
}
// 1 when the kind opens a buy, 2 a sell, 0 nothing.
uint8_t Opens(uint8_t kind) {
    if (kind == SimBuy || kind == SimBuyDoten) return 1;
    if (kind == SimSell || kind == SimSellDoten) return 2;
    return 0;
}

// The first letter picks the text colour but the whole text picks the line colour: "B" gets the
// rising colour for both, while a longer text such as "BL" gets it for the letters and a black
// line. The caller has ruled out an empty markText, which markText[0] relies on.
void DrawTradeMark(int32_t dno, int32_t markY, const std::string& markText) {
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Font.Size = 9;
    c.Brush.Color = GetSettingColor(ciBkChart);
    c.Brush.Style = bsSolid;
    const char first = markText[0];
    c.Font.Color = first == 'B' ? GetSettingColor(ciAshiUp) : first == 'S' ? GetSettingColor(ciAshiDn) : clGray;
    const int32_t x = BarToChartX(dno, false);
    c.TextOut(x - c.TextWidth(markText) / 2, markY, markText);
    c.Pen.Color = markText == "B" ? GetSettingColor(ciAshiUp) : markText == "S" ? GetSettingColor(ciAshiDn) : clBlack;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.MoveTo(x, markY + 20);
    c.LineTo(x, markY + 40);
}

}  // namespace

// Puts a slash before the third and fifth character, so "240315" becomes " 24/03/15"; characters
// after the sixth are dropped.
std::string SimTradeDateText(int32_t dno) {
    if (KabukaData == nullptr || dno < 0 || dno > MaxBarCount) throw ERangeError("bar out of range");
    const std::string_view d = KabukaData->Rec[dno].Date.View();
    std::string text = " ";
    for (size_t k = 0; k < d.size() && k < 6; ++k) {
        if (k == 2 || k == 4) text += '/';
        text += d[k];
    }
    return text;
}

void RecordSimTrade(int32_t dno, int32_t markY, float price, uint8_t kind, const std::string& markText) {
    if (markText.empty()) return;
    try {
        // Built before anything is written, so a bar out of range leaves both the tally and the
        // list as they were.
        const std::string date = SimTradeDateText(dno);
        // Noted even when the action then closes or opens nothing.
        SimTally.LastAction = kind;
        if (kind > 9) return;
        TTextGrid& g = TradeOutGrid;
        bool booked = false;
        const bool buys = ClosesBuys(kind), sells = ClosesSells(kind);
        if (buys || sells) {
            // Goes on to row 1 instead of stopping at the first match, so one action closes every
            // open row of the side, including positions added by MashiGyoku.
            for (int32_t r = std::min(g.Row, g.RowCount() - 1); r >= 1; --r) {
                // Closed rows, the most of a long list, are passed over on their exit date.
                if (!Trimmed(5, r).empty() || !Trimmed(6, r).empty() || Trimmed(3, r).empty()) continue;
                const std::string_view side = Trimmed(2, r);
                const bool isBuy = side == "買", isSell = side == "売";
                if (!((buys && isBuy) || (sells && isSell))) continue;
                // The exit side is the opposite of the entry side: a buy is closed by a sell.
                g.Cell(4, r) = isBuy ? " 売" : " 買";
                g.Cell(5, r) = date;
                g.Cell(6, r) = PriceText(price);
                g.Cell(12, r) = NumToText(static_cast<float>(dno));
                g.Cell(13, r) = IssueCodeText();
                booked = true;
            }
        }
        // Opening comes after closing, so a reversal has already closed the opposite side when
        // FindOpenTrade is asked which side is held.
        if (const uint8_t side = Opens(kind)) {
            const bool skip = Settings.DispMode != 0 && !MainState.MacroRunState.MashiGyoku && FindOpenTrade(0) == side;
            if (!skip) {
                ++g.Row;
                // Keeps a blank row below the newest trade: with 10 rows, a trade on row 9 grows
                // the list to 11.
                if (g.Row >= g.RowCount() - 1) g.SetRowCount(g.Row + 2);
                const int32_t r = g.Row;
                g.Cell(0, r) = FloatToFixedText(4, 0, r);
                g.Cell(1, r) = date;
                g.Cell(2, r) = side == 1 ? " 買" : " 売";
                g.Cell(3, r) = PriceText(price);
                g.Cell(11, r) = NumToText(static_cast<float>(dno));
                g.Cell(13, r) = IssueCodeText();
                booked = true;
            }
        }
        // An action that closed nothing and opened nothing leaves no mark on the chart.
        if (booked && Settings.DispMode == 8) DrawTradeMark(dno, markY, markText);
    } catch (const EQuelbaFault&) {
    }
}

// Each match overwrites the outputs, which is why the topmost open trade is left when fewer than n
// + 1 exist. With no match, price and entryDno keep the caller's values. A row whose entry price
// reads as 0 is passed over.
uint8_t FindOpenTrade(int32_t n, float& price, int32_t& entryDno) {
    uint8_t result = 0;
    if (n < 0) return 0;
    int32_t count = 0;
    for (int32_t r = TradeOutGrid.RowCount() - 1; r >= 1; --r) {
        if (Trimmed(0, r).empty()) continue;
        const std::string_view side = Trimmed(2, r);
        if (side != "買" && side != "売") continue;
        if ((!Trimmed(6, r).empty() && Number(6, r) != 0) || Number(3, r) == 0) continue;
        result = side == "買" ? 1 : 2;
        price = Number(3, r);
        entryDno = TextToInt(TradeOutGrid.At(11, r));
        if (++count >= n + 1) break;
    }
    return result;
}

uint8_t FindOpenTrade(int32_t n) {
    float price = 0;
    int32_t dno = 0;
    return FindOpenTrade(n, price, dno);
}

int32_t CountClosedTrades() {
    int32_t n = 0;
    for (int32_t r = 1; r < TradeOutGrid.RowCount(); ++r)
        if (!Trimmed(3, r).empty() && !Trimmed(6, r).empty()) ++n;
    return n;
}

// Each row depends on itself and the carry from above, so the rows must be worked from top to
// bottom.
void CalcSimTradeResults() {
    TTextGrid& g = TradeOutGrid;
    try {
        bool carried = false;
        int32_t carry = 0;  // the last cumulative value above the row
        const float rate = Settings.SimTesuryo;
        for (int32_t r = 1; r < g.RowCount(); ++r) {
            const float a = Number(3, r), b = Number(6, r);
            // The commission is a percentage of the entry price, rounded half to even: a rate of
            // 0.5 on 500 gives 2.5 and so 2. With a rate of 0 the cell keeps its text, which is
            // still deducted below.
            if (rate > 0 && a > 0)
                g.Cell(7, r) = AlignRightNoSpaces(
                    FormatCommaNumber(8, RoundHalfEven(static_cast<double>(rate) * a / 100.0)), 8);
            const int32_t c = TextToInt(g.At(7, r));
            const std::string_view side = Trimmed(2, r);
            const bool buy = side == "買", sell = side == "売";
            if ((buy || sell) && a != 0 && b != 0) {
                const float p = buy ? (b - a) - static_cast<float>(c) : (a - b) - static_cast<float>(c);
                // The rate is taken on the price of the buying side, which for a sell is the exit.
                // A buy from 1000 to 1100 with commission 5 gives 95 and 9.5; a sell from 1000 to
                // 800 gives 195 and 24.4.
                const float pct = buy ? p / a * 100.0f : p / b * 100.0f;
                g.Cell(8, r) = AlignRightNoSpaces(buy || UseCommaOn ? FormatCommaNumber(10, p) : NumToText(p), 10);
                g.Cell(9, r) = AlignRightNoSpaces(FloatToFixedText(5, 1, pct), 6);
                // Adds the profit as read back from its cell: after 95, a profit of 195 gives 290.
                // The first closed trade has nothing to add to and takes p itself.
                const double cumulative = carried ? static_cast<double>(TextToInt(g.At(8, r))) + carry : p;
                g.Cell(10, r) = AlignRightNoSpaces(FormatCommaNumber(10, cumulative), 10);
            }
            if (!Trimmed(10, r).empty()) {
                carried = true;
                carry = TextToInt(g.At(10, r));
            }
        }
    } catch (const EQuelbaFault&) {
    }
}

std::string SimTradeClipboardText() { return SimTradeClipboardText(TradeOutGrid); }

std::string SimTradeClipboardText(const TTextGrid& grid) {
    std::string text;
    for (int32_t r = 1; r < grid.RowCount(); ++r) {
        if (TrimBlanks(grid.At(2, r)).empty()) continue;
        // The line break goes before every row but the first, so the text has no trailing CR LF.
        if (!text.empty()) text += "\r\n";
        for (int32_t c = 1; c <= 10; ++c) {
            if (c > 1) text += ',';
            text += TrimBlanks(grid.At(c, r));
        }
    }
    return text;
}
