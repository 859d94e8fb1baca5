#include "chart/kaso_trade_mark.h"

#include "data/chart_geometry.h"
#include "data/chart_pixels.h"
#include "chart/chart_surfaces.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"

namespace {

constexpr int32_t ArrowGap = 2;     // rows between the price and the arrow's tip
constexpr int32_t ArrowHead = 6;    // height of the head; its base is twice as wide less 4
constexpr int32_t ArrowLength = 16;
constexpr int LabelFontSize = 9;

// The mark of one leg by its order code: 1 and 4 opened the trade, 2 closed it.
struct TMarkRow {
    int32_t Order;
    TColor Colour;
    const char* First;
    const char* Second;
};
constexpr TMarkRow BuyMarks[] = {
    {1, clRed, "新", "買"},
    {2, clRed, "買", "戻"},
    {4, clRed, "ド", "買"},
};
constexpr TMarkRow SellMarks[] = {
    {1, clGreen, "新", "売"},
    {2, clGreen, "転", "売"},
    {4, clRed, "ド", "売"},
};

template <std::size_t N>
void DrawLeg(const TMarkRow (&rows)[N], int32_t order, std::string_view date, float price) {
    for (const TMarkRow& row : rows)
        if (row.Order == order) DrawKasoTradeMark(row.Colour, date, row.First, row.Second, 1, price);
}

}  // namespace

void DrawKasoTradeMark(TColor colour, std::string_view dateText, const std::string& first,
                       const std::string& second, int32_t /*flag*/, float price) {
    if (!(price > 0.0f)) return;
    const int32_t bar = FindBarByDateText(dateText);
    if (bar < 1) return;
    const int32_t x = BarToChartX(bar, false);
    const int32_t tip = PriceToY(price) + ArrowGap;

    TCanvas& c = MainState.ChartBox.Canvas();
    const TPen pen = c.Pen;
    const TBrush brush = c.Brush;
    const TFont font = c.Font;
    c.Pen = TPen{colour, 1, psSolid, pmCopy};
    c.Brush = TBrush{colour, bsSolid};
    const int32_t base = tip + ArrowHead;
    c.Polygon({{x, tip}, {x - ArrowHead + 2, base}, {x + ArrowHead - 2, base}});
    c.MoveTo(x, base);
    c.LineTo(x, tip + ArrowLength);

    c.Brush.Style = bsClear;
    c.Font.Name = ChartFontName;
    c.Font.Size = LabelFontSize;
    c.Font.Color = colour;
    c.Font.Style = 0;
    c.Font.Orientation = 0;
    int32_t y = tip + ArrowLength + 1;
    for (const std::string* label : {&first, &second}) {
        c.TextOut(x - c.TextWidth(*label) / 2, y, *label);
        y += c.TextHeight(*label);
    }
    c.Pen = pen;
    c.Brush = brush;
    c.Font = font;
}

void DrawKasoTradeMarks(int32_t issueIndex, int32_t i) {
    if (!KabukaData || !MeigaraList || i < 0 || i > MaxBarCount || issueIndex < 1 ||
        issueIndex > MaxMeigaraCount)
        return;
    const std::string_view date = KabukaData->Rec[i].Date.View();
    const int32_t code = MeigaraList->Rec[issueIndex].Code;
    if (date.empty() || code == 0) return;  // code 0 marks an unused record
    for (int32_t k = 1; k <= KasoTradeRecordCount; ++k) {
        const TKasoTradeRec& r = KasoTradeState.Trades[k];
        if (r.Code != code) continue;
        if (r.BuyDate == date) DrawLeg(BuyMarks, r.BuyKind, date, static_cast<float>(r.BuyPrice));
        // A sell leg stands at its own price, also when a reversal opened the trade with it.
        if (r.SellDate == date)
            DrawLeg(SellMarks, r.SellKind, date, static_cast<float>(r.SellPrice));
    }
}
