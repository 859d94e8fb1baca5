#include "chart/kaso_trade_mark.h"

#include "data/chart_geometry.h"
#include "data/chart_pixels.h"
#include "chart/chart_surfaces.h"
#include "core/color_table.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"

namespace {

constexpr int32_t TipAbove = 30;     // rows from the price up to the tip
constexpr int32_t TipBelow = 80;     // rows down to the tip when there is no room above
constexpr int32_t RoomAbove = 64;    // rows the mark and its labels need above the price
constexpr int32_t HalfBase = 6;      // the triangle's base is twice this wide
constexpr int32_t Height = 8;
constexpr int32_t FirstLabelUp = 34;
constexpr int32_t SecondLabelUp = 22;
constexpr int LabelFontSize = 8;
constexpr uint8_t ciBkChart = 2;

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
        if (row.Order == order) DrawKasoTradeMark(row.Colour, date, row.First, row.Second, KasoMarkFilled, price);
}

}  // namespace

void DrawKasoTradeMark(TColor colour, std::string_view dateText, const std::string& first,
                       const std::string& second, int32_t flag, float price) {
    if (!(price > 0.0f)) return;
    const int32_t bar = FindBarByDateText(dateText);
    if (bar < 1) return;
    const int32_t x = BarToChartX(bar, false);
    const int32_t y0 = PriceToY(price);
    const int32_t y = y0 - RoomAbove < 0 ? y0 + TipBelow : y0 - TipAbove;

    TCanvas& c = MainState.ChartBox.Canvas();
    const TPen pen = c.Pen;
    const TBrush brush = c.Brush;
    const TFont font = c.Font;
    c.Brush = TBrush{colour, bsSolid};
    if (flag == KasoMarkFilled) {
        c.Pen = TPen{colour, 1, psSolid, pmCopy};
        c.Polygon({{x, y}, {x - HalfBase, y - Height}, {x + HalfBase, y - Height}});
    } else {
        c.Pen = TPen{colour, 2, psSolid, pmCopy};
        c.Polyline({{x, y}, {x - HalfBase, y - Height}, {x + HalfBase, y - Height}, {x, y}});
    }

    c.Pen.Width = 1;
    c.Brush = TBrush{GetSettingColor(ciBkChart), bsSolid};
    c.Font.Name = ChartFontName;
    c.Font.Size = LabelFontSize;
    c.Font.Color = colour;
    c.Font.Style = 0;
    c.Font.Orientation = 0;
    const int32_t h = c.TextWidth(first) / 2;
    c.TextOut(x - h, y - FirstLabelUp, first);
    c.TextOut(x - h, y - SecondLabelUp, second);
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
