/*
 * Builds the column of text lines for the bar under the cursor and writes it onto ChartBox.
 * DrawCursorReadout collects the lines through CursorReadoutLines, which converts the cursor's bar
 * with ReadoutBar and checks it with ReadoutBarShown. A bar that can be shown yields prices,
 * volume and optional values, then indicator values if SisuInChartFlag is set; otherwise blank
 * labels are returned. The number helpers share one formatter that prints zero as blanks.
 * TankiSignName stands apart from this path and only looks up sign names.
 */
#include "chart/cursor_readout.h"

#include "chart/chart_title.h"
#include "chart/date_services.h"
#include "chart/price_overlays.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "data/chart_globals.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/shohin_table.h"
#include "core/text_shape.h"
#include "indicators/data_box_columns.h"
#include "platform/faults.h"
#include "state/hl_band_series.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"
#include "state/user_chart_outputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Indexed by Kind - 10 for set 3, so the 22 entries match kinds 10 to 31 exactly. Their order is
// fixed by those numbers, and a longer table also needs a higher limit in TankiSignName.
const char* const MethodNames[22] = {
    "ﾀｰﾄﾙ・ｽｰﾌﾟ・ﾌﾟﾗｽ・ﾜﾝ", "拡大ﾌﾞﾚｲｸｱｵｳﾄ", "1234's", "拡大ﾋﾟﾎﾞｯﾄ", "180", "ﾉﾝADX1234's",
    "ｼﾞｬｯｸ･ｲﾝ・ｻﾞ・ﾎﾞｯｸｽ", "ﾌﾞｰﾏｰ", "ｽﾘﾝｸﾞ･ｼｮｯﾄ", "Vｽﾗｽﾄ", "ﾘﾊﾞｰｻﾙ･ﾆｭｰ･ﾊｲ･ﾒｻｯﾄﾞ",
    "ELB(拡大ﾚﾍﾞﾙ･ﾌﾞｰﾏｰ)", "拡大ﾀｰﾄﾙ･ｽｰﾌﾟ", "ﾌｯﾌﾟｽ", "ｷﾞﾘｶﾞﾝ･ｱｲﾗﾝﾄﾞ", "ﾘｻﾞｰｽﾞ", "ﾌﾞｰﾒﾗﾝ",
    "値幅拡大ﾀﾞﾌﾞﾙ･ｽﾃｯｸ", "ADXｷﾞｬｯﾊﾟｰ", "ｽﾏｯｼｭ・ﾃﾞｲ", "ﾎｯﾄIPOﾌﾟﾙﾊﾞｯｸ", "聖杯"};

// Infinity and NaN do not count as whole.
bool Whole(double v) { return std::isfinite(v) && v == std::floor(v); }

// Numbers other than 1 to 4 give the fifth name. The caller passes 1 to 5.
const ShortString<30>& UserChartName(const TSettingsRec& s, int32_t n) {
    switch (n) {
        case 1: return s.UserChart1Name;
        case 2: return s.UserChart2Name;
        case 3: return s.UserChart3Name;
        case 4: return s.UserChart4Name;
        default: return s.UserChart5Name;
    }
}

}  // namespace

void FormatReadoutNumber(int32_t Width, int32_t Decimals, ShortString<10>& Out, double Value) {
    Width = std::max(0, std::min(Width, 255));
    Decimals = std::max(0, std::min(Decimals, 20));
    std::string text;
    // An exact zero becomes Width blanks, so a missing value leaves an empty field. A small
    // nonzero value is still printed, as "0" when Decimals is 0.
    if (Value == 0) {
        text.assign(static_cast<size_t>(Width), ' ');
    } else if (!std::isfinite(Value)) {
        text = std::isnan(Value) ? "Nan" : (Value > 0 ? "+Inf" : "-Inf");
        if (static_cast<int32_t>(text.size()) < Width) text.insert(0, Width - text.size(), ' ');
    } else {
        // Large enough for the biggest double: 309 digits, a sign, a point and the 20 decimals
        // allowed above. Width is only a minimum, so 1234.5 with width 6 and two decimals takes
        // seven characters.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%*.*f", static_cast<int>(Width), static_cast<int>(Decimals),
                      Value);
        text = buf;
    }
    Out = text;  // cut to the capacity of 10
}

std::string ReadoutNumber(int32_t Width, int32_t Decimals, double Value) {
    ShortString<10> out{};
    FormatReadoutNumber(Width, Decimals, out, Value);
    return out.Str();
}

// Taken from the open alone, so that the prices of one bar share a width.
int32_t ReadoutWidth(double Open) { return Open > 100000 ? 6 : 5; }

// One fractional price, or a fractional scale step, gives decimals to the whole bar. With an open
// of 9.85 each price gets four decimals, from 10 upward two.
int32_t ReadoutDecimals(int32_t DataKind, double Open, double High, double Low, double Close,
                        double ScaleStep) {
    if (DataKind >= 3 && DataKind <= 5) return 0;
    if (Whole(Open) && Whole(High) && Whole(Low) && Whole(Close) && Whole(ScaleStep)) return 0;
    return Open < 10 ? 4 : 2;
}

std::string ReadoutChangeLine(int32_t Width, int32_t Decimals, bool HasPrevious, double PrevClose,
                              double Open, double Close, float GapRate) {
    if (!HasPrevious || !(Close > 0) || !(PrevClose > 0)) return "前比 =       ";
    // The arrow compares the open with the previous close, while the number printed is close minus
    // previous close. With a previous close of 1000 and GapRate 0.01, an open of 1015 gives the up
    // arrow, 985 the down arrow and 1005 a blank.
    const double gap = PrevClose * GapRate;
    const char* arrow = " ";
    if (PrevClose + gap < Open)
        arrow = "↑";
    else if (PrevClose - gap > Open)
        arrow = "↓";
    return "前比 = " + ReadoutNumber(Width, Decimals, Close - PrevClose) + arrow + " ";
}

std::string ReadoutVolumeLine(int32_t Width, double Volume) {
    if (Volume <= 0.1) return "出来 = " + ReadoutNumber(Width, 2, Volume) + "  ";
    // Above 1000 the volume is given in thousands, so 25400 prints as 25k. Exactly 1000 is still
    // written in full.
    if (Volume > 1000) return "出来 =" + ReadoutNumber(Width + 1, 0, Volume / 1000) + "k ";
    return "出来 =" + ReadoutNumber(Width + 1, 0, Volume) + "   ";
}

// Kinds 0 to 3 have the same names in each set, 5 to 9 are the user charts and 10 to 31 depend on
// the set. Kind 4 and values out of range leave Name empty.
void TankiSignName(int32_t Set, int32_t Kind, std::string& Name) {
    Name.clear();
    if (Set < 1 || Set > 3 || Kind < 0 || Kind > 31 || Kind == 4) return;
    if (Kind <= 3) {
        Name = Settings.SignNames[Kind].Str();
    } else if (Kind <= 9) {
        const int32_t n = Kind - 4;
        // Kinds 5 to 9 become 1 to 5. Only set 1 uses the names from the settings; the others get
        // a numbered text.
        Name = Set == 1 ? UserChartName(Settings, n).Str() : "ﾕｰｻﾞｰ設定" + std::to_string(n);
    } else if (Set == 1) {
        // Kind 10 reads entry 4, continuing directly after the four shared names, as kinds 4 to 9
        // have no entry here.
        Name = Settings.SignNames[Kind - 6].Str();
    } else if (Set == 2) {
        Name = "短期" + std::to_string(Kind - 9);
    } else {
        Name = MethodNames[Kind - 10];
    }
}

namespace {

constexpr uint8_t ciReadoutText = 10;  // clchartstr
constexpr int32_t SinoharaKind = 0;
// Panes of this kind are left out of both the blank labels and the indicator lines.
constexpr int32_t SkippedPaneKind = 22;

// The clamp keeps the loops over SisuKinds within 1 to 6, whatever the settings hold.
int32_t PaneCount() {
    const int32_t n = Settings.AshiKind == 0 ? Settings.MaxSisu : Settings.ShuashiMaxSisu;
    return std::clamp(n, 0, 6);
}

// A series that does not exist reads as 0, which ReadoutNumber turns into blanks. The bar itself
// is not checked here.
float SeriesAt(const TSisuSeries* s, int32_t bar) { return s != nullptr ? s->Value[bar] : 0.0f; }

void EmptyLabels(std::vector<std::string>& out) {
    for (const char* label : {"日付 =        ", " No. =        ", "始値 =        ", "高値 =        ",
                              "安値 =        ", "終値 =        ", "前比 =        ", "H-L  =        ",
                              "出来 =        "})
        out.push_back(label);
    for (int32_t k = 1; k <= PaneCount(); ++k) {
        const int32_t kind = Settings.SisuKinds[k];
        if (kind == SkippedPaneKind) continue;
        const std::string name = TrimmedSisuShortName(kind);
        // The size is in bytes. Names of up to four are padded so that their equals signs line up;
        // a longer one is followed by the sign at once.
        out.push_back(name.size() <= 4 ? PadRight(name, 4) + " =" : name + "=");
    }
}

std::string DateLine(int32_t bar, const TKabukaRec& r) {
    const std::string_view d = r.Date.View();
    if (d.size() < 6) return "日付 =          ";
    std::string weekday;
    BarWeekdayText(bar, weekday);
    return "日付 =" + std::string(d.substr(0, 2)) + "/" + std::string(d.substr(2, 2)) + "/" +
           std::string(d.substr(4, 2)) + weekday;
}

// Gives the factor that turns an N value into money. Zero means that there is none for this issue,
// and the caller then leaves the 1N line out.
double NValueMoney(int32_t issue) {
    double unit = 1;
    if (Settings.DataKind == 6) {
        unit = MeigaraList != nullptr ? GetShohinUnit(MeigaraList->Rec[issue].Code) : 0;
    } else if (Settings.DataKind == 7) {
        unit = MeigaraList != nullptr &&
                       MeigaraList->Rec[issue].Name.View().find("日経先物") != std::string_view::npos
                   ? 1000
                   : 0;
    }
    return unit;
}

// Needs KabukaData to be present and a bar that passed ReadoutBarShown, as the records are read
// without further tests.
void ValueLines(int32_t Issue, int32_t bar, std::vector<std::string>& out) {
    const TKabukaRec& r = KabukaData->Rec[bar];
    const int32_t w = ReadoutWidth(r.Open);
    const int32_t q = ReadoutDecimals(Settings.DataKind, r.Open, r.High, r.Low, r.Close, ScaleStep);
    out.push_back(DateLine(bar, r));
    out.push_back(" No. =" + ReadoutNumber(w, 0, bar));
    out.push_back("始値 = " + ReadoutNumber(w, q, r.Open) + " ");
    out.push_back("高値 = " + ReadoutNumber(w, q, r.High) + " ");
    out.push_back("安値 = " + ReadoutNumber(w, q, r.Low) + " ");
    out.push_back("終値 = " + ReadoutNumber(w, q, r.Close) + " ");
    // Bar 1 has no predecessor, so its change line stays blank.
    const bool hasPrevious = bar - 1 >= 1;
    const double prevClose = hasPrevious ? KabukaData->Rec[bar - 1].Close : 0.0;
    out.push_back(ReadoutChangeLine(w, q, hasPrevious, prevClose, r.Open, r.Close, Settings.GapRate));
    out.push_back("H-L  = " + ReadoutNumber(w, q, static_cast<double>(r.High) - r.Low) + " ");
    out.push_back(ReadoutVolumeLine(w, r.Dekidaka));
    if (Settings.HLBandDataFlag && Settings.HLBandFlag) {
        const double h = HLBandHigh.Value[bar], l = HLBandLow.Value[bar];
        out.push_back("HL(H)=" + ReadoutNumber(w + 1, 0, h));
        out.push_back("〃(C)=" + ReadoutNumber(w + 1, 0, (h + l) / 2));
        out.push_back("〃(L)=" + ReadoutNumber(w + 1, 0, l));
    }
    const double unit = Settings.NValueFlag ? NValueMoney(Issue) : 0;
    if (unit > 0) {
        const double n = NValueSeries[bar];
        double money;
        // The size of n, not of the product, sets how coarsely the money is rounded. With unit 1,
        // 1234 gives 1200 and 347 gives 350, while values up to 100 are rounded to units.
        if (n > 1000)
            money = RoundHalfEven(unit * n / 100) * 100;
        else if (n > 100)
            money = RoundHalfEven(unit * n / 10) * 10;
        else
            money = RoundHalfEven(unit * n);
        out.push_back("1N   =" + ReadoutNumber(w + 1, 0, money));
    }
    // The letter follows the user chart's number, so chart 3 is shown as C.
    const int32_t macro = Settings.SisuPaneMode == 0 || Settings.SisuPaneMode == 2 ? ShownUserChartNo() : 0;
    if (macro > 0)
        out.push_back(std::string("ﾏｸﾛ") + static_cast<char>('A' + macro - 1) + " = " +
                      ReadoutNumber(6, 0, UserChartValue(macro, bar)) + "  ");
}

void IndicatorLines(int32_t bar, int32_t w, std::vector<std::string>& out) {
    // With this flag one line with both values replaces the whole list of panes: 112.4 and 95.6
    // print as 112/96.
    if (Settings.SinoharaFlag) {
        char values[40];
        std::snprintf(values, sizeof values, "%.0f/%.0f", RoundHalfEven(double{SeriesAt(ShinoharaSeriesAR, bar)}),
                      RoundHalfEven(double{SeriesAt(ShinoharaSeriesBR, bar)}));
        out.push_back(PadRight(TrimmedSisuShortName(SinoharaKind), 5) + values);
    } else {
        for (int32_t k = 1; k <= PaneCount(); ++k) {
            const int32_t kind = Settings.SisuKinds[k];
            if (kind == SkippedPaneKind) continue;
            std::string value;
            FormatDataBoxValue(3, kind, bar, value, w + 1);
            out.push_back(PadRight(TrimmedSisuShortName(kind), 5) + "=" + value + " ");
        }
    }
    const bool tables = SisuSeriesTable != nullptr;
    if (Settings.RiskSisuFlag && Settings.ChartKind != 2 && Settings.DispMode != 4 && tables) {
        const char* const labels[3] = {"Risk1= ", "Risk2= ", "Risk3= "};
        for (int32_t k = 0; k < 3; ++k)
            out.push_back(labels[k] + ReadoutNumber(w, 1, SisuSeriesTable->Slot[RiskSeries1Slot + k].Value[bar]) + " ");
    }
    // One series serves three displays, and the first option that is on decides label and
    // decimals. At most one of these lines appears.
    const double sum = SeriesAt(SumSisuSeries, bar);
    if (MainState.mnSumSisu)
        out.push_back("総合 = " + ReadoutNumber(w, 0, sum) + " ");
    else if (Settings.DispTrendSmaFlag)
        out.push_back("RAVI =" + ReadoutNumber(w, 1, sum));
    else if (Settings.DispTripleMomentumFlag)
        out.push_back("TM   =" + ReadoutNumber(w, 1, sum));
    // Reads the same slot as the Risk1 line above.
    if (SayaInSisuShown() && tables)
        out.push_back("ｻﾔ   = " + ReadoutNumber(w, 1, SisuSeriesTable->Slot[RiskSeries1Slot].Value[bar]) + "     ");
}

}  // namespace

// Y is advanced by the height of digits in the current font, so the font must be set before the
// first line.
void DrawReadoutLine(int32_t X, int32_t& Y, const std::string& Text) {
    TCanvas& c = MainState.ChartBox.Canvas();
    c.TextOut(X, Y, Text + "  ");
    Y += c.TextHeight("123");
}

// If several user charts are checked, the lowest number wins.
int32_t ShownUserChartNo() {
    if (MainState.MacroRunState.SisuDispPos != 2) return 0;
    for (int32_t k = 1; k <= 5; ++k)
        if (MainState.mnUserChart[k]) return k;
    return 0;
}

// No counts from 1 but the array from 0. Anything out of range, or a missing array, gives 0.
float UserChartValue(int32_t No, int32_t bar) {
    if (LastUserChartSeries == nullptr || No < 1 || No > 5 || bar < 0 || bar > SisuSeriesLast) return 0;
    return LastUserChartSeries[No - 1].Value[bar];
}

bool SayaInSisuShown() { return Settings.DataKind == 6 && Settings.SayaFlag; }

int32_t ReadoutBar(int32_t Bar) {
    int64_t bar = Bar;
    // A negative AshiDot packs several bars into one step, so the distance from the first bar is
    // multiplied: AshiDot -3, start 100 and Bar 110 give 130. The 64-bit arithmetic keeps the
    // product from overflowing before it is capped.
    if (Settings.AshiDot < 0)
        bar = static_cast<int64_t>(Settings.RangeStartDno) +
              (bar - Settings.RangeStartDno) * -static_cast<int64_t>(Settings.AshiDot);
    // Bar 0 stands for no bar, and ReadoutBarShown rejects it.
    if (bar < 1) return 0;
    return static_cast<int32_t>(std::min<int64_t>(bar, MaxBarCount));
}

// Issue matters only for the 1N line; the prices come from whatever KabukaData holds.
std::vector<std::string> CursorReadoutLines(int32_t Issue, int32_t Bar) {
    std::vector<std::string> lines;
    const int32_t bar = ReadoutBar(Bar);
    if (KabukaData == nullptr || !ReadoutBarShown(bar)) {
        EmptyLabels(lines);
        return lines;
    }
    ValueLines(Issue, bar, lines);
    if (Settings.SisuInChartFlag) IndicatorLines(bar, ReadoutWidth(KabukaData->Rec[bar].Open), lines);
    return lines;
}

// Expects a bar already converted by ReadoutBar. It must lie in the shown range and also within
// the loaded records.
bool ReadoutBarShown(int32_t bar) {
    return bar >= 1 && bar >= Settings.RangeStartDno && bar <= Settings.RangeEndDno &&
           bar <= std::min(KabukaCount, MaxBarCount);
}

// X and Y are copies, so the caller's position does not move as lines are written.
void DrawCursorReadout(int32_t Issue, int32_t Bar, int32_t X, int32_t Y) {
    const TMainState& m = MainState;
    if (m.mnKasoTrade || !m.MacroRunState.OrgAllChart || KabukaData == nullptr) return;
    TCanvas& c = MainState.ChartBox.Canvas();
    const auto prepare = [&c] {
        c.Font.Size = Settings.FontSize;
        c.Font.Style = Settings.FontStyle;
        c.Font.Color = GetSettingColor(ciReadoutText);
        c.Brush.Style = bsClear;
    };
    std::vector<std::string> lines;
    try {
        const bool shown = ReadoutBarShown(ReadoutBar(Bar));
        // With DataInChartFlag off only the title is drawn. With it on, a valid bar gets title and
        // lines, while any other bar gets just the blank labels without a title.
        if (shown || !Settings.DataInChartFlag) {
            DrawChartTitle(&c, Issue);
            if (!Settings.DataInChartFlag || !shown) return;
        }
        // The whole column is built before the first line is written, so a fault while reading
        // values leaves no half-written column.
        lines = CursorReadoutLines(Issue, Bar);
    } catch (const EQuelbaFault&) {
        return;
    }
    // A fault keeps the lines already written.
    try {
        // Comes after DrawChartTitle, which is given the same canvas, so the lines do not depend
        // on the font or brush it leaves behind.
        prepare();
        for (const std::string& line : lines) DrawReadoutLine(X, Y, line);
    } catch (const EQuelbaFault&) {
    }
}
