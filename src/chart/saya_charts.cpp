/*
 * Computes and paints two price-difference displays for commodity issues: a panel over all
 * contract months of one commodity, and a bar-by-bar spread against a paired commodity. Both
 * borrow KabukaData to load other series, so a TShownBarsScope is created before the first load to
 * keep the shown issue's bars. The panel gathers everything into a TContractSet, restores the bars
 * and only then paints. The comparison finds its partner, loads it, matches bars by date, derives
 * one scale from the largest spread and draws with it. Nothing read from KabukaData before a load
 * may be taken as still valid after it.
 */
#include "chart/saya_charts.h"

#include "chart/chart_colors.h"
#include "chart/movement_chart_support.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/small_math.h"
#include "core/text_parse.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/shohin_table.h"
#include "data/shown_bars_scope.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace {

// FindDateBar for every shown bar at once: one pass over the loaded bars instead of one
// per shown bar. The first bar of a date wins and the search ends at the first bar
// without a date, as FindDateBar's does.
class TDateBarIndex {
public:
    // The keys are views and not copies of the dates, so an index must be built after the load it
    // describes and not be used once KabukaData is filled again. emplace leaves an existing key
    // alone, which is what lets the first bar of a repeated date win.
    TDateBarIndex() {
        bars_.reserve(MaxBarCount);
        for (int32_t i = 1; i <= MaxBarCount; ++i) {
            const std::string_view d = KabukaData->Rec[i].Date.View();
            if (d.empty()) break;
            bars_.emplace(d, i);
        }
    }
    int32_t Find(std::string_view date) const {
        // An empty date finds nothing, since the constructor stops before adding one. Bars are
        // stored from 1, which leaves 0 free to mean "not found".
        const auto it = bars_.find(date.substr(0, 10));
        return it == bars_.end() ? 0 : it->second;
    }

private:
    std::unordered_map<std::string_view, int32_t> bars_;
};

constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x008000;
constexpr TColor Silver = 0xC0C0C0;
constexpr int32_t MaxContracts = 20;

bool StartsWithDigit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

// The contract-month key of a list entry: its name when that starts with a digit.
std::string ContractKey(const TMeigaraRec& rec) {
    return StartsWithDigit(rec.Name.View()) ? rec.Name.Str() : std::string("0000");
}

int32_t Round(double x) { return RoundChecked(x); }

// The first list entry with the code (the list ends at an entry without one) whose
// contract-month key is key; any key when key is null.
int32_t FindListEntry(int32_t code, const std::string* key) {
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& r = MeigaraList->Rec[i];
        if (r.Code == 0) break;
        if (r.Code == code && (key == nullptr || ContractKey(r) == *key)) return i;
    }
    return 0;
}

// Only the unit is wanted from the lookup; the other outputs are there to satisfy the call and are
// dropped.
float ShohinUnit(int32_t code) {
    std::string priceText;
    int32_t intValue = 0, fixedValue = 0;
    float one = 0, unit = 0, factor = 0;
    FindShohinByCode(NumToText(static_cast<float>(code)), priceText, intValue, fixedValue, one, unit, factor);
    return unit;
}

// ---------------------------------------------------------------------------------------
// Contract-month panel

struct TContract {
    float Last = 0;
    float Change = 0;  // previous close less the last close
    std::string Name;
};

struct TContractSet {
    // Slot 0 stays unused so that the index is the month's position, with 3 being the base month.
    TContract Months[MaxContracts + 1];  // 1..Count
    int32_t Count = 0;
    // Stays 0 when there are fewer than three months, which DrawGengetuSaya takes as the sign to
    // draw nothing.
    float Base = 0;  // the third month's last close
};

// Loads every contract month of the issue's commodity (the shown bars are kept by the
// caller) and notes what the panel shows of each.
TContractSet LoadContracts(int32_t issueIndex) {
    TContractSet set;
    const int16_t code = MeigaraList->Rec[CheckedIndex(issueIndex, 1, MaxMeigaraCount)].Code;
    int32_t e = FindListEntry(code, nullptr);
    if (e == 0) return set;
    const std::string_view first = MeigaraList->Rec[e].Name.View();
    // Steps past a leading entry that is not a contract month. The loop below relies on the
    // entries of one commodity standing together, as it stops at the first other code.
    if (first == "0000" || !StartsWithDigit(first)) ++e;
    for (; e <= MaxMeigaraCount && set.Count < MaxContracts; ++e) {
        const TMeigaraRec& r = MeigaraList->Rec[e];
        if (r.Code != code) break;
        if (!StartsWithDigit(r.Name.View())) continue;
        // The month is counted before its load, so one without bars keeps its place in the panel
        // with zero values and an empty name.
        TContract& c = set.Months[++set.Count];
        NowMeigaraNo = 0;
        bool ok = false;
        LoadKabukaData(1, std::string(), e, ok);
        // The count is limited to the array's range before it serves as an index to the last bar.
        const int32_t n = std::clamp(KabukaCount, 0, MaxBarCount);
        if (n >= 1) {
            const float previous = KabukaData->Rec[n - 1].Close;
            c.Last = KabukaData->Rec[n].Close;
            // The sign is reversed on purpose of the drawing, where rows grow downwards: closes of
            // 100 then 103 give -3, which ends up above the base line. Without a positive previous
            // close the change is 0.
            c.Change = previous > 0 ? previous - c.Last : 0;
            c.Name = std::string(CutAtCharBoundary(r.Name.View(), 5));
        }
        if (set.Count == 3) set.Base = KabukaData->Rec[n].Close;
    }
    return set;
}

struct TPanelPen {
    TColor Ink;
    TColor Back;
};

// Scale texts and ticks of one half around the base line y at the deviation dev.
void DrawHalfScale(TCanvas& c, const TPanelPen& pen, int32_t x0, int32_t y, double unit, float dev) {
    c.Font.Size = 8;
    c.Font.Color = pen.Ink;
    c.Brush.Style = bsClear;
    const double th = c.TextHeight("1");
    // The digits follow the size of dev: 2 below 100, 3 below 1000, otherwise 4. Four-digit labels
    // start 5 pixels further left to make room.
    const int32_t d = dev < 100 ? 2 : dev < 1000 ? 3 : 4;
    const int32_t tx = d == 4 ? 10 : 15;
    c.TextOut(tx, Round(y - unit - th / 2), " " + FloatToFixedText(d, 0, dev));
    c.TextOut(tx, Round(y - th / 2), " " + FloatToFixedText(d, 0, 0));
    c.TextOut(tx, Round(y + unit - th / 2), "-" + FloatToFixedText(d, 0, dev));
    c.Pen.Color = pen.Ink;
    for (const int32_t ty : {Round(y - unit), Round(y + unit)}) {
        c.MoveTo(x0 - 5, ty);
        c.LineTo(x0, ty);
    }
    // The brush goes back to solid here, after the clear style that kept the texts from painting a
    // background.
    c.Brush.Style = bsSolid;
}

void DrawContractPanel(const TContractSet& set) {
    TCanvas& c = MainState.GraphBox.Canvas();
    const int32_t n = set.Count;
    float maxDev = 0, maxChg = 0;
    for (int32_t k = 1; k <= n; ++k) {
        maxDev = std::max(maxDev, std::fabs(set.Months[k].Last - set.Base));
        maxChg = std::max(maxChg, std::fabs(set.Months[k].Change));
    }
    // Rounding both maxima up to a scale step also keeps them at 10 or more, so the divisions
    // below hold even when all months are equal.
    maxDev = GengetuScaleValue(maxDev);
    maxChg = GengetuScaleValue(maxChg);
    const int32_t W = MainState.GraphBox.Width();
    const int32_t H = MainState.GraphBox.Height();
    // With a height of 400 the upper half ends at 184 and the lower begins at 216; the month names
    // stand in the gap. The base lines are then at 90 and 310 and a full deviation is about 67
    // pixels, which stays inside each half.
    const int32_t y1 = Round(H / 10.0 * 4.6);
    const int32_t y2 = Round(H / 10.0 * 5.4);
    const double unit = H / 6.0;
    constexpr int32_t x0 = 55;
    // Dividing by n + 1 leaves one column free at the right: a width of 615 with 6 months gives
    // 560 / 7 = 80 pixels each.
    const int32_t cw = Round(static_cast<double>(W - 55) / (n + 1));

    const TColor back = GetSettingColor(ciChartBk);
    // Black ink is used on these four light or grey backgrounds and silver on any other.
    const bool light = back == 0xFFFFFF || back == 0xE8E8E8 || back == 0x808080 || back == 0xC0C0C0;
    const TPanelPen pen{light ? clBlack : Silver, back};
    c.Brush.Color = back;
    c.Brush.Style = bsSolid;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Pen.Color = pen.Ink;
    c.Font.Style = 0;
    for (const int32_t y : {y1 - 2, y2 + 2}) {
        c.MoveTo(0, y);
        c.LineTo(W, y);
    }

    // Upper half: each month's last close against the base.
    const int32_t ys = Round(H / 10.0 * 2.25);
    c.Pen.Color = Green;
    c.MoveTo(x0 - 5, ys);
    c.LineTo(MainState.ClientWidth, ys);
    c.Pen.Color = pen.Ink;
    c.MoveTo(x0, 0);
    c.LineTo(x0, y1);
    c.Brush.Style = bsClear;
    c.Font.Size = 8;
    c.Font.Color = pen.Ink;
    const std::string title = "限月間サヤ(３期目基準)";
    c.TextOut(x0 + Round((W - x0) / 2.0 - c.TextWidth(title) / 2.0), 5, title);
    c.Font.Size = 7;
    int32_t x = x0;
    int32_t previousY = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const TContract& m = set.Months[k];
        c.Pen.Color = pen.Ink;
        c.Brush.Color = back;
        c.Brush.Style = bsClear;
        c.Font.Color = pen.Ink;
        // Shows the third and fourth bytes of the name, so "2406" appears as "06". Names of two
        // bytes or fewer are left blank.
        c.TextOut(x + 5, y1 + 2, m.Name.size() > 2 ? m.Name.substr(2, 2) : std::string());
        const int32_t y = ys - Round((m.Last - set.Base) / maxDev * unit);
        c.Pen.Color = Red;
        c.MoveTo(x, y);
        c.LineTo(x + cw, y);
        // Joins this month's level to the last one with a vertical line, making a staircase. 0
        // means there is no previous level yet.
        if (previousY != 0) {
            c.MoveTo(x, y);
            c.LineTo(x, previousY);
        }
        previousY = y;
        x += cw;
    }
    DrawHalfScale(c, pen, x0, ys, unit, maxDev);

    // Lower half: each month's change from the previous bar.
    const int32_t yb = Round(H / 10.0 * 7.75);
    c.Pen.Color = Green;
    c.MoveTo(x0 - 5, yb);
    c.LineTo(W, yb);
    c.Pen.Color = pen.Ink;
    c.MoveTo(x0, y2);
    c.LineTo(x0, H);
    c.Font.Size = 8;
    c.Font.Color = pen.Ink;
    c.Brush.Style = bsClear;
    const std::string change = "前日比";
    c.TextOut(Round(W / 2.0 - c.TextWidth(change) / 2.0) + 10, y2 + 5, change);
    // FillRect needs a solid brush, and the title above was written with a clear one.
    c.Brush.Style = bsSolid;
    x = x0;
    for (int32_t k = 1; k <= n; ++k) {
        // Change is negative after a rise, so yk lies above yb and the bar is red; falls go below
        // in green. min and max put the rectangle's edges in order for both directions.
        const int32_t yk = yb + Round(set.Months[k].Change / maxChg * unit);
        c.Brush.Color = yk < yb ? Red : Green;
        c.FillRect(TRect{x + 5, std::min(yb, yk), x + cw - 5, std::max(yb, yk)});
        x += cw;
    }
    DrawHalfScale(c, pen, x0, yb, unit, maxChg);
}

// ---------------------------------------------------------------------------------------
// Comparison spread

struct TSpreadBar {
    bool Has = false;
    float S = 0;
};

}  // namespace

// The comparison is strict, so a deviation equal to a step takes the next one: 9 gives 10, 10
// gives 20 and 3000 gives 5000.
float GengetuScaleValue(float deviation) {
    static const float Steps[] = {10, 20, 100, 200, 300, 500, 1000, 2000, 3000};
    for (const float step : Steps)
        if (deviation < step) return step;
    return 5000;
}

void DrawGengetuSaya(int32_t issueIndex) {
    try {
        if (MeigaraList == nullptr || KabukaData == nullptr) return;
        // Must exist before LoadContracts, which overwrites KabukaData once for each month.
        TShownBarsScope shown;
        const TContractSet set = LoadContracts(issueIndex);
        // The shown bars are put back before any painting, so a fault in the panel cannot leave
        // another month's bars in place.
        shown.Restore();
        if (set.Base == 0) return;
        DrawContractPanel(set);
    } catch (...) {
    }
}

// The issue may stand on either side of a row; on the B side names and factors are swapped, so
// ownFactor belongs to the issue asked for in both cases. The first matching row decides, and
// later rows are not tried even if its partner is not in the list.
int32_t FindSayaPartner(int32_t issueIndex, int32_t& partnerCode, std::string& partnerKey, float& ownFactor,
                        float& partnerFactor) {
    ownFactor = partnerFactor = 0;
    const TMeigaraRec& own = MeigaraList->Rec[CheckedIndex(issueIndex, 1, MaxMeigaraCount)];
    const std::string key = ContractKey(own);
    for (int32_t k = 1; k <= 12; ++k) {
        const TSayaPair& row = ShohinTable->SayaPair[k];
        if (TextToInt(row.CodeA.View()) == own.Code && row.NameA.View() == key) {
            partnerCode = TextToInt(row.CodeB.View());
            partnerKey = row.NameB.Str();
            ownFactor = static_cast<float>(ShortTextToReal(row.FactorA.View()));
            partnerFactor = static_cast<float>(ShortTextToReal(row.FactorB.View()));
        } else if (TextToInt(row.CodeB.View()) == own.Code && row.NameB.View() == key) {
            partnerCode = TextToInt(row.CodeA.View());
            partnerKey = row.NameA.Str();
            ownFactor = static_cast<float>(ShortTextToReal(row.FactorB.View()));
            partnerFactor = static_cast<float>(ShortTextToReal(row.FactorA.View()));
        } else {
            continue;
        }
        return FindListEntry(partnerCode, &partnerKey);
    }
    return 0;
}

// Builds the full index for a single lookup. For many dates, keep one TDateBarIndex and call Find
// on it, as DrawSayaChart does.
int32_t FindDateBar(const std::string& date) { return TDateBarIndex().Find(date); }

TSayaScale CalcSayaScale(float largestSpread) {
    TSayaScale s;
    float m = largestSpread;
    const std::string t = NumToText(m);
    // The text length gives the power of ten and its first character the leading digit. For "3450"
    // that is 1000 and 3, and 3 is raised to 4, giving 4000.
    const float p = PowerSmall(static_cast<int32_t>(t.size()) - 1, 10);
    const int32_t d = t.empty() ? 0 : t[0] - '0';
    m = (d == 3 || d == 5 || d == 7 || d == 9) ? static_cast<float>(d + 1) * p : static_cast<float>(d) * p;
    // Continuing with 4000, it is halved to 2000, which becomes both the maximum and the offset K.
    // If that reads "2000", H is 4 - 2 = 2 and the unit counts in hundreds.
    if (m >= 1000) {
        m = m / 2;
        s.K = m;
        s.H = std::max(static_cast<int32_t>(NumToText(m).size()) - 2, 0);
    }
    s.Max = m;
    s.R = SafeRound(m / PowerSmall(s.H, 10) + 0.5f);
    s.U = static_cast<float>(s.R) * PowerSmall(s.H, 10);
    return s;
}

int32_t SayaToSisuY(const TSayaScale& scale, float v, float y0) {
    // Without a positive R the unit U would be 0 or negative, so no division is made. Otherwise a
    // value equal to U stands four SisuStepPixels above y0, before ScaleY is applied.
    if (scale.R <= 0) return 0;
    return SafeRound((y0 - v / scale.U * 4 * SisuStepPixels) * MainState.ScaleY +
                     static_cast<float>(MainState.SisuRect.Top));
}

int32_t SayaToChartY(const TSayaScale& scale, float v) {
    if (scale.R <= 0) return 0;
    // Here the value is added, so positive spreads go down from the price pane's foot, by two
    // ScaleStepPixels for each U.
    return SafeRound(v / scale.U * 2 * ScaleStepPixels * MainState.ScaleY + static_cast<float>(PricePaneBottom));
}

void DrawSayaChart(TCanvas* /*canvas*/, int32_t /*paneTop*/, int32_t issueIndex) {
    if (Settings.DataKind != 6 || MeigaraList == nullptr || KabukaData == nullptr) return;
    // Created outside the guarded drawer, so the scope outlives the whole lambda, including its
    // early returns.
    TShownBarsScope shown;
    RunMovementDrawer("サヤ表示でエラーがありました。", [&] {
        TMainState& m = MainState;
        int32_t partnerCode = 0;
        std::string partnerKey;
        float fA = 0, fB = 0;
        const int32_t partner = FindSayaPartner(issueIndex, partnerCode, partnerKey, fA, fB);
        if (partner == 0) return;
        const int32_t w = SafeRound(static_cast<float>(CandleDotWidth()) * m.ScaleX);
        TCanvas& chart = m.ChartBox.Canvas();
        std::string partnerName;
        GetShohinName(partnerCode, partnerName);
        chart.Font.Color = GetSettingColor(ciChartStr);
        chart.Brush.Style = bsClear;
        chart.TextOut(100, PricePaneTop + 30,
                      "比較銘柄 = " + partnerName + ":" + MeigaraList->Rec[partner].Name.Str());
        chart.Brush.Style = bsSolid;
        chart.Pen.Style = psSolid;
        chart.Pen.Width = 1;
        chart.Pen.Color = Red;
        chart.MoveTo(1, PricePaneBottom);
        chart.LineTo(m.ChartBox.Width() - 1, PricePaneBottom);

        const int32_t ownCode = MeigaraList->Rec[CheckedIndex(issueIndex, 1, MaxMeigaraCount)].Code;
        const float uA = ShohinUnit(ownCode);
        const float uB = ShohinUnit(partnerCode);
        NowMeigaraNo = 0;
        bool ok = false;
        if (LoadKabukaData(1, std::string(), partner, ok) <= 0 || KabukaCount <= 0) return;

        // Spreads of the shown bars against the partner's bar of the same date.
        const TKabukaDataBlock& own = shown.Shown();
        const int32_t start = std::max(Settings.RangeStartDno, 1);
        const int32_t end = std::min(Settings.RangeEndDno, MaxBarCount);
        // Static because of its size. Entries from an earlier call remain, so the loop resets each
        // one in the range before filling it.
        static TSpreadBar spreads[MaxBarCount + 1];
        float largest = 0;
        const TDateBarIndex partnerBars;
        for (int32_t i = start; i <= end; ++i) {
            spreads[i] = TSpreadBar{};
            const TKabukaRec& bar = own.Rec[i];
            const int32_t j = partnerBars.Find(bar.Date.View());
            if (j == 0 || bar.Close == 0 || KabukaData->Rec[j].Close == 0) continue;
            const float close = bar.Close, other = KabukaData->Rec[j].Close;
            // The units enter only when the two factors differ; with equal factors the closes are
            // compared by factor alone. The spread is partner less own, so 120 against 100 with
            // both factors 1 gives +20.
            const float a = fA != fB ? close * fA * uA : close * fA;
            const float b = fA != fB ? other * fB * uB : other * fB;
            spreads[i] = TSpreadBar{true, b - a};
            largest = std::max(largest, std::fabs(b - a));
        }
        const TSayaScale scale = CalcSayaScale(largest);

        TCanvas& sisu = m.SisuBox.Canvas();
        int32_t xA = m.SisuRect.Left + w - SafeRound(static_cast<float>(SisuBoxShiftX) * m.ScaleX);
        int32_t xB = m.ChartRect.Left + w;
        const int32_t y0 = SafeRound(SisuStepPixels * 7 * m.ScalePen);
        int32_t yB = PricePaneBottom;
        int32_t previousXA = 0, previousXB = 0, previousYB = 0;
        // The series table may be absent, so each use checks the pointer. Clearing first keeps
        // spreads of an earlier issue from remaining at bars that have none now.
        TSisuSeries* risk = SisuSeriesTable ? &SisuSeriesTable->Slot[RiskSeries1Slot] : nullptr;
        if (risk) risk->Clear();
        const int32_t dx = w <= 4 ? 1 : w < 10 ? 2 : 3;
        for (int32_t i = start; i <= end; ++i) {
            // The first bar of the range is never drawn or stored, as it has no previous column;
            // it only provides the starting point.
            if (spreads[i].Has && previousXA != 0) {
                const float s = spreads[i].S;
                sisu.Pen.Color = Red;
                sisu.Pen.Width = 1;
                sisu.Pen.Style = psSolid;
                sisu.MoveTo(xA + dx, y0);
                // The red bar shows the size of the spread without its sign, while the stored
                // series and the silver line keep the sign.
                sisu.LineTo(xA + dx, SayaToSisuY(scale, std::fabs(s) - scale.K, static_cast<float>(y0)));
                if (risk) risk->Value[i] = s - scale.K;
                yB = SayaToChartY(scale, s - scale.K);
                if (previousYB > 0) {
                    chart.Pen.Color = Silver;
                    chart.MoveTo(previousXB, previousYB);
                    chart.LineTo(xB, yB);
                }
            }
            // These move on for bars without a spread too. yB then still holds the last height,
            // beginning at the pane's foot, so the silver line resumes from the neighbouring
            // column at that height.
            previousXA = xA;
            previousXB = xB;
            previousYB = yB;
            // Both images advance by the same step, which keeps a bar's red and silver marks in
            // matching columns.
            const int32_t step = SafeRound(static_cast<float>(AshiDotTable->Dot[i]) * m.ScaleX);
            xA += step;
            xB += step;
        }
    });
}
