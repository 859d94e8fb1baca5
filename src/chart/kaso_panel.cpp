/*
 * Turns the global trade records into an account and a list of text rows, then paints the rows on
 * a canvas. DrawKasoTradePanel asks KasoPanelRows for the whole list before it touches the
 * picture. KasoPanelRows runs CalcKasoAccount first, and that order matters: the account pass
 * fills in missing share counts, which the row results then multiply by. The account adds checked
 * integers with rounded closes, while a row uses doubles and the unrounded close, so an open
 * trade's row can differ slightly from its part in the totals.
 */
#include "chart/kaso_panel.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/text_parse.h"
#include "core/sjis_text.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cmath>

namespace {

constexpr TColor clPanelRed = 0x0000FF;
constexpr TColor clPanelBlue = 0xFF0000;
constexpr int32_t MillionLimit = 10000000;

// Callers test IsLong before IsShort, so a record with an opening kind on both sides counts as
// long everywhere.
bool IsLong(const TKasoTradeRec& r) { return r.BuyKind == 1 || r.BuyKind == 4; }
bool IsShort(const TKasoTradeRec& r) { return r.SellKind == 1 || r.SellKind == 4; }
// Open means that exactly one price is set: buy 500 with sell 0 is open, 500 with 520 is closed,
// and a record with no price is not open.
bool IsOpen(const TKasoTradeRec& r) { return (r.BuyPrice != 0) != (r.SellPrice != 0); }

float CloseAt(int32_t bar) {
    if (KabukaData == nullptr) throw EQuelbaFault(TFaultClass::Range, "no bars");
    return KabukaData->Rec[CheckedIndex(bar, 0, MaxBarCount)].Close; }

int32_t RoundedClose(int32_t bar) { return SafeRound(CloseAt(bar)); }

std::string Fixed2(int32_t v) { return FloatToFixedText(2, 0, v); }

// The result of record r's trade for its row, or false when it shows none.
bool RowResult(const TKasoTradeRec& r, double& value) {
    // The fee comes off once per trade, also while the trade is still open.
    const double fee = KasoTradeState.Tesuryo;
    if (IsLong(r)) {
        // An open long is valued at the close of its last revealed bar: bought at 500, close
        // 512.5, 1,000 shares and a fee of 1,000 give 12.5 * 1,000 - 1,000 = 11,500.
        if (r.SellPrice >= 1) value = (static_cast<double>(r.SellPrice) - r.BuyPrice) * r.Shares - fee;
        else if (r.BuyPrice >= 1) value = (CloseAt(r.EndDno) - static_cast<double>(r.BuyPrice)) * r.Shares - fee;
        else return false;
        return true;
    }
    // Everything not long is taken as short here, so the caller must have sorted out records of
    // neither kind. A missing buy price means the short is not yet bought back, and the close
    // stands in for it.
    if (r.BuyPrice >= 1) value = (static_cast<double>(r.SellPrice) - r.BuyPrice) * r.Shares - fee;
    else if (r.SellPrice >= 1) value = (r.SellPrice - static_cast<double>(CloseAt(r.EndDno))) * r.Shares - fee;
    else return false;
    return true;
}

}  // namespace

TKasoAccount CalcKasoAccount() {
    TKasoAccount a;
    for (int32_t k = 1; k <= KasoTradeRecordCount; ++k) {
        TKasoTradeRec& r = KasoTradeState.Trades[k];
        // A record counts only with a code and at least one date.
        if (r.Code == 0 || (r.BuyDate.Str().empty() && r.SellDate.Str().empty())) continue;
        // Counted before the kind is looked at, so Trades can exceed Wins plus Losses.
        a.Trades = CheckedAdd(a.Trades, 1);
        // Written back to the global record, so RowResult later sees the same share count.
        if (r.Shares < 1) r.Shares = 1000;
        int32_t d = 0;
        if (IsLong(r)) {
            const int32_t exit = r.SellPrice < 1 ? RoundedClose(r.EndDno) : r.SellPrice;
            d = CheckedSub(exit, r.BuyPrice);
        } else if (IsShort(r)) {
            const int32_t entry = r.BuyPrice < 1 ? RoundedClose(r.EndDno) : r.BuyPrice;
            d = CheckedSub(r.SellPrice, entry);
        } else {
            continue;
        }
        // The product is where large trades overflow first: a difference of 3,000 on 1,000,000
        // shares exceeds 32 bits and raises.
        const int32_t result = CheckedSub(CheckedMul(d, r.Shares), KasoTradeState.Tesuryo);
        // The price difference alone decides win or loss, before the fee. A flat trade (d = 0) is
        // neither, yet its fee still lowers Net, so Net need not equal Profit plus Loss.
        if (d >= 1) {
            a.Wins = CheckedAdd(a.Wins, 1);
            a.Profit = CheckedAdd(a.Profit, result);
        } else if (d < 0) {
            a.Losses = CheckedAdd(a.Losses, 1);
            a.Loss = CheckedAdd(a.Loss, result);
        }
        a.Net = CheckedAdd(a.Net, result);
    }
    return a;
}

void DrawKasoRow(TCanvas& canvas, int32_t Trade, int32_t Width, const std::string& Label,
                 const std::string& Value, int32_t& Row, float ValueX, float LabelX, bool Bold) {
    try {
        TCanvas& c = canvas;
        c.Font.Size = Settings.FontSize;
        c.Font.Style = Bold ? fsBold : 0;
        const TRect& area = MainState.DataAreaRect;
        const int32_t h = c.TextHeight("ABC") + 4;
        // Rows are spaced by the text height plus 4: with a height of 12, row 3 starts 32 pixels
        // below the top of the area.
        const int32_t y = area.Top + (Row - 1) * h;
        std::string value(TrimBlanks(Value));
        if (!value.empty() && value[0] == ',') value.erase(0, 1);
        if (value.empty()) value = std::string(10, ' ');
        // Padding on the left lines the numbers up at their right end in a fixed-width font:
        // "1,234" in width 10 gets five spaces.
        if (static_cast<int32_t>(value.size()) < Width) value.insert(0, Width - value.size(), ' ');
        const TColor text = GetSettingColor(ciChartDataStr);
        const bool negative = TextToFloat(value) < 0;
        bool open = false;
        if (Trade >= 1 && Trade <= KasoTradeRecordCount) open = IsOpen(KasoTradeState.Trades[Trade]);
        c.Font.Color = open ? clPanelBlue : text;
        const int32_t labelX = SafeRound(area.Left + LabelX);
        if (Label.empty() && TrimBlanks(Value).empty()) c.TextOut(labelX, y, std::string(12, ' '));
        else c.TextOut(labelX, y, Label);
        // A longer label would run into the value column, so its value is left out. That is why
        // KasoPanelRows puts the amount of a long caption on a row of its own.
        if (Label.size() <= 8) {
            c.Font.Color = open ? clPanelBlue : (negative ? clPanelRed : text);
            c.TextOut(SafeRound(area.Left + ValueX), y, value);
        }
        c.Font.Style = 0;
    } catch (...) {
    }
    // Outside the try, so a row that faults still takes its place and the rows after it do not
    // move up.
    ++Row;
}

std::vector<TKasoPanelRow> KasoPanelRows() {
    std::vector<TKasoPanelRow> rows;
    // Must come before the trade rows, since it completes the share counts they use.
    const TKasoAccount a = CalcKasoAccount();
    const float sx = MainState.ScaleX;
    const float l0 = static_cast<float>(SafeRound(2 * sx));
    const float v0 = static_cast<float>(SafeRound(39.6f * sx));
    auto add = [&](int32_t trade, int32_t width, const std::string& label, const std::string& value,
                   float labelX, float valueX, bool bold = false) {
        rows.push_back(TKasoPanelRow{trade, width, label, value, labelX, valueX, bold});
    };
    auto blank = [&] { add(0, 0, "", "", l0, v0); };
    blank();
    add(0, 0, " 仮想トレード", "", l0 - 3, v0, true);
    add(0, 0, "(最大99回記録)", "", l0 + 8, v0);
    blank();
    add(0, 0, "ﾄﾚｰﾄﾞ数：" + Fixed2(a.Trades), "", l0 + 10, v0);
    add(0, 0, "(" + Fixed2(a.Wins) + "勝 " + Fixed2(a.Losses) + "敗)", "", l0 + 10, v0 + 10);
    blank();

    int32_t last = 1;
    for (int32_t k = 2; k <= KasoTradeRecordCount; ++k)
        if (KasoTradeState.Trades[k].Code != 0) last = k;
    // The window holds ten records ending at the last used one: last = 14 gives 5 to 14, while
    // last = 3 gives 1 to 10 with the unused numbers shown too.
    const int32_t first = last - 9 < 1 ? 1 : last - 9;
    for (int32_t k = first; k <= first + 9; ++k) {
        const TKasoTradeRec& r = KasoTradeState.Trades[k];
        if (r.EndDno < 0) continue;
        const bool isLong = IsLong(r), isShort = !isLong && IsShort(r);
        // A record that opened neither way keeps its number in the list but gets no result.
        if (!isLong && !isShort) {
            add(k, 10, Fixed2(k) + ":　", "", l0, v0);
            continue;
        }
        double value = 0;
        if (RowResult(r, value)) add(k, 10, Fixed2(k) + (isLong ? ":買" : ":売"), FormatCommaNumber(10, value), l0, v0);
    }
    if (KasoTradeState.NowDno >= 1 && KasoTradeState.NowDno <= KasoTradeRecordCount) {
        const float close = CloseAt(KasoTradeState.Trades[KasoTradeState.NowDno].EndDno);
        add(0, 7, " 株数", " " + NumToText(static_cast<float>(KasoTradeShares(close))) + "株", l0 + 8, v0);
    }
    blank();
    // Widened to 64 bits first, because the absolute value of the lowest 32-bit number does not
    // fit in 32 bits.
    auto inYen = [](int32_t v) { return std::abs(static_cast<int64_t>(v)) < MillionLimit; };
    // Profit and loss change unit together, so the two are comparable: if either reaches
    // 10,000,000 both are given in millions, 12,500,000 as 12.5.
    if (inYen(a.Profit) && inYen(a.Loss)) {
        add(0, 10, "利益", FormatCommaNumber(10, a.Profit), l0, v0);
        add(0, 10, "損失", FormatCommaNumber(10, a.Loss), l0, v0);
    } else {
        add(0, 10, "利益計(百万円)", "", l0, v0);
        add(0, 10, "", FormatCommaNumber(10, a.Profit / 1e6), l0, v0);
        add(0, 10, "損失計(百万円)", "", l0, v0);
        add(0, 10, "", FormatCommaNumber(10, a.Loss / 1e6), l0, v0);
    }
    blank();
    if (inYen(a.Net)) {
        add(0, 10, "損益", FormatCommaNumber(10, a.Net), l0, v0);
    } else {
        add(0, 10, "総損益(百万円)", "", l0, v0);
        add(0, 10, "", FormatCommaNumber(10, a.Net / 1e6), l0, v0);
    }
    return rows;
}

void DrawKasoTradePanel(TCanvas* canvas) {
    if (canvas == nullptr) return;
    TCanvas& c = *canvas;
    try {
        // Built before the box is cleared, so a fault in the sums leaves the old picture whole.
        const std::vector<TKasoPanelRow> rows = KasoPanelRows();
        // The panel replaces what the box showed: the old values would show through the
        // clear brush.
        c.Brush.Color = GetSettingColor(ciChartBkData);
        c.Brush.Style = bsSolid;
        if (const QImage* image = c.Image()) c.FillRect(0, 0, image->width(), image->height());
        c.Brush.Style = bsClear;
        int32_t row = 1;
        for (const TKasoPanelRow& r : rows)
            DrawKasoRow(c, r.Trade, r.Width, r.Label, r.Value, row, r.ValueX, r.LabelX, r.Bold);
    } catch (...) {
    }
    // Runs after a fault as well, so that painting is ended before the images are updated.
    c.EndPaint();
    MainWindowServices().UpdateChartImages();
}
