/*
 * Draws the date marks of one bar per call: month numbers, year numbers and dotted vertical lines
 * through the chart and the pane below it. The caller keeps lastMonth and counter between calls
 * and passes bars in order, because a label appears where the month differs from the previous
 * call. IsAxisMonth and PlaceYearLabel decide what to show from the settings, and
 * DrawDateAxisSteps does the drawing. Series whose name starts with NKS in data kind 7 go to
 * DrawIntradayDateAxis instead, which compares the bar with the one before it in the price array.
 */
#include "chart/date_axis.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint8_t ciDateStrip = 0;   // brush of the date strip
constexpr uint8_t ciBkChart = 2;
constexpr uint8_t ciDateText = 36;
constexpr uint8_t ciDateLine = 37;
constexpr int32_t kLineEnd = 1000;   // dotted lines run down past any image

bool In(int32_t v, std::initializer_list<int32_t> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

int32_t Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Two digits at text[at] as a number; -1 when they are not digits.
int32_t TwoDigits(std::string_view text, std::size_t at) {
    // With the date "240315", position 2 gives 3 and position 4 gives 15. Text that ends too early
    // also gives -1.
    if (text.size() < at + 2) return -1;
    const int32_t a = Digit(text[at]), b = Digit(text[at + 1]);
    return a < 0 || b < 0 ? -1 : a * 10 + b;
}

int32_t ScaledX(float v) { return SafeRound(v * MainState.ScaleX); }

void DottedLine(TCanvas& c, int32_t x, int32_t top, uint8_t brush, int32_t bottom = kLineEnd) {
    // The pen style is set back to solid at the end, but the pen colour, the pen width and the
    // solid brush in its new colour stay changed for the caller.
    c.Pen.Color = GetSettingColor(ciDateLine);
    c.Pen.Width = 1;
    c.Pen.Style = psDot;
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetSettingColor(brush);
    c.MoveTo(x, top);
    c.LineTo(x, bottom);
    c.Pen.Style = psSolid;
}

bool GraphPaneShown(int32_t issueIndex) {
    const uint8_t kind = Settings.DataKind;
    // Three grounds for the pane: the simulation display for data kinds 3 and 4, the company graph
    // of the issue, or the spread graph for kind 6.
    return ((kind == 3 || kind == 4) && MainState.mnDispSimSonekizu) ||
           CanShowKigyoGraph(issueIndex) || (kind == 6 && Settings.SayaGraphFlag);
}

// The bar number of the last virtual trade in use; -1 when none is.
int32_t LastKasoTradeBar() {
    // Searched from the highest record down, so the first one in use ends the loop.
    for (int32_t k = KasoTradeRecordCount; k >= 1; --k)
        if (KasoTradeState.Trades[k].Code != 0) return KasoTradeState.Trades[k].EndDno;
    return -1;
}

void WriteMonthLabel(TCanvas& t, int32_t x, int32_t month) {
    const std::string text = NumToText(static_cast<float>(month));
    const uint8_t pane = Settings.SisuPaneMode;
    t.Font.Color = GetSettingColor(ciDateText);
    const int32_t belowChart = MainState.ChartRect.Bottom + SafeRound(2.0f * MainState.ScalePen);
    // Composite displays and pane mode 0 use a fixed height near the top of the canvas; the other
    // modes write just below the chart.
    const int32_t y = IsCompositeDisplay() ? 3 : pane == 0 ? 5 : belowChart;
    // Mode 1 starts the text at x and adds a blank; the other modes end it at x.
    if (pane == 1) t.TextOut(x - ScaledX(1.0f), y, text + " ");
    else t.TextOut(x - t.TextWidth(text), y, text);
}

// Step 6: the vertical date line of a labelled month; moves x left while the graph pane
// is shown.
void DrawMonthLine(int32_t issueIndex, TCanvas* lineCanvas, int32_t& x, int32_t month,
                   int32_t candlePx) {
    if (!(Settings.ChartTateLineFlag && MainState.MacroRunState.OrgAllChart &&
          Settings.DispMode == 8))
        return;
    // Narrow candles thin the lines out. This works on top of IsAxisMonth: with AshiKind 1 and
    // candlePx 2 the labelled months are 3, 6, 9 and 12, and the odd-month test leaves lines at 3
    // and 9.
    const bool wanted = candlePx >= 3 || (candlePx == 2 && month % 2 == 1) ||
                        (candlePx <= 1 && In(month, {1, 4, 7, 10}));
    if (!wanted) return;
    const bool kaso = MainState.mnKasoTrade;
    // In virtual trading the line starts at the volume pane and is left out within 10 pixels of
    // the right edge.
    if (lineCanvas != nullptr) {
        if (!kaso) DottedLine(*lineCanvas, x - 2, MainState.ChartRect.Top + 4, ciDateStrip);
        else if (x < MainState.ChartBox.Width() - 10)
            DottedLine(*lineCanvas, x - 2, VolumePaneTop, ciDateStrip);
    }
    // x is a reference, so this shift also reaches the year label that the caller places
    // afterwards.
    if (GraphPaneShown(issueIndex))
        x -= MainState.GraphBox.Width() + MainState.SisuMemoriBox.Width();
    if ((Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2) && !kaso)
        DottedLine(MainState.SisuBox.Canvas(), x - 2, MainState.SisuRect.Top, ciDateStrip);
}

void DrawDateAxisSteps(int32_t issueIndex, int32_t barNo, TCanvas* lineCanvas,
                       TCanvas* textCanvas, int32_t x, int32_t candlePx, int32_t& lastMonth,
                       std::string_view date, int32_t& counter) {
    // Leaves before lastMonth is updated, so the caller's month stays as it was.
    if (IsFullCanvasUserChartOn()) return;
    if (textCanvas != nullptr) {
        TCanvas& t = *textCanvas;
        t.Font.Name = "ＭＳ ゴシック";
        t.Font.Size = 9;
        t.Brush.Color = GetSettingColor(ciDateStrip);
        // A text colour that contrasts with the strip. The intraday labels are written in it;
        // month and year labels set their own colour.
        t.Font.Color = t.Brush.Color == clBlack ? clWhite : clBlack;
    }
    // The index is checked before the name is read. This branch leaves lastMonth and counter
    // unchanged.
    if (Settings.DataKind == 7 && MeigaraList != nullptr && issueIndex >= 1 &&
        issueIndex <= MaxMeigaraCount &&
        MeigaraList->Rec[issueIndex].Name.View().substr(0, 3) == "NKS") {
        DrawIntradayDateAxis(lineCanvas, textCanvas, issueIndex, barNo, x, candlePx);
        return;
    }
    const std::string_view yy = date.substr(0, std::min<std::size_t>(2, date.size()));
    const int32_t month = TwoDigits(date, 2);
    // An unreadable month is -1, which IsAxisMonth refuses, so it gets no label.
    const bool labelled = date.size() >= 5 && month != lastMonth && IsAxisMonth(month, candlePx);
    const bool kagi = Settings.ChartKind == 8;
    // Normally a label needs more than two candle widths of room on the left: with candlePx 5, x
    // must be above 10. Chart kind 8 goes by counter instead, which must have reached 11 since the
    // last label; it is reset below but not raised here, so the caller has to count.
    const bool passed = labelled && ((!kagi && 2 * candlePx < x) ||
                                     (kagi && Settings.SisuPaneMode == 2 && counter >= 11));
    if (passed) {
        if (kagi) counter = 0;
        // Virtual trading without its data display gets a line across the volume pane and no month
        // number.
        if (MainState.mnKasoTrade && !MainState.mnKasoDispData) {
            if (lineCanvas != nullptr && x < MainState.ChartBox.Width() - 30) {
                DottedLine(*lineCanvas, x, VolumePaneTop, ciDateStrip, VolumePaneBottom);
            }
        } else if (textCanvas != nullptr) {
            // With the data display on, virtual trading labels months up to the end bar of the
            // last trade in use; -1 means there is no trade and so no label.
            const int32_t last = MainState.mnKasoTrade ? LastKasoTradeBar() : 0;
            if (!MainState.mnKasoTrade || (last >= 0 && barNo <= last))
                WriteMonthLabel(*textCanvas, x, month);
        }
        DrawMonthLine(issueIndex, lineCanvas, x, month, candlePx);
    }
    const bool monthChanged = month != lastMonth;
    // Placed after DrawMonthLine, so x may already be shifted left for the graph pane.
    const TYearLabel year = PlaceYearLabel(x, candlePx, yy, month, monthChanged);
    if (year.Show && textCanvas != nullptr) {
        TCanvas& t = *textCanvas;
        // The year is written smaller and with a clear brush, so it does not paint over what lies
        // beneath. Size and solid style are put back afterwards; the brush style matters because
        // the set-up at the start of this function does not set it.
        t.Font.Size = 8;
        t.Font.Color = GetSettingColor(ciDateText);
        t.Brush.Style = bsClear;
        if (lineCanvas != nullptr) {
            lineCanvas->Brush.Color = GetSettingColor(ciBkChart);
            lineCanvas->Brush.Style = bsClear;
        }
        t.TextOut(year.X, year.Y, year.Text);
        t.Brush.Style = bsSolid;
        t.Font.Size = 9;
        if (lineCanvas != nullptr) lineCanvas->Brush.Style = bsSolid;
    }
    // Step 8: the December line of monthly bars.
    const bool yearConsidered = Settings.SisuPaneMode < 3 && 2 * candlePx < x &&
                                (monthChanged || Settings.AshiKind == 3);
    // These bars get no month labels, so their line is drawn here, once when the month turns to
    // 12.
    if (yearConsidered && Settings.AshiKind == 2 && month == 12 && Settings.ChartTateLineFlag &&
        MainState.MacroRunState.OrgAllChart && Settings.DispMode == 8) {
        if (lineCanvas != nullptr)
            DottedLine(*lineCanvas, x, MainState.ChartRect.Top + 4, ciBkChart);
        int32_t sx = x;
        // IsAxisMonth accepts no month for AshiKind 2, so DrawMonthLine has not run and x is still
        // unshifted. The shift goes into a copy for the lower pane.
        if (!passed && GraphPaneShown(issueIndex))
            sx -= MainState.GraphBox.Width() + MainState.SisuMemoriBox.Width();
        DottedLine(MainState.SisuBox.Canvas(), sx, MainState.SisuRect.Top, ciBkChart);
    }
    // Set even when the label was left out for lack of room, so later bars of that month do not
    // get it either. Bars of months 3, 3 and 4 count a change at the third.
    lastMonth = month;
}

}  // namespace

bool IsAxisMonth(int32_t month, int32_t candlePx) {
    switch (Settings.AshiKind) {
    // A negative AshiDot, several bars a dot column, leaves the quarter months; from 1 up each
    // month counts, and 0 gives none.
    case 0:
        if (Settings.AshiDot < 0) return In(month, {1, 4, 7, 10});
        return Settings.AshiDot >= 1 && month >= 1 && month <= 12;
    case 1:
        if (candlePx == 2) return In(month, {3, 6, 9, 12});
        if (candlePx >= 3) return In(month, {2, 4, 6, 8, 10, 12});
        return In(month, {6, 12});
    default:
        return false;
    }
}

TYearLabel PlaceYearLabel(int32_t x, int32_t candlePx, std::string_view yy, int32_t month,
                          bool monthChanged) {
    TYearLabel r;
    const uint8_t period = Settings.AshiKind;
    // The same room on the left as for months. Outside AshiKind 3 a year is considered only where
    // the month changes.
    if (!(Settings.SisuPaneMode < 3 && 2 * candlePx < x && (monthChanged || period == 3)))
        return r;
    const int32_t y = MainState.ChartRect.Bottom + SafeRound(12.0f * MainState.ScalePen) - 2;
    const int32_t rightLimit = MainState.ChartBox.Width() - 20;
    const bool fiveToSeven = IsCompositeDisplay();
    // Three heights for the different bar periods; composite displays use fixed values, the others
    // lie below the chart.
    const int32_t yA = Settings.DispMode == 4 ? y - 8 : fiveToSeven ? 3 : y;
    const int32_t yB = fiveToSeven ? 18 : y + 5;
    const int32_t yC = fiveToSeven ? 18 : Settings.SisuPaneMode == 1 ? y : y + 5;
    const int32_t year = TwoDigits(yy, 0);
    const int32_t dot = Settings.AshiDot;
    r.Text = std::string(yy);
    // Position and text are filled in even when the label is not shown. With limited set, a label
    // must start left of rightLimit: in a box 800 wide, 779 is shown and 780 is not.
    auto place = [&](bool show, int32_t px, int32_t py, bool limited) {
        r.Show = show && (!limited || px < rightLimit);
        r.X = px;
        r.Y = py;
        return r;
    };
    // This chart kind marks the year in June and has no limit on the right.
    if (Settings.ChartKind == 8 && !MainState.mnKasoTrade)
        return place(month == 6, x + ScaledX(5.0f), y, false);
    if (MainState.mnKasoTrade && !MainState.mnKasoDispData) {
        // A virtual trade hides the years of the periods it trades in; yearly bars keep
        // the even years, at the bar itself.
        if (period <= 2) return r;
        const int32_t y3 = Settings.DispMode == 4 ? y - 8 : fiveToSeven ? 5 : y;
        return place(year >= 0 && year % 2 == 0, x, y3, false);
    }
    switch (period) {
    case 3:
        return place(year >= 0 && year % 2 == 0, x - ScaledX(5.0f), yA, false);
    case 2:
        // The less room a bar has, the fewer years are named: June of years divisible by 5 below
        // one dot, June of even years at one pixel, and April of each year from two pixels up.
        if (dot < 1) return place(year >= 0 && year % 5 == 0 && month == 6, x + ScaledX(5.0f), yA, true);
        if (candlePx == 1) return place(year >= 0 && year % 2 == 0 && month == 6, x + ScaledX(5.0f), yA, true);
        if (candlePx >= 2) return place(month == 4, x + ScaledX(3.0f), yA, true);
        return r;
    case 1:
        if (candlePx == 1) return place(month == 6, x, yB, false);
        // The offset grows with the bar spacing: before scaling, a dot of 1 gives -4, 3 gives 0
        // and 5 gives 4.
        return place(month == 7, x + ScaledX(static_cast<float>(2 * dot - 6)), yB, false);
    default: {
        if (Settings.SisuPaneMode == 1) r.Text += " ";
        const int32_t px = x + ScaledX(8.0f * static_cast<float>(dot));
        // Wider candles get the year more often: once a year at 1 or 2 pixels, twice at 3 to 6,
        // four times beyond that. A candlePx of 0 or less also ends in the last case.
        if (candlePx == 1 || candlePx == 2) return place(month == 6, px, yC, true);
        if (candlePx >= 3 && candlePx <= 6) return place(In(month, {1, 7}), px, yC, true);
        return place(In(month, {2, 6, 9, 12}), px, yC, true);
    }
    }
}

void DrawDateAxis(int32_t issueIndex, int32_t barNo, TCanvas* lineCanvas, TCanvas* textCanvas,
                  int32_t x, int32_t candlePx, int32_t& lastMonth, std::string_view date,
                  int32_t& counter) {
    try {
        // lastMonth is written by the final step, so a fault on the way leaves the caller's old
        // month. Exceptions of other types pass through.
        DrawDateAxisSteps(issueIndex, barNo, lineCanvas, textCanvas, x, candlePx, lastMonth,
                          date, counter);
    } catch (const EQuelbaFault&) {
    }
}

std::string BarTimeText(const TKabukaRec& bar) {
    if (bar.Date.Length() > 6) return {};  // a longer date text holds no time
    // The byte after the six date characters is read as the length of the time text that follows.
    // The unsigned cast keeps a high byte from turning negative, and the limit of 6 bounds the
    // read: a length of 5 before "09:30" gives "09:30".
    const std::size_t n = std::min<std::size_t>(static_cast<uint8_t>(bar.Date.Chars[6]), 6);
    return std::string(bar.Date.Chars + 7, n);
}

bool IsIntradayTick(std::string_view seriesName, int32_t barNo, int32_t candlePx) {
    if (barNo < 2 || barNo > MaxBarCount || KabukaData == nullptr) return false;
    const TKabukaRec& bar = KabukaData->Rec[barNo];
    const std::string_view date = bar.Date.View();
    // Five characters are enough to tell the series apart, so "NKS10M" is compared as "NKS10"
    // while "NKS1M" stays whole.
    const std::string_view name = seriesName.substr(0, 5);
    if (date != KabukaData->Rec[barNo - 1].Date.View()) {
        // The last digit of the day decides: "240314" is an even day. Narrow candles get a tick on
        // even days only, wider ones at each change of date.
        const int32_t d = date.size() >= 6 ? Digit(date[5]) : -1;
        const bool evenDay = d >= 0 && d % 2 == 0;
        if (name == "NKS60") return candlePx > 2 || evenDay;
        for (std::string_view n : {"NKS1", "NKS3", "NKS5", "NKS10", "NKS15", "NKS20", "NKS30"})
            if (name == n) return candlePx > 1 || evenDay;
        return false;
    }
    const std::string time = BarTimeText(bar);
    // Hour and minute are whatever digits stand on either side of the colon, so "9:30" gives 9 and
    // 30. A missing colon or another character means no tick.
    const std::size_t colon = time.find(':');
    if (colon == std::string::npos) return false;
    int32_t h = 0, m = 0;
    for (std::size_t k = 0; k < colon; ++k) {
        if (Digit(time[k]) < 0) return false;
        h = h * 10 + Digit(time[k]);
    }
    for (std::size_t k = colon + 1; k < time.size(); ++k) {
        if (Digit(time[k]) < 0) return false;
        m = m * 10 + Digit(time[k]);
    }
    if (name == "NKS1M") return m == 0 || m == 30;
    if (name == "NKS3M") return m == 0;
    if (name == "NKS5M") return h % 2 == 0 && m == 0;
    // This gives the hours 0, 4, 6, 8, 12 and 18.
    if (name == "NKS10") return candlePx > 3 && (In(h, {0, 4, 8}) || h % 6 == 0) && m == 0;
    if (name == "NKS15") return candlePx > 3 && h % 6 == 0 && m == 0;
    if (name == "NKS20") return candlePx > 7 && h == 18 && m == 0;
    // Series not listed above, such as NKS30 and NKS60, have no ticks within a day.
    return false;
}

void DrawIntradayDateAxis(TCanvas* lineCanvas, TCanvas* textCanvas, int32_t issueIndex,
                          int32_t barNo, int32_t x, int32_t candlePx) {
    try {
        // Bar 1 is refused because the date is compared with that of the bar before.
        if (barNo <= 1 || barNo > MaxBarCount || KabukaData == nullptr || MeigaraList == nullptr)
            return;
        CheckedIndex(issueIndex, 1, MaxMeigaraCount);
        const std::string_view name = MeigaraList->Rec[issueIndex].Name.View();
        if (!IsIntradayTick(name.substr(0, 5), barNo, candlePx)) return;
        // Drawn before the text canvas is tested, so the line appears even when there is nowhere
        // to write the label.
        if (lineCanvas != nullptr)
            DottedLine(*lineCanvas, x - 2, MainState.ChartRect.Top + 4, ciDateStrip);
        if (textCanvas == nullptr) return;
        const TKabukaRec& bar = KabukaData->Rec[barNo];
        const std::string_view date = bar.Date.View();
        TCanvas& t = *textCanvas;
        std::string text;
        const TFontStyles style = t.Font.Style;
        // The first bar of a day shows the date in bold, "3月15日" for "240315"; later ticks show
        // the time. The return for an unreadable date comes before the style is changed, so the
        // saved style needs no restoring there.
        if (date != KabukaData->Rec[barNo - 1].Date.View()) {
            const int32_t month = TwoDigits(date, 2), day = TwoDigits(date, 4);
            if (month < 0 || day < 0) return;
            text = NumToText(static_cast<float>(month)) + "月" +
                   NumToText(static_cast<float>(day)) + "日";
            t.Font.Style = fsBold;
        } else {
            text = BarTimeText(bar);
        }
        const int32_t y = Settings.SisuPaneMode == 0
                              ? 5
                              : MainState.ChartRect.Bottom + SafeRound(2.0f * MainState.ScalePen);
        // Centred on x, unlike the month labels.
        t.TextOut(x - t.TextWidth(text) / 2, y, text);
        t.Font.Style = style;
    } catch (const EQuelbaFault&) {
    }
}
