/*
 * Draws an issue's earnings graph: bars for sales and two profits, a line for earnings per share,
 * with scales in the strips beside it. DrawKigyoPanel gathers twelve periods of one basis into a
 * TPeriodTable, derives three scales from the largest absolute values, then draws scales, texts
 * and columns. It reads no record itself, so the shared record buffers and the price data must
 * already belong to the issue shown. UseRenketuGraphClick switches the basis in Settings and
 * redraws, and RegisterKigyoPanelHook hands the drawing function to other code.
 */
#include "company/kigyo_panel.h"

#include "chart/chart_colors.h"
#include "chart/chart_surfaces.h"
#include "chart/sign_stages.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/small_math.h"
#include "core/sjis_text.h"
#include "data/comment_panel.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/state_queries.h"
#include "platform/faults.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

constexpr uint8_t ciFormBk = 0;  // bkform
constexpr TColor SalesGreen = 0x008000;
// TColor keeps blue in its high byte and red in its low byte, so 0xFF0000 is blue and 0x0000FF
// red.
constexpr TColor KeijoBlue = 0xFF0000;
constexpr TColor RiekiGray = 0x808080;
constexpr TColor EpsRed = 0x0000FF;
// The three bars of a column cover 20 pixels, from x to x + 20, which leaves a gap of 5 before the
// next one.
constexpr int32_t ColumnWidth = 25;
constexpr int32_t FirstColumnX = 15;

// Slots 1..12 of one basis: six older periods, four closed ones, two forecasts.
struct TPeriodTable {
    // Slot 0 stays unused, so k runs from 1 to 12; the access below does not check it.
    TKessanSlot Slot[13];
    TKessanSlot& operator[](int32_t k) { return Slot[k]; }
};

// Each setting falls back to the other basis when its own has no sales in slot 4, the newest
// closed period. With kind 1 and no Tandoku sales there the result is true, even if Renketu is
// empty too; a kind other than 1 or 2 gives false.
bool ConsolidatedBasis() {
    const int32_t kind = Settings.KigyoGraphKind;
    return (kind == 2 && KigyoRec.Renketu[4].Uriage != 0) || (kind == 1 && KigyoRec.Tandoku[4].Uriage == 0);
}

// The older periods come from Kigyo2.Dat or Kigyo3.Dat only while that file is open.
void FillPeriodTable(bool consolidated, TPeriodTable& t) {
    // Slots whose file is not open stay zero, and DrawColumns passes over periods without sales
    // and Keijo. Clearing by bytes requires TKessanSlot to remain a plain data type.
    std::memset(&t, 0, sizeof t);
    const bool olderOpen = consolidated ? MainState.Kigyo3DataOpen : MainState.Kigyo2DataOpen;
    const TKessanSlots& older = consolidated ? Kigyo3Rec.Slots : Kigyo2Rec.Slots;
    const TKessanSlots& newer = consolidated ? KigyoRec.Renketu : KigyoRec.Tandoku;
    for (int32_t k = 1; k <= 6; ++k) {
        if (olderOpen) t[k] = older[k];
        // Slot k of the current record becomes table slot k + 6, so its slot 4 is table slot 10
        // and its forecasts are 11 and 12.
        t[k + 6] = newer[k];
    }
}

// The largest of |field| over slots first..first+5, chained onto m.
template <class TField>
int32_t MaxOfSix(int32_t m, TPeriodTable& t, int32_t first, TField field) {
    // Absolute values make a loss of 900 stretch the scale just as a profit of 900 does.
    auto v = [&](int32_t k) { return std::fabs(static_cast<double>(field(t[first + k]))); };
    return MaxRound7(m, v(0), v(1), v(2), v(3), v(4), v(5));
}

// Round, halves to even, of a value that must fit 32 bits.
int32_t RoundChecked(double x) {
    const double r = RoundHalfEven(x);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw ERangeError();
    return static_cast<int32_t>(r);
}

// Pixels of a value above the zero line on a scale; 0 for a scale whose top is 0.
int32_t BarHeight(double value, double top, int32_t y0) {
    if (top == 0) return 0;
    // The scale's top lies 25 pixels below the upper edge. With y0 = 120, top = 900 and value =
    // 300 the height is 300 / 900 x 95 = 31.67, rounded to 32. A negative value gives a negative
    // height.
    return RoundChecked(value / top * (y0 - 25));
}

std::string Trimmed(const std::string& text) { return std::string(TrimBlanksLeft(text)); }

std::string SalesText(double v) {
    // Large values are shortened to fit the narrow strip: 12000000 ends as 12KK and 45000 as 45K.
    if (v >= 1e6 || v <= -1e6) return FloatToFixedText(2, 0, v / 1e6) + "KK";
    if (v >= 1000 || v <= -1000) return FloatToFixedText(3, 0, v / 1000) + "K";
    return FloatToFixedText(3, 0, v);
}

std::string ProfitText(double p) {
    // There is no KK step here, so 2000000 is shown as 2000K.
    if (p >= 1000 || p <= -1000) return FloatToFixedText(3, 0, p / 1000) + "K";
    return FloatToFixedText(3, 0, p);
}

// The area filled and framed, its strips filled.
void ClearPanel() {
    // Fill and frame use the same colour, so no border shows around the strips.
    FrameImage(MainState.GraphLeftMemoriBox, ciChartBkMemori, ciChartBkMemori);
    FrameImage(MainState.GraphRightMemoriBox, ciChartBkMemori, ciChartBkMemori);
    FrameImage(MainState.GraphBox, ciChartBk, ciChartWaku);
}

// The PER of the newest period with an EPS, then PBR and ROE unless the consolidated basis
// is asked for. Equity is in million yen and shares in thousands, so a share's book value
// in yen is equity x 1000 / shares.
std::string FooterText(TPeriodTable& t) {
    // Without a usable price the close counts as 0, and so do the ratios built on it.
    const double close = KabukaCount >= 1 && KabukaCount <= MaxBarCount && KabukaData != nullptr
                             ? KabukaData->Rec[KabukaCount].Close
                             : 0.0;
    std::string text;
    // Newest first: the forecasts 12 and 11, then the closed period 10. The first one with an EPS
    // wins; when none has one, the PER is left out.
    for (int32_t k : {12, 11, 10}) {
        const double eps = t[k].Hitokabueki;
        if (eps == 0) continue;
        text = std::string(k == 10 ? "PER(確" : "PER(予") + t[k].Kessanki.Str() + "):" +
               Trimmed(FloatToFixedText(6, 1, close / eps));
        break;
    }
    const double equity = KigyoRec.KabunusiSihon;
    // The setting is tested, not the basis that t was filled with, so kind 2 drops PBR and ROE
    // even after a fallback.
    if (equity == 0 || Settings.KigyoGraphKind == 2) return text;
    // Example: equity 50000 and shares 100000 give a book value of 500 yen, so a close of 750
    // shows as 1.5.
    if (KigyoRec.Kabu != 0)
        text += " PBR:" + Trimmed(FloatToFixedText(5, 1, close / (equity * 1000 / KigyoRec.Kabu))) + "倍";
    // Uses the later forecast's profit, or the nearer one's when that is 0. A profit of 4000 on
    // equity of 50000 gives 8.0%.
    const int32_t rieki = t[12].Rieki != 0 ? t[12].Rieki : t[11].Rieki;
    if (rieki != 0) text += " ROE(予):" + Trimmed(FloatToFixedText(5, 1, rieki / equity * 100)) + "%";
    return text;
}

struct TScales {
    TKigyoScale Sales, Profit, Eps;
};

// The five grid lines with their values in the strips beside the area.
void DrawScales(const TScales& sc) {
    TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    TBitmap& graph = m.GraphBox;
    const int32_t W = graph.Width();
    const int32_t H = graph.Height();
    const int32_t dy = ((H / 5) * 3 - 25) / 3;
    // The flag picks the pair of strips that gets the values: the graph's own or those of the
    // chart.
    TBitmap& L = s.MemoriRightFlag ? m.GraphLeftMemoriBox : m.ChartMemoriBox;
    TBitmap& R = s.MemoriRightFlag ? m.GraphRightMemoriBox : m.SisuMemoriBox;
    const int32_t rx = s.MemoriRightFlag ? 3 : 5;
    const TColor chartStr = GetSettingColor(ciChartStr);
    for (TBitmap* strip : {&m.GraphLeftMemoriBox, &m.GraphRightMemoriBox, &m.ChartMemoriBox, &m.SisuMemoriBox})
        strip->Canvas().Font.Size = 9;
    for (TBitmap* strip : {&m.GraphLeftMemoriBox, &m.GraphRightMemoriBox}) {
        strip->Canvas().Brush.Style = bsClear;
        strip->Canvas().Font.Color = chartStr;
    }
    TCanvas& g = graph.Canvas();
    TCanvas& l = L.Canvas();
    TCanvas& r = R.Canvas();
    g.Pen.Style = psSolid;
    g.Pen.Width = 1;
    g.Pen.Mode = pmCopy;
    auto rightAligned = [&](const std::string& text, int32_t y, TColor color) {
        l.Font.Color = color;
        l.TextOut(L.Width() - l.TextWidth(text) - 4, y, text);
    };
    for (int32_t j = 1; j <= 5; ++j) {
        const int32_t gy = 26 + (j - 1) * dy;
        // In the chart's strip the graph's values belong below the chart, so y is moved down by
        // the chart's height and bottom margin.
        const int32_t ly = s.MemoriRightFlag ? gy : m.ChartBox.Height() + m.ChartBottomMargin + 26 + (j - 1) * dy;
        g.Pen.Color = chartStr;
        g.MoveTo(0, gy);
        g.LineTo(7, gy);
        g.MoveTo(W - 7, gy);
        g.LineTo(W, gy);

        // Top is three steps, so with a step of 300 the five lines read 900, 600, 300, 0 and -300.
        const std::string sales = SalesText(sc.Sales.Top - (j - 1) * sc.Sales.Step);
        const std::string profit = ProfitText(sc.Profit.Top - (j - 1) * sc.Profit.Step);
        l.Brush.Style = bsClear;
        if (j == 4) {
            rightAligned(sales, ly - 4, KeijoBlue);
        } else {
            rightAligned(sales, ly - 10, SalesGreen);
            rightAligned(profit, ly + 3, KeijoBlue);
            // L is a reference, so comparing addresses tells which strip is in use; the graph's
            // own strip is shown only when values go into it.
            if (&L == &m.GraphLeftMemoriBox) m.Controls.GraphLeftMemoriBoxVisible = true;
        }

        r.Brush.Style = bsClear;
        if (j <= 4) {
            r.Font.Color = EpsRed;
            r.TextOut(rx, gy - 10, Trimmed(FloatToFixedText(3, 0, sc.Eps.Top - (j - 1) * sc.Eps.Step)));
        }
        // The profit values are repeated on the right only for the three lines above zero.
        if (j <= 3) {
            r.Font.Color = chartStr;
            r.TextOut(rx, gy + 4, Trimmed(profit));
        }
        if (&R == &m.GraphRightMemoriBox) m.Controls.GraphRightMemoriBoxVisible = true;
        r.Font.Color = chartStr;
    }
}

// Legend, basis, footer and settlement month.
void DrawTexts(TPeriodTable& t, bool consolidated) {
    TBitmap& graph = MainState.GraphBox;
    TCanvas& c = graph.Canvas();
    const int32_t W = graph.Width();
    const int32_t H = graph.Height();
    c.Brush.Color = GetSettingColor(ciChartBk);
    c.Brush.Style = bsClear;
    c.Font.Size = 8;
    // Centres a legend 150 pixels wide: W = 250 starts it at 50. A narrower area starts it at 10.
    const int32_t x0 = W <= 150 ? 10 : (W - 150) / 2;
    const struct {
        const char* Text;
        TColor Color;
    } legend[] = {{"売上", SalesGreen}, {"経常", KeijoBlue}, {"当期", RiekiGray}, {"一株利益", EpsRed}};
    for (int32_t k = 0; k < 4; ++k) {
        c.Font.Color = legend[k].Color;
        c.TextOut(x0 + 30 * k, 5, legend[k].Text);
    }

    c.Font.Size = 9;
    c.Font.Color = EpsRed;
    c.Font.Style = fsBold;
    // Names the basis actually drawn, which after a fallback differs from the setting.
    c.TextOut(3, 3, consolidated ? "連結" : "単独");
    c.Font.Style = 0;

    const std::string footer = FooterText(t);
    c.Font.Color = SalesGreen;
    c.Font.Size = 9;
    int32_t x = 0;
    if (!footer.empty()) {
        x = (W - c.TextWidth(footer)) / 2;
        c.TextOut(x, H - 18, footer);
    } else {
        // Without a footer to line up with, the width of a sample text centres the month line.
        x = (W - c.TextWidth("決算月：03月")) / 2;
    }
    const std::string period = t[10].Kessanki.Str();
    // Characters 3 and 4 are the month: "0603" gives "03". A shorter text leaves the month blank.
    const std::string month = period.size() >= 4 ? period.substr(2, 2) : std::string();
    // Starts at the footer's x, but never left of 15, since a footer wider than the area makes x
    // negative.
    c.TextOut(std::max(x, 15), H - 38, "決算月:" + month + "月");
}

void DrawBar(TCanvas& c, int32_t x1, int32_t x2, int32_t y0, int32_t h, TColor color) {
    c.Brush.Color = color;
    c.Brush.Style = bsSolid;
    // A negative height hangs the bar below the zero line: h = -20 fills y0 to y0 + 20. The two
    // cases keep the rectangle's top above its bottom.
    if (h >= 0)
        c.FillRect(x1, y0 - h, x2, y0);
    else
        c.FillRect(x1, y0, x2, y0 - h);
}

// The columns of slots f..11 with the EPS chain and the period labels.
void DrawColumns(TPeriodTable& t, const TScales& sc) {
    TBitmap& graph = MainState.GraphBox;
    TCanvas& c = graph.Canvas();
    const int32_t W = graph.Width();
    const int32_t y0 = (graph.Height() / 5) * 3;
    const TColor chartStr = GetSettingColor(ciChartStr);
    c.Pen.Color = chartStr;
    c.Brush.Color = GetSettingColor(ciFormBk);
    c.MoveTo(0, y0 - 1);
    c.LineTo(W, y0 - 1);
    // With nothing to scale, the zero line is all that is drawn.
    if (sc.Sales.Top == 0 && sc.Profit.Top == 0 && sc.Eps.Top == 0) return;

    // Drops the oldest periods when the area is narrow. W = 160 has room for 152 / 25 = 6 columns,
    // so first is 6 and slots 6 to 11 are drawn.
    const int32_t first = std::max(1, 12 - (W - 8) / ColumnWidth);
    const int32_t kabu = KigyoRec.Kabu;
    int32_t x = FirstColumnX;
    int32_t previous = 0;
    // Slot 12 gets no column; it counts only for the scales and the footer.
    for (int32_t k = first; k <= 11; ++k) {
        const TKessanSlot& slot = t[k];
        // A skipped period does not advance x, so the following columns close up without a gap.
        if (slot.Uriage == 0 && slot.Keijo == 0) continue;
        // The bars overlap by a few pixels, and the drawing order decides which is in front: Keijo
        // covers the edge of sales, Rieki that of Keijo.
        DrawBar(c, x, x + 8, y0, BarHeight(slot.Uriage, sc.Sales.Top, y0), SalesGreen);
        DrawBar(c, x + 6, x + 16, y0, BarHeight(slot.Keijo, sc.Profit.Top, y0), KeijoBlue);
        DrawBar(c, x + 12, x + 20, y0, BarHeight(slot.Rieki, sc.Profit.Top, y0), RiekiGray);

        if (slot.Rieki != 0 && kabu != 0) {
            // A stored EPS of 0 counts as none: with a profit of 500 and 10000 shares, the mark
            // stands for 500 x 1000 / 10000 = 50.
            const double eps = slot.Hitokabueki;
            // Without a stored EPS the mark stands for the profit per share in yen (million
            // yen over thousands of shares), on the EPS scale like stored values.
            const double value = eps != 0 ? eps : static_cast<double>(slot.Rieki) * 1000 / kabu;
            const int32_t h = BarHeight(value, sc.Eps.Top, y0);
            // The forecast column gets a mark only from a stored EPS; closed periods also accept
            // the computed value.
            if (k <= 10 || eps != 0) {
                c.Pen.Color = EpsRed;
                c.Brush.Color = EpsRed;
                c.Brush.Style = bsSolid;
                c.Ellipse(x + 11, y0 - h - 2, x + 15, y0 - h + 2);
                if (k > first) {
                    // Marks are centred on x + 13, so the line begins one column width to the left
                    // at the height kept in previous.
                    c.MoveTo(x + 13 - ColumnWidth, y0 - previous);
                    c.LineTo(x + 13, y0 - h);
                }
            }
            previous = h;
        }

        c.Brush.Style = bsClear;
        c.Font.Color = chartStr;
        c.Font.Size = 8;
        c.TextOut(x + 4, y0 + 8, slot.Kessanki.Str().substr(0, 2));
        if (k == 11) {
            c.Font.Color = EpsRed;
            c.Font.Size = 7;
            c.TextOut(x + 4, y0 + 25, "予");
            c.Font.Color = chartStr;
            c.Font.Size = 8;
            const std::string date = slot.HakkoDate.Str().substr(0, 6);
            c.TextOut(x - c.TextWidth(date) / 3, y0 + 36, date);
        }
        x += ColumnWidth;
    }
}

// The index is checked before the list is touched. Of the record numbers only negative ones are
// refused; 0 passes.
bool PanelRefused(int32_t index) {
    const TMainState& m = MainState;
    if (m.UseGraphCanvas || Settings.DataKind != 3 || !m.mnDispKigyoGraph) return true;
    if (index < 0 || index > MaxMeigaraCount || MeigaraInfo == nullptr) return true;
    const TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
    return info.Sijo == 5 || info.KigyoRecNo < 0;
}

}  // namespace

int32_t MaxRound7(double a, double b, double c, double d, double e, double f, double g) {
    double m = a;
    // NaN sticks once it appears, because std::max keeps its first argument when the comparison is
    // false. RoundChecked then throws, so bad data cannot pass as a valid maximum.
    for (double v : {b, c, d, e, f, g}) m = std::isnan(v) ? v : std::max(m, v);
    return RoundChecked(m);
}

// Rounds the largest value up to a top that three whole steps reach exactly. If NumToText turns
// 5432 into "5432", N is 1 and the power 10; Q is 543.7 rounded to 544, Step is 5440 / 3 rounded
// to 1813, and Top is 5439. Doubling gives a step of 3627 and a top of 10881, so the tallest bar
// reaches about half the height.
TKigyoScale KigyoScale(int32_t m, bool doubled) {
    TKigyoScale scale;
    scale.N = static_cast<int32_t>(NumToText(static_cast<float>(m)).size()) - 3;
    const float power = PowerSmall(scale.N, 10.0f);
    scale.Q = SafeRound(static_cast<float>(m / static_cast<double>(power)) + 0.5f);
    const double q = doubled ? 2.0 * scale.Q : scale.Q;
    scale.Step = RoundHalfEven(q * power / 3.0);
    scale.Top = 3 * scale.Step;
    return scale;
}

// Gives the same text as the drawn panel, from whatever the record buffers hold at the moment.
std::string KigyoPanelFooter() {
    TPeriodTable t;
    FillPeriodTable(ConsolidatedBasis(), t);
    return FooterText(t);
}

// Returns false only after an error. A refused issue returns true before anything is cleared or
// drawn.
bool DrawKigyoPanel(bool clearFirst, int32_t index) {
    if (PanelRefused(index)) return true;
    try {
        if (clearFirst) ClearPanel();
        TPeriodTable t;
        const bool consolidated = ConsolidatedBasis();
        FillPeriodTable(consolidated, t);
        // Shows the basis in use, after any fallback.
        MainState.MenuItemStates.Caption("sbTandoku") = consolidated ? "連" : "単";

        TScales sc;
        int32_t m = MaxOfSix(0, t, 1, [](const TKessanSlot& s) { return s.Uriage; });
        sc.Sales = KigyoScale(MaxOfSix(m, t, 7, [](const TKessanSlot& s) { return s.Uriage; }), false);
        // Keijo and Rieki share one scale, so their bars can be compared directly within a column.
        m = MaxOfSix(0, t, 1, [](const TKessanSlot& s) { return s.Keijo; });
        m = MaxOfSix(m, t, 7, [](const TKessanSlot& s) { return s.Keijo; });
        m = MaxOfSix(m, t, 1, [](const TKessanSlot& s) { return s.Rieki; });
        sc.Profit = KigyoScale(MaxOfSix(m, t, 7, [](const TKessanSlot& s) { return s.Rieki; }), true);
        double epsSum = 0;
        for (int32_t k = 1; k <= 6; ++k) epsSum += std::fabs(static_cast<double>(t[k].Hitokabueki));
        // Ends the draw when the EPS values of the six older slots add up to more than 1e10. By
        // then the panel may be cleared and the caption is set, but no scale, text or column has
        // been drawn.
        if (epsSum > 1e10) return true;
        m = MaxOfSix(0, t, 1, [](const TKessanSlot& s) { return static_cast<double>(s.Hitokabueki); });
        sc.Eps = KigyoScale(MaxOfSix(m, t, 7, [](const TKessanSlot& s) { return static_cast<double>(s.Hitokabueki); }),
                            true);

        DrawScales(sc);
        DrawTexts(t, consolidated);
        DrawColumns(t, sc);
    } catch (...) {
        // Errors such as ERangeError from a value beyond 32 bits end here as a message in the
        // comment panel; what was drawn before stays.
        ShowCommentPanelText(MainState.CommentPanel, clRed, std::string(), "企業ﾃﾞｰﾀでｴﾗｰがありました");
        return false;
    }
    return true;
}

void UseRenketuGraphClick() {
    // While a full-canvas user chart is on, the click only beeps and the setting stays unchanged.
    if (IsFullCanvasUserChartOn()) {
        WarningBeep();
        return;
    }
    // The setting leads: the menu item's own toggle may already have flipped its check.
    TMainState& m = MainState;
    m.mnUseRenketuGraph = Settings.KigyoGraphKind != 2;
    Settings.KigyoGraphKind = m.mnUseRenketuGraph ? 2 : 1;
    m.MenuItemStates.Caption("sbTandoku") = m.mnUseRenketuGraph ? "連" : "単";
    // Redrawing sets the caption again from the basis really used, so it returns to 単 when the
    // issue has no consolidated sales.
    DrawKigyoPanel(true, m.MeigaraIndex);
}

void RegisterKigyoPanelHook() { SetKigyoPanelHook(DrawKigyoPanel); }
