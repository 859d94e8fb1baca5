/*
 * Turns the simulated trade table into a tally, list rows, a chart and a summary text.
 * DrawSimResultChart goes through the records once, classifying completed trades and storing each
 * running net in Cumulative, which DrawChart reads afterwards. SummaryText follows the chart
 * because it can lower the global SignTradeNo. The resulting text stays in Summary, where
 * ShowOnPanel and SimResultSummary read it.
 */
#include "signals/sim_result_chart.h"

#include "core/color_table.h"
#include "data/comment_panel.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/chart_units.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/recent_period.h"
#include "platform/faults.h"
#include "signals/sign_trades.h"
#include "signals/tanki_signals.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps its last text when a later call of DrawSimResultChart returns before the clearing.
std::string Summary;

bool ResultWanted() {
    const TSettingsRec& s = Settings;
    const bool daily = s.AshiKind == 0, weekly = s.AshiKind == 1;
    bool on = (daily && s.SignFlags[1]) ||
              (weekly && (s.SignFlags[0] || s.SignFlags[1] || s.SignFlags[2] || s.SignFlags[3])) || s.SgnUser1Flag ||
              s.SgnUser2Flag || s.SgnUser3Flag || s.SgnUser4Flag || s.SgnUser5Flag;
    // Short-term signal k has its flag at index 3 + k, after the four signs 0 to 3; these flags
    // count only on a developer's daily run.
    if (!on && daily && IsDeveloperRun())
        for (int32_t k = 1; k <= TankiSignalCount && !on; ++k) on = s.SignFlags[3 + k];
    if (!on) return false;
    return !(daily && s.DispSgnOnNDot > 0 && CandleDotWidth() < s.DispSgnOnNDot);
}

std::string Trim(const std::string& s) { return std::string(TrimBlanks(s)); }

int32_t FullYear(std::string_view date) {
    if (date.size() < 2) return 0;
    const int32_t yy = (date[0] - '0') * 10 + (date[1] - '0');
    return yy > 50 ? 1900 + yy : 2000 + yy;
}
int32_t MonthOf(std::string_view date) { return date.size() < 4 ? 0 : (date[2] - '0') * 10 + (date[3] - '0'); }

std::string DateHead(int32_t bar) {
    if (KabukaData == nullptr || bar < 0 || bar > MaxBarCount) return std::string();
    return std::string(KabukaData->Rec[bar].Date.View().substr(0, 4));
}

struct TTally {
    double W = 0, L = 0;  // winning and losing totals (singles in the record's sense)
    // Lowest and Peak start at extreme values so that the first loss and the first net replace
    // them; Highest starts at 0 and never falls below the zero line.
    double Highest = 0, Lowest = 2147483647.0, Peak = -2147483647.0, MaxDrawdown = 0;
    int32_t Wins = 0, Losses = 0, Evens = 0;
    int32_t Classified() const { return Wins + Losses + Evens; }
};

// c is the fee as a fraction of the exit price and can turn a gain into a loss. A buy at 1,000
// sold at 1,020 with c = 0.01 nets 9.8; sold at 1,005 it loses 5.05. A Side other than 1 is
// treated as a sell.
void Classify(const TSignTradeRec& r, double c, TTally& t) {
    const double e = r.EntryPrice, x = r.ExitPrice;
    int outcome = 0;  // 1 win, -1 loss, 0 even
    if (r.Side == 1) {
        if (x - x * c > e) {
            t.W += static_cast<float>(x - e - x * c);
            outcome = 1;
        } else if (x - x * c < e) {
            t.L += static_cast<float>(e - x + x * c);
            outcome = -1;
        }
    } else {
        if (x + x * c < e) {
            t.W += static_cast<float>(e - x - x * c);
            outcome = 1;
        } else if (x + x * c > e) {
            t.L += static_cast<float>(x - e + x * c);
            outcome = -1;
        }
    }
    const double net = t.W - t.L;
    if (outcome == 1) {
        ++t.Wins;
        // Net can rise only on a win and fall only on a loss, so each extreme needs testing only
        // in its own branch.
        t.Highest = std::max(t.Highest, net);
    } else if (outcome == -1) {
        ++t.Losses;
        t.Lowest = std::min(t.Lowest, net);
    } else {
        ++t.Evens;
    }
    if (net > t.Peak) t.Peak = net;
    if (t.Peak - net > t.MaxDrawdown) t.MaxDrawdown = t.Peak - net;
}

void WriteRow(int32_t k, const TSignTradeRec& r, double net) {
    TTextGrid& g = TradeOutGrid;
    if (k >= g.RowCount()) g.SetRowCount(k + 1);
    const double e = r.EntryPrice, x = r.ExitPrice;
    if (e == 0) return;
    g.Cell(0, k) = FloatToFixedText(3, 0, k);
    g.Cell(1, k) = " " + r.EntryDate.Str();
    g.Cell(2, k) = r.Side == 1 ? "  買" : "  売";
    g.Cell(3, k) = FormatCommaNumber(8, e);
    g.Cell(5, k) = " " + r.ExitDate.Str();
    // A trade still open gets only its entry cells and exit date; cells 6 to 10 keep their
    // content.
    if (x == 0) return;
    g.Cell(6, k) = FormatCommaNumber(8, x);
    g.Cell(7, k) = FormatCommaNumber(6, x * Settings.SimTesuryo / 100);
    // Read back from the cell so that the profit in column 8 deducts the fee as displayed.
    const double fee = TextToFloat(g.At(7, k));
    if (r.Side == 1 || r.Side == 2)
        g.Cell(8, k) = FormatCommaNumber(8, (r.Side == 1 ? x - e : e - x) - fee);
    else
        g.Cell(8, k).clear();
    g.Cell(9, k) = FloatToFixedText(r.Profit > 0 ? 5 : 4, 1, r.Profit);
    g.Cell(10, k) = FormatCommaNumber(11, net);
}

void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void DrawChart(const TTally& t) {
    TBitmap& box = MainState.GraphBox;
    const int32_t w = box.Width(), h = box.Height(), bottom = h - 35;
    box.SetSize(w, h);  // a fresh picture
    TCanvas& c = box.Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetSettingColor(2);
    c.Pen.Color = GetSettingColor(6);
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    c.FillRect(0, 0, w, h);
    c.Rectangle(1, 1, w, h);
    c.Font.Size = 8;
    c.Font.Color = GetSettingColor(10);
    c.Font.Style = 0;
    const std::string title = "累積損益";
    c.TextOut((w - 80) / 2 + 65 - c.TextWidth(title) / 2, 18, title);
    c.Pen.Color = clGreen;
    c.Polyline({{70, bottom}, {w - 20, bottom}, {w - 20, 15}, {70, 15}, {70, bottom}});
    // Without a completed trade only the frame and title remain, and the division by Classified()
    // below is never reached with 0.
    if (t.Classified() == 0) return;

    // Without a loss Lowest still holds its start value, which would ruin the scale.
    const double lowest = t.Losses == 0 ? 0 : t.Lowest;
    // Adds 1,500 and cuts to whole thousands, so each side is at least 1,000 and clears its
    // extreme by 500 or more. Highest 2,300 gives 3,000 and lowest -400 gives 1,000; with bottom
    // at 415 the zero line then falls at y = 315.
    const double ymax = static_cast<double>(RoundHalfAway(t.Highest + 1500) / 1000) * 1000;
    const double ymin = static_cast<double>(RoundHalfAway(std::fabs(lowest) + 1500) / 1000) * 1000;
    const int32_t y0 = RoundHalfAway(ymax / (ymax + ymin) * (bottom - 15) + 15);
    c.Pen.Color = clRed;
    Line(c, 70, y0, w - 20, y0);
    c.Font.Size = 9;
    c.TextOut(4, y0 - 8, "       0");
    const int32_t spacing = (bottom - 15) / 10;
    const int32_t step = RoundHalfAway(ymax + ymin) / 10;
    // With a spacing of 0, y would never move and the loops could run without end.
    if (spacing > 0) {
        c.Pen.Color = clGreen;
        c.Pen.Style = psDot;
        int32_t y = y0, v = 0;
        do {
            y -= spacing;
            v += step;
            Line(c, 70, y, w - 20, y);
            c.TextOut(4, y - 8, FormatCommaNumber(7, v));
        } while (y >= 45);
        y = y0;
        v = 0;
        do {
            y += spacing;
            v += step;
            Line(c, 70, y, w - 20, y);
            c.TextOut(4, y - 8, FormatCommaNumber(8, -v));
        } while (y <= bottom - 30);
    }
    const std::string startDate = DateHead(MainState.CalcStartDno), endDate = DateHead(MainState.CalcEndDno);
    c.TextOut(55, bottom + 5, startDate);
    c.TextOut(w - 35, bottom + 5, endDate);
    const int32_t startYear = FullYear(startDate), endYear = FullYear(endDate);

    // Whole pixels, so the curve can end short of the right edge: 600 pixels for 7 trades give 85
    // each and end 5 pixels early.
    const int32_t xStep = (w - 90) / t.Classified();
    int32_t x = 70, lastYear = 0, px = 0, py = 0;
    bool first = true;
    for (int32_t k = 1; k <= std::min(SignTradeNo, SignTradeCapacity); ++k) {
        const TSignTradeRec& r = SignTradeTable.Rec[k];
        if (r.EntryPrice == 0 || r.ExitPrice == 0) continue;
        x += xStep;
        const std::string_view date = r.EntryDate.View();
        const int32_t year = FullYear(date), month = MonthOf(date);
        // Marks a year once, at a qualifying trade: in a year before the end year one from January
        // to April, in the end year one from May on. The start year gets no line.
        if (year > startYear && year > lastYear &&
            ((year < endYear && month <= 4) || (year == endYear && month > 4))) {
            c.Pen.Color = clBlack;
            c.Pen.Style = psDot;
            Line(c, x, bottom, x, 15);
            c.TextOut(x - 7, bottom + 5, std::string(date.substr(0, 2)));
            lastYear = year;
        }
        const double cum = r.Cumulative;
        // Each side has its own scale. With ymax 3,000, ymin 1,000, zero at 315 and bottom at 415,
        // a net of 1,500 is drawn at 165 and -500 at 365, the two negative factors giving a
        // downward shift.
        const int32_t y = cum > 0 ? y0 - RoundHalfAway(cum / ymax * (y0 - 15)) : y0 + RoundHalfAway(cum / ymin * (y0 - bottom));
        if (!first) {
            c.Pen.Color = clRed;
            c.Pen.Style = psSolid;
            Line(c, px, py, x, y);
        }
        first = false;
        px = x;
        py = y;
    }
}

std::string Amount(double v) { return Trim(FormatCommaNumber(12, v)); }

std::string SummaryText(const TTally& t) {
    const double net = t.W - t.L;
    if (net == 0 || t.Classified() == 0) return std::string();
    // Drops the record still being filled from the count. This changes the global number, so it
    // must follow the passes over the records.
    if (SignTradeNo >= 1 && SignTradeNo <= SignTradeCapacity && SignTradeTable.Rec[SignTradeNo].ExitPrice == 0) --SignTradeNo;
    // Evens count in the divisor, and ties go to even: 1 win in 8 trades is 12.5 and shows 12.
    const int32_t rate = static_cast<int32_t>(RoundHalfEven(static_cast<double>(t.Wins) / t.Classified() * 100.0));
    std::string s = "ﾄﾚｰﾄﾞ数=" + NumToText(static_cast<float>(SignTradeNo)) + "(勝=" + NumToText(static_cast<float>(t.Wins)) +
                    " 負=" + NumToText(static_cast<float>(t.Losses)) + " 勝率=" + std::to_string(rate) + "%)" +
                    "  総損益=" + Amount(net * 1000) + "(" + "利益=" + Amount(t.W * 1000) + " 損失=" + Amount(t.L * 1000) + ")";
    if (MainState.ClientWidth >= 1000) s += "  最大ﾄﾞﾛｰﾀﾞｳﾝ=" + Trim(FormatCommaNumber(10, t.MaxDrawdown * 1000));
    return s;
}

void ShowOnPanel(int32_t issueIndex, const TTally& t) {
    const TMainState& m = MainState;
    if (m.MacroRunStatus != 0 || m.MacroRunState.UseUserCanvas) return;
    const std::string summary = Summary.empty() ? std::string("シミュレーション 取り引きなし") : Summary;
    std::string name, code;
    if (MeigaraList != nullptr && issueIndex >= 0 && issueIndex <= MaxMeigaraCount) {
        name = MeigaraList->Rec[issueIndex].Name.Str();
        code = NumToText(MeigaraList->Rec[issueIndex].Code);
    }
    const std::string head(CutAtCharBoundary("     " + name, 17));
    const TColor colour = t.W == 0 ? clSilver : (t.W - t.L > 0 ? clBlue : clRed);
    MainState.CommentPanel.Text = " ";
    ShowCommentPanelText(MainState.CommentPanel, colour, std::string(), head + "(" + code + ")  " + summary);
}

}  // namespace

const std::string& SimResultSummary() { return Summary; }

void DrawSimResultChart(int32_t issueIndex) {
    if (!MacroEditorExists || !ResultWanted()) return;
    Summary.clear();
    TTally t;
    try {
        // Number 1 with no exit price means that no trade has been completed.
        if (SignTradeNo == 0 || (SignTradeNo == 1 && SignTradeTable.Rec[1].ExitPrice == 0)) {
            if (!(Settings.AshiKind == 1 && Settings.SignFlags[0])) {
                std::string period = "ﾁｬｰﾄ表示期間";
                if (MainState.MacroRunStatus == 1) {
                    int32_t first = 0, last = 0;
                    GetRecentPeriodRange(Settings.SimCalcPriod, first, last, period);
                }
                AnalysGrid.Cell(1, 0) = "   " + period;
            }
            AnalysGrid.Cell(1, 1) = FloatToFixedText(12, 0, 0);
        } else {
            // SimTesuryo is a percentage; the tally takes it off only on weekly charts with sign 0
            // on.
            const double c = Settings.AshiKind == 1 && Settings.SignFlags[0] ? Settings.SimTesuryo / 100.0 : 0.0;
            const int32_t count = std::min(SignTradeNo, SignTradeCapacity);
            for (int32_t k = 1; k <= count; ++k) {
                TSignTradeRec& r = SignTradeTable.Rec[k];
                if (r.EntryPrice != 0 && r.ExitPrice != 0) Classify(r, c, t);
                r.Cumulative = t.W - t.L;
                WriteRow(k, r, t.W - t.L);
            }
            DrawChart(t);
            Summary = SummaryText(t);
        }
        ShowOnPanel(issueIndex, t);
    } catch (const EQuelbaFault&) {
    }
}
