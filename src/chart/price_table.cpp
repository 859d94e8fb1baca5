/*
 * Builds the text table beside the chart in two layers: a panel of labels and counts, and over it
 * the values of the bar under the cursor. Both layers are first collected as lists of numbered
 * rows and then drawn, each row at its own number, so the two must agree on the numbering.
 * DataRowGeometry has to run before drawing, since it sets the font that the measured widths and
 * heights belong to. The values come from globals filled elsewhere, and the choice of rows follows
 * the display mode, the data kind and the menu switches.
 */
#include "chart/price_table.h"

#include "chart/cursor_readout.h"
#include "chart/date_services.h"
#include "chart/price_overlays.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "data/chart_globals.h"
#include "data/meigara_list.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "data/text_series_loader.h"
#include "core/text_shape.h"
#include "indicators/data_box_columns.h"
#include "platform/faults.h"
#include "signals/bar_series.h"
#include "state/hl_band_series.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sinyo_entry_index.h"
#include "state/sisu_series.h"

#include <algorithm>
#include <array>
#include <cmath>

// Averages the closes of the period ending at Bar and moves the mean by each rate in percent: a
// mean of 1000 and a rate of 3 give 1030 and 970. A period of 0 is replaced by 13 in the shared
// table itself, so later readers see 13 too. A bar or period out of range returns the values as
// constructed. KabukaData must be loaded, as it is not tested here.
TEnvelopeValues CalcEnvelope(int32_t Bar) {
    TEnvelopeValues e;
    if (SisuPeriodTable.EnvelopePeriod == 0) SisuPeriodTable.EnvelopePeriod = 13;
    const int32_t n = SisuPeriodTable.EnvelopePeriod;
    if (n < 1 || Bar < 1 || Bar > KabukaCount || Bar > MaxBarCount || Bar - n + 1 < 0) return e;
    double sum = 0;
    for (int32_t i = Bar - n + 1; i <= Bar; ++i) sum += KabukaData->Rec[i].Close;
    e.C = sum / n;
    for (int32_t k = 0; k < 3; ++k) {
        const double r = SisuPeriodTable.EnvelopeRates[k];
        e.U[k] = (1 + r / 100) * e.C;
        e.L[k] = (1 - r / 100) * e.C;
    }
    return e;
}

namespace {

constexpr uint8_t ciDataText = 9;  // cldatastr
constexpr uint8_t ciSisuTanki = 16;
constexpr uint8_t ciSisuChuki = 17;
constexpr uint8_t ciSisuChoki1 = 18;
constexpr uint8_t ciBollinger = 19;
constexpr uint8_t ciEnvelope = 20;
constexpr uint8_t ciSisuChoki2 = 40;
constexpr uint8_t ciSisuChoki3 = 41;
constexpr uint8_t ciSisuChoki4 = 42;
constexpr int32_t ThreePeriodRowShift = -19;

bool ThreePeriodMode() { return Settings.DispMode >= 5 && Settings.DispMode <= 7; }

std::string Fixed(int32_t w, int32_t d, double v) { return FloatToFixedText(w, d, v); }

std::string Spaces(size_t n) { return std::string(n, ' '); }

// The label starts at labelX, while the value ends at valueX + valueWidth, so values line up on
// the right and a long one grows towards its label. The row number advances only after both texts
// are out; a fault leaves it unchanged.
void DrawRow(TCanvas* canvas, int32_t valueWidth, int32_t rowHeight, float labelX, float valueX, int32_t& row,
             const std::string& label, const std::string& value, TColor colour) {
    if (canvas == nullptr) return;
    try {
        TCanvas& c = *canvas;
        const TRect& area = MainState.DataAreaRect;
        const int32_t y = SafeRound(area.Top + static_cast<float>(row) * rowHeight);
        c.Font.Color = colour;
        c.TextOut(SafeRound(area.Left + labelX), y, label);
        c.TextOut(SafeRound(area.Left + valueX) + valueWidth - c.TextWidth(value), y, value);
        ++row;
    } catch (const EQuelbaFault&) {
    }
}

// The rows of the table as they are collected: each at its row number.
struct TRows {
    std::vector<TTableRow> List;
    // Number of the next row, kept apart from the size of List: PriceTableRows sets it back, after
    // which two entries carry the same number and the later one is drawn over the earlier.
    int32_t Row;
    void Add(const std::string& label, const std::string& value, TColor colour = GetSettingColor(ciDataText)) {
        List.push_back({Row++, label, value, colour, false});
    }
    // The flag sends the row to DrawDataRowColoured, which puts one blank after the label where
    // DrawDataRow puts two.
    void AddColoured(const std::string& label, const std::string& value, TColor colour) {
        List.push_back({Row++, label, value, colour, true});
    }
};

int32_t PaneCount() {
    const int32_t n = Settings.AshiKind == 0 ? Settings.MaxSisu : Settings.ShuashiMaxSisu;
    return std::clamp(n, 0, 6);
}

std::string PackName() {
    const int32_t k = Settings.PackNo;
    if (PackTable == nullptr || k < 1 || k > 100) return std::string();
    std::string name = PackTable->ListEntries[k].Str();
    return name.substr(0, 7);
}

// The bar of the pane under the mouse, and the one before it; null when there is none.
struct TTableBar {
    const TKabukaRec* Bar = nullptr;
    const TKabukaRec* Previous = nullptr;
};

// A template because the blocks of the panes differ in type; last is the caller's bound for the
// block. Bar 1 has no predecessor, so Previous stays null and the change is shown as 0.
template <typename Block>
TTableBar BarOf(const Block* block, int32_t last, int32_t bar) {
    TTableBar t;
    if (block == nullptr || bar < 1 || bar > last) return t;
    t.Bar = &block->Rec[bar];
    if (bar - 1 >= 1) t.Previous = &block->Rec[bar - 1];
    return t;
}

// Picks the block that the pane under the mouse shows. In mode 7 pane 2 reads KabukaData, where
// mode 6 reads ChukiKabukaData. An empty result is not an error: BarRows then writes a row of
// zeros for each price.
TTableBar TableBar(int32_t bar) {
    const int32_t loaded = std::min(KabukaCount, MaxBarCount);
    const int32_t pane = MainState.ThreeChartMouseNo;
    switch (Settings.DispMode) {
    case 5:
        if (pane == 2) return BarOf(ChukiKabukaData, 1600, bar);
        if (pane == 3) return BarOf(KabukaData, loaded, bar);
        return {};
    case 6:
    case 7:
        if (pane == 1) {
            try {
                return BarOf(TankiKabukaData, 400, bar);
            } catch (const EQuelbaFault&) {
                return {};
            }
        }
        if (pane == 2) return Settings.DispMode == 6 ? BarOf(ChukiKabukaData, 1600, bar) : BarOf(KabukaData, loaded, bar);
        if (pane == 3) return BarOf(KabukaData, loaded, bar);
        return {};
    default:
        if (MainState.mnKasoTrade) return {};
        return BarOf(KabukaData, loaded, bar);
    }
}

// The bar is not checked here; callers rely on PriceTableRows having limited it to 1..MaxBarCount.
// A missing table reads as 0.
float SlotAt(int32_t slot, int32_t bar) {
    return SisuSeriesTable != nullptr ? SisuSeriesTable->Slot[slot].Value[bar] : 0.0f;
}
float SeriesAt(const TSisuSeries* s, int32_t bar) { return s != nullptr ? s->Value[bar] : 0.0f; }

void BarRows(TRows& rows, int32_t bar, const TTableBar& t) {
    const TKabukaRec empty{};
    const TKabukaRec& r = t.Bar != nullptr ? *t.Bar : empty;
    const double prevClose = t.Previous != nullptr ? t.Previous->Close : 0.0;
    // The change needs two positive closes, otherwise it is 0. That also protects the percentage
    // below, where r.Close - d is the previous close: 1000 to 1025 gives 25 / 1000 * 100 = 2.5.
    const double d = r.Close > 0 && prevClose > 0 ? r.Close - prevClose : 0.0;
    const int32_t p = PriceTableDecimals(Settings.DataKind, r.Open, r.Close, ScaleStep);
    std::string weekday;
    if (t.Bar != nullptr) BarWeekdayText(bar, weekday);
    rows.Add("日付  ", r.Date.Str().substr(0, 10));
    rows.Add("曜日   ", "  " + weekday);
    // Above ten million the labels give up one blank to leave room for the longer price.
    const bool tall = r.Close > 10000000;
    rows.Add(tall ? "始値        " : "始値         ", Fixed(8, p, r.Open));
    rows.Add(tall ? "高値        " : "高値         ", Fixed(8, p, r.High));
    rows.Add(tall ? "安値        " : "安値         ", Fixed(8, p, r.Low));
    rows.Add(tall ? "終値        " : "終値         ", Fixed(8, p, r.Close));
    rows.Add("H-L          ", Fixed(8, p, static_cast<double>(r.High) - r.Low));
    rows.Add("前比          ", Fixed(8, p, d));
    rows.Add("前比(%)       ", d != 0 ? Fixed(8, 1, d / (r.Close - d) * 100) : Fixed(8, p, 0));
    // The unit depends on the largest volume of the shown bars and not on this bar: with a maximum
    // above 10000 a volume of 25000 is written as 25, otherwise volumes are written in full. Zero
    // leaves the field blank, and tiny volumes keep two decimals so that they do not read as 0.
    const double v = r.Dekidaka;
    std::string volume;
    if (v == 0)
        volume = Spaces(8);
    else if (v > 0 && v <= 0.1)
        volume = Fixed(8, 2, v);
    else if (DataMaxVolume > 10000)
        volume = Fixed(8, 0, v / 1000);
    else
        volume = Fixed(8, 0, v);
    rows.Add("出来           ", volume);
}

void IndicatorRows(TRows& rows, int32_t bar) {
    const int32_t macro = ShownUserChartNo();
    if (macro > 0)
        rows.Add(std::string("ﾏｸﾛ") + static_cast<char>('A' + macro - 1) + "    ",
                 Fixed(8, 0, UserChartValue(macro, bar)),
                 static_cast<TColor>(MainState.MacroRunState.SisuColor[macro]));
    // This mode shows the single indicator of pane 0 and returns, so the pane loop below does not
    // run.
    if (Settings.SinoharaFlag && Settings.DispMode == 8) {
        std::string value;
        FormatDataBoxValue(3, 0, bar, value, 6);
        rows.Add(PadRight(TrimmedSisuShortName(0), 7), value);
        return;
    }
    for (int32_t k = 1; k <= PaneCount(); ++k) {
        const int32_t kind = Settings.SisuKinds[k];
        // A skipped kind uses no row number, so the following indicators move up.
        if (kind == 22) continue;
        std::string value;
        FormatDataBoxValue(1, kind, bar, value, 6);
        rows.Add(PadRight(TrimmedSisuShortName(kind), 9) + Spaces(7), value);
    }
}

void BandRows(TRows& rows, int32_t bar) {
    // Modes 5 and 6 leave out the overlays that depend on this flag, while mode 7 keeps them. The
    // HL band is shown either way.
    const bool wide = Settings.DispMode != 5 && Settings.DispMode != 6;
    const TMainState& m = MainState;
    if (Settings.HLBandFlag) {
        const double h = HLBandHigh.Value[bar], l = HLBandLow.Value[bar];
        rows.Add("HL(H)        ", Fixed(6, 0, h));
        rows.Add("〃(C)        ", Fixed(6, 0, (h + l) / 2));
        rows.Add("〃(L)        ", Fixed(6, 0, l));
    }
    // The spans are drawn ahead of their bar, so the value at this bar is stored lead - 1 places
    // earlier: bar 100 with a lead of 26 reads index 75. Both ends of the index are tested because
    // early bars would fall before the series.
    const int32_t lead = SisuPeriodTable.IchimokuPeriods[1];
    if (m.mnItimekinko && wide && bar - lead + 1 > 0 && bar - lead + 1 <= SisuSeriesLast) {
        rows.Add("一目U       ", Fixed(6, 0, SeriesAt(IchimokuSpanASeries, bar - lead + 1)));
        rows.Add("一目D       ", Fixed(6, 0, SeriesAt(IchimokuSpanBSeries, bar - lead + 1)));
    }
    if (m.mnBollinger && wide && KabukaData != nullptr) {
        const float* k = SisuPeriodTable.BollingerWidths;
        const TBollingerBands b = CalcBollingerBands(*KabukaData, bar, SisuPeriodTable.BollingerPeriod, k[0], k[1], k[2]);
        const TColor c = GetSettingColor(ciBollinger);
        // A width of 0 removes both the upper and the lower row of that band, while the centre row
        // stays. The rows run from the highest band to the lowest, as on the chart.
        if (k[2] != 0) rows.Add("ﾎﾞﾘﾝU3    ", Fixed(6, 0, b.Up3), c);
        if (k[1] != 0) rows.Add("ﾎﾞﾘﾝU2    ", Fixed(6, 0, b.Up2), c);
        if (k[0] != 0) rows.Add("ﾎﾞﾘﾝU1    ", Fixed(6, 0, b.Up1), c);
        rows.Add("ﾎﾞﾘﾝC     ", Fixed(6, 0, b.Mid), clRed);
        if (k[0] != 0) rows.Add("ﾎﾞﾘﾝL1     ", Fixed(6, 0, b.Dn1), c);
        if (k[1] != 0) rows.Add("ﾎﾞﾘﾝL2     ", Fixed(6, 0, b.Dn2), c);
        if (k[2] != 0) rows.Add("ﾎﾞﾘﾝL3     ", Fixed(6, 0, b.Dn3), c);
    }
    if (m.mnEnvelope && wide) {
        const TEnvelopeValues e = CalcEnvelope(bar);
        const float* r = SisuPeriodTable.EnvelopeRates;
        const TColor c = GetSettingColor(ciEnvelope);
        const char* const up[3] = {"ｴﾝﾍﾞU1   ", "ｴﾝﾍﾞU2   ", "ｴﾝﾍﾞU3   "};
        const char* const down[3] = {"ｴﾝﾍﾞL1   ", "ｴﾝﾍﾞL2   ", "ｴﾝﾍﾞL3   "};
        for (int32_t k = 2; k >= 0; --k)
            if (r[k] > 0) rows.Add(up[k], Fixed(6, 0, e.U[k]), c);
        rows.Add("ｴﾝﾍﾞC    ", Fixed(6, 0, e.C), c);
        for (int32_t k = 0; k < 3; ++k)
            if (r[k] > 0) rows.Add(down[k], Fixed(6, 0, e.L[k]), c);
    }
    if (Settings.DataKind != 7 && Settings.RiskSisuFlag && Settings.ChartKind != 2 && Settings.DispMode != 4) {
        const char* const labels[3] = {"Risk1  ", "Risk2  ", "Risk3  "};
        // The number is joined to the label and the value left empty, so the text runs on from the
        // left edge instead of being aligned on the right.
        for (int32_t k = 0; k < 3; ++k) rows.Add(labels[k] + Fixed(6, 1, SlotAt(RiskSeries1Slot + k, bar)), "");
    }
}

// The first two price averages (the crossing averages or the impulse system's EMAs): one
// row for each period above 0.
template <typename Label>
void TwoAverageRows(TRows& rows, int32_t bar, std::array<int32_t, 2> periods, Label label) {
    // The same two series hold either the crossing averages or the EMAs; the caller's setting
    // decides which periods and labels belong to them.
    const TSisuSeries* series[2] = {KabukaIdoSeries1, KabukaIdoSeries2};
    const TColor colours[2] = {GetSettingColor(ciSisuTanki), GetSettingColor(ciSisuChuki)};
    for (int32_t k = 0; k < 2; ++k)
        if (periods[k] > 0) rows.Add(label(periods[k]) + Spaces(6), Fixed(7, 0, SeriesAt(series[k], bar)), colours[k]);
}

// At most one branch writes rows, and their order is the precedence. The first three all read
// SumSisuSeries, so its meaning depends on the switch that is on. In modes 5 and 6 the averages
// add nothing.
void AverageRows(TRows& rows, int32_t bar) {
    const bool wide = Settings.DispMode != 5 && Settings.DispMode != 6;
    const TMainState& m = MainState;
    const double sum = SeriesAt(SumSisuSeries, bar);
    const TColor tanki = GetSettingColor(ciSisuTanki);
    if (m.mnSumSisu) {
        rows.Add("総合指     ", Fixed(6, 0, sum));
    } else if (Settings.DispTrendSmaFlag) {
        rows.Add("RAVI       ", Fixed(3, 0, sum), tanki);
    } else if (Settings.DispTripleMomentumFlag) {
        rows.Add("TM         ", Fixed(3, 0, sum), tanki);
    } else if (Settings.DispCrossIdoHeikinFlag && wide) {
        TwoAverageRows(rows, bar, {Settings.CrossIdoHeikin[1], Settings.CrossIdoHeikin[2]},
                       [](int32_t n) { return "移" + Fixed(3, 0, n); });
    } else if (Settings.InpulseSystemFlag && wide) {
        TwoAverageRows(rows, bar, {SisuPeriodTable.InpulseEnvelopeW, SisuPeriodTable.InpulseEnvelopeAddW},
                       [](int32_t n) { return "EMA" + NumToText(static_cast<float>(n)); });
    } else if (m.mnKabukaido && wide) {
        const TSisuPeriodTable& t = SisuPeriodTable;
        const int32_t periods[6] = {t.KabukaIdoPeriod1, t.KabukaIdoPeriod2, t.KabukaIdoPeriod3,
                                    t.KabukaIdoPeriod4, t.KabukaIdoPeriod5, t.KabukaIdoPeriod6};
        const TSisuSeries* series[6] = {KabukaIdoSeries1, KabukaIdoSeries2, KabukaIdoSeries3,
                                        KabukaIdoSeries4, KabukaIdoSeries5, KabukaIdoSeries6};
        const uint8_t colours[6] = {ciSisuTanki, ciSisuChuki, ciSisuChoki1, ciSisuChoki2, ciSisuChoki3, ciSisuChoki4};
        for (int32_t k = 0; k < 6; ++k)
            if (periods[k] > 0)
                rows.AddColoured("移" + Fixed(3, 0, periods[k]) + Spaces(4), Fixed(7, 0, SeriesAt(series[k], bar)),
                                 GetSettingColor(colours[k]));
    }
}

void MarketRows(TRows& rows, int32_t bar, const TTableBar& t) {
    const TMainState& m = MainState;
    if (Settings.DataKind == 3) {
        // One series serves three statistics, and the menu switches decide how it is read. For the
        // two balances 0 means no figure and leaves a blank, while the ratio is written even when
        // 0. The last is shown in thousands: 1234567 becomes 1235K.
        const double v = SijoStatSeries[bar];
        if (m.mnTorakuRatio1)
            rows.Add("騰落ﾚｼｵ " + Fixed(6, 0, v), "");
        else if (m.mn3SijoZan)
            rows.Add(v != 0 ? "3市場残 " + Fixed(6, 0, v) : "3市場残        ", "");
        else if (m.mnDispSaiteiZan)
            rows.Add(v != 0 ? "裁買残 " + Fixed(6, 0, RoundHalfEven(v / 1000)) + "K" : "裁買残        ", "");
    }
    if (Settings.DataKind == 7 || !m.mnSinyoZan || !m.SinyoDataOpen || t.Bar == nullptr) return;
    // A bar outside the index, or an entry outside 1..100, means no margin data and adds no rows.
    // The entry and the bar's date then go together into the search for the record.
    const int32_t entry = bar >= 0 && bar <= SinyoEntryIndexLast ? SinyoEntryIndex[bar] : 0;
    if (entry < 1 || entry > 100) return;
    int32_t pos = entry;
    float buy = 0, sell = 0;
    if (!FindSinyo2ByDate(t.Bar->Date.View(), pos, buy, sell)) return;
    for (const TMarginRow& row : MarginRows(buy, sell)) rows.Add(row.Label, row.Value);
}

}  // namespace

// The unit is chosen from Buy alone and applied to both sides, so that the two rows can be
// compared: 2500000 and 500000 give 2500k and 500k. The ratio uses the undivided figures, here
// 5.0, and its row is dropped when Sell is 0 to avoid the division.
std::vector<TMarginRow> MarginRows(double Buy, double Sell) {
    double divisor = 1;
    const char* suffix = "";
    if (Buy >= 100000000) {
        divisor = 1000000;
        suffix = "kk";
    } else if (Buy >= 1000000) {
        divisor = 1000;
        suffix = "k";
    }
    std::vector<TMarginRow> rows = {{"信買      ", Fixed(8, 0, Buy / divisor) + suffix},
                                    {"〃売      ", Fixed(8, 0, Sell / divisor) + suffix}};
    if (Sell != 0) rows.push_back({"〃倍     ", Fixed(6, 1, Buy / Sell)});
    return rows;
}

// Sets the canvas font and leaves it set, because the rows must be drawn in the size they were
// measured in. The columns grow with ScaleX: at 2 the label starts at 10 and the value at 120, or
// at 144 in mode 3.
TDataRowGeometry DataRowGeometry(TCanvas& Canvas) {
    Canvas.Font.Size = Settings.FontSize;
    TDataRowGeometry g;
    g.RowHeight = Canvas.TextHeight("ABC") + 4;
    g.ValueWidth = Canvas.TextWidth("123456");
    const float scale = MainState.ScaleX;
    g.LabelX = static_cast<float>(SafeRound(5 * scale));
    g.ValueX = static_cast<float>(SafeRound((Settings.DispMode == 3 ? 72 : 60) * scale));
    return g;
}

void DrawDataRow(TCanvas* Canvas, int32_t ValueWidth, int32_t RowHeight, float LabelX, float ValueX,
                 int32_t& Row, const std::string& Label, const std::string& Value, TColor Colour) {
    DrawRow(Canvas, ValueWidth, RowHeight, LabelX, ValueX, Row, Label + "  ", Value, Colour);
}

void DrawDataRowColoured(TCanvas* Canvas, int32_t ValueWidth, int32_t RowHeight, float LabelX,
                         float ValueX, int32_t& Row, const std::string& Label, const std::string& Value,
                         TColor Colour) {
    DrawRow(Canvas, ValueWidth, RowHeight, LabelX, ValueX, Row, Label + " ", Value, Colour);
}

std::vector<TTableRow> DataInfoRows() {
    TRows rows{{}, 1};
    std::string kind;
    switch (Settings.DataKind) {
    case 0: kind = "  [ UText]"; break;
    case 2: kind = "  [ UPac ]"; break;
    case 3:
    case 5:
        // Without a pack number the list is still empty here, and DrawDataInfoPanel then draws
        // nothing and leaves its Row untouched.
        if (Settings.PackNo == 0) return rows.List;
        kind = " [" + PackName() + "]";
        break;
    case 4: kind = "  [ 株式 ]"; break;
    case 6: kind = "  [ 商品 ]"; break;
    case 7: kind = "  [ ﾃｷｽﾄ ]"; break;
    default: break;
    }
    rows.Add(kind + "    ", "");
    if (!MainState.mnKasoTrade) {
        const int32_t list = Settings.SelectMeigara;
        const char* text = nullptr;
        if (list == 0) text = "  [全銘柄]";
        else if ((list >= 1 && list <= 6) || (list >= 101 && list <= 110)) text = "  [注目銘柄]";
        else if (list >= 7 && list <= 9) text = "   [ﾌﾞｯｸﾏｰｸ]";
        else if (list >= 10 && list <= 11) text = "    [商品]";
        else if (list >= 12 && list <= 16) text = "  [ﾃｷｽﾄﾌｧｲﾙ]";
        if (text != nullptr) rows.Add(text, "");
    }
    const bool text = Settings.DataKind == 0 || Settings.DataKind == 4 || Settings.DataKind == 6 ||
                      Settings.DataKind == 7;
    const int32_t pages = std::max(text ? TextPageCount : 1, 1);
    const int32_t page = std::max(text ? TextPageNo : 1, 1);
    // Pages before the last count as 12000 bars each: three pages and a KabukaCount of 500 give
    // 24500. Kinds that are not read in text pages count as one page.
    rows.Add("総ﾃﾞｰﾀ ", Fixed(5, 0, (static_cast<double>(pages) - 1) * 12000 + KabukaCount));
    rows.Add("現ﾍﾟｰｼﾞ", "  " + std::to_string(page) + "/" + std::to_string(pages));
    rows.Add("ﾃﾞｰﾀ始 ", Fixed(5, 0, Settings.RangeStartDno));
    rows.Add("ﾃﾞｰﾀ終 ", Fixed(5, 0, Settings.RangeEndDno));
    // With the list row above present, the date falls on row 7, where PriceTableRows starts. The
    // labels from here to the volume must keep the order of BarRows, or values would land beside
    // the wrong label.
    rows.Add("日付  ", Spaces(7));
    rows.Add("曜日  ", Spaces(7));
    for (const char* label : {"始値    ", "高値    ", "安値    ", "終値    ", "H-L     ", "前比    ",
                              "前比(%) ", "出来    "})
        rows.Add(label, Spaces(9));
    for (int32_t k = 0; k < 10; ++k) rows.Add(Spaces(8), Spaces(10));
    return rows.List;
}

void DrawDataInfoPanel(TCanvas* Canvas, int32_t& Row) {
    if (Canvas == nullptr) return;
    try {
        const std::vector<TTableRow> rows = DataInfoRows();
        if (rows.empty()) return;
        TDataRowGeometry g = DataRowGeometry(*Canvas);
        for (const TTableRow& r : rows) {
            // Printing writes the counts at size 9 (from the data count on).
            if (Settings.DispMode == 3 && r.Label == "総ﾃﾞｰﾀ ") {
                // The label tested above must match the one written in DataInfoRows exactly,
                // trailing blank included, or the size never changes. From here on rows are placed
                // with the new height, while the column positions stay as measured before.
                Canvas->Font.Size = 9;
                g.RowHeight = Canvas->TextHeight("ABC") + 4;
                g.ValueWidth = Canvas->TextWidth("123456");
            }
            Row = r.Row;
            DrawDataRow(Canvas, g.ValueWidth, g.RowHeight, g.LabelX, g.ValueX, Row, r.Label, r.Value, r.Colour);
        }
        // The caller gets a fixed row and not the one after the last text: 8, or 8 - 19 = -11 in
        // modes 5 to 7.
        Row = ThreePeriodMode() ? 8 + ThreePeriodRowShift : 8;
    } catch (const EQuelbaFault&) {
    }
}

// The opening price decides first: a fraction gives four decimals below 10 and two from 10 on. A
// fraction in the close alone counts only if the scale step has one too, so a close of 1000.5 with
// a whole open and a step of 10 gets none. Infinite values and NaN count as whole.
int32_t PriceTableDecimals(int32_t DataKind, double Open, double Close, double ScaleStep) {
    if (DataKind >= 3 && DataKind <= 5) return 0;
    const auto fraction = [](double v) { return std::isfinite(v) && v != std::floor(v); };
    if (fraction(Open)) return Open < 10 ? 4 : 2;
    if (fraction(Close)) return fraction(ScaleStep) ? 2 : 0;
    return 0;
}

std::vector<TTableRow> PriceTableRows(int32_t Bar) {
    TRows rows{{}, 7};
    if (Bar < 1 || Bar > MaxBarCount) return rows.List;
    try {
        const TTableBar t = TableBar(Bar);
        BarRows(rows, Bar, t);
        const int32_t pane = MainState.ThreeChartMouseNo;
        // The other panes of these modes have no indicator values, so each pane's name gets a
        // placeholder row and the table ends there.
        if ((Settings.DispMode == 5 || Settings.DispMode == 6) && pane != 3) {
            for (int32_t k = 1; k <= PaneCount(); ++k)
                rows.Add(PadRight(TrimmedSisuShortName(Settings.SisuKinds[k]), 5), "  なし     ");
            return rows.List;
        }
        if (Settings.SisuPaneMode == 0 || Settings.SisuPaneMode == 2) IndicatorRows(rows, Bar);
        if (SayaInSisuShown()) rows.Add("ｻﾔ      " + Fixed(7, 1, SlotAt(RiskSeries1Slot, Bar)), "");
        const int32_t kind = Settings.DataKind;
        if (kind != 0 && kind != 3 && kind != 4 && kind != 5 && kind != 7) return rows.List;
        BandRows(rows, Bar);
        // Ten blank rows are listed first and the row number is then set back, so averages and
        // market rows reuse the same numbers: blanks on 25 to 34 are followed by averages from 25.
        // The list is drawn in order, which puts the texts over the blanks and not under them.
        for (int32_t k = 0; k < 10; ++k) rows.Add(Spaces(23), "");
        rows.Row -= 10;
        AverageRows(rows, Bar);
        MarketRows(rows, Bar, t);
    } catch (const EQuelbaFault&) {
        // the rows collected so far are drawn
    }
    return rows.List;
}

// When the table is drawn, Row starts at 7 and ends one past the last row written. If the display
// is off or the bar is out of range, Row is not touched.
void DrawPriceTable(TCanvas* Canvas, int32_t& Row, int32_t /*Issue*/, int32_t Bar) {
    if (Canvas == nullptr || !MainState.sbDispData || Bar < 1 || Bar > MaxBarCount) return;
    Row = 7;
    try {
        const TDataRowGeometry g = DataRowGeometry(*Canvas);
        for (const TTableRow& r : PriceTableRows(Bar)) {
            Row = r.Row;
            if (r.Coloured)
                DrawDataRowColoured(Canvas, g.ValueWidth, g.RowHeight, g.LabelX, g.ValueX, Row, r.Label, r.Value, r.Colour);
            else
                DrawDataRow(Canvas, g.ValueWidth, g.RowHeight, g.LabelX, g.ValueX, Row, r.Label, r.Value, r.Colour);
        }
    } catch (const EQuelbaFault&) {
    }
}

void UpdatePriceTableForCursor(TCanvas* Canvas, int32_t Issue, int32_t Bar) {
    if (MeigaraList == nullptr || Issue < 1 || Issue > MaxMeigaraCount ||
        MeigaraList->Rec[Issue].Name.View().empty() || KabukaCount <= 0)
        return;
    // Worked out in 64 bits so that the product below cannot overflow before the range check.
    int64_t bar = Bar;
    // A negative AshiDot means that one column stands for several bars, so the distance from the
    // range start is multiplied: start 100, AshiDot -3 and Bar 110 give 100 + 10 * 3 = 130.
    if (Settings.AshiDot < 0)
        bar = static_cast<int64_t>(Settings.RangeStartDno) +
              (bar - Settings.RangeStartDno) * -static_cast<int64_t>(Settings.AshiDot);
    if (!MainState.sbDispData || bar < 1 || bar > MaxBarCount) return;
    int32_t row = 0;
    DrawPriceTable(Canvas, row, Issue, static_cast<int32_t>(bar));
}
