/*
 * Computes and paints the lines, panels and marks laid over the bars of the price chart. A pass
 * runs BeginPriceOverlays first, then AddPriceBandVolume, DrawBarOverlays and DrawBarMarks for its
 * bars in ascending order, and DrawPriceBandHistogram last. TPriceOverlayState carries previous
 * points, the table search row, the last stop price and the band sums from bar to bar, so a
 * changed order breaks the joined lines and the stop price. The drawing steps run inside separate
 * GuardedFaults calls, so a fault in one leaves the others working. Panel and N values also stay
 * behind in SijoStatSeries and NValueSeries.
 */
#include "chart/price_overlays.h"

#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart/date_services.h"
#include "core/color_table.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "core/text_parse.h"
#include "data/bar_aggregation.h"
#include "data/issue_lookup.h"
#include "data/kenri_adjust.h"
#include "data/market_stats.h"
#include "data/meigara_list.h"
#include "data/text_series_loader.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// BeginPriceOverlays zeroes this series, so bars without a panel value read 0 after a pass.
float SijoStatSeries[MaxBarCount + 1];
float NValueSeries[MaxBarCount + 1];

// Defined here because the header only declares TFieldTable, and the unique_ptr member needs the
// complete type wherever it is destroyed.
TPriceOverlayState::TPriceOverlayState() = default;
TPriceOverlayState::~TPriceOverlayState() = default;

namespace {

// These are entry numbers for GetSettingColor, not colours themselves.
constexpr uint8_t ciBkChart = 2;
constexpr uint8_t ciPanelTitle = 10;
constexpr uint8_t ciNValue = 10;
constexpr uint8_t ciSongiri = 16;
constexpr uint8_t ciBand = 33;
constexpr uint8_t ciZan = 44;
constexpr uint8_t ciPanel = 45;

// Both ends of the shown range count as inside.
bool InRange(int32_t i) { return Settings.RangeStartDno <= i && i <= Settings.RangeEndDno; }
bool Normal() { return Settings.DispMode == 8; }

// The index is checked before the access, so a bad bar number ends the overlay through
// GuardedFaults instead of reading outside the block.
const TKabukaRec& Bar(const TKabukaDataBlock& bars, int64_t i) {
    return bars.Rec[CheckedIndex(i, 0, MaxBarCount)];
}

// Rows count from 1, so row 0 is a fault here, while bar 0 passes in Bar.
const TSijoStatRow& StatRow(int64_t r) {
    return SijoStatTable.Row(static_cast<int32_t>(CheckedIndex(r, 1, SijoStatRowCount)));
}

float& SeriesAt(float* series, int64_t i) { return series[CheckedIndex(i, 0, MaxBarCount)]; }

void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// The red line at the foot of the price pane and a panel's title above it.
void PanelTitle(TCanvas& c, const std::string& title) {
    c.Pen.Color = clRed;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    c.Pen.Width = 1;
    Line(c, 0, PricePaneBottom, MainState.ChartBox.Width(), PricePaneBottom);
    c.Font.Color = GetSettingColor(ciPanelTitle);
    c.Font.Size = 9;
    c.TextOut(10, PricePaneBottom - 20, title);
}

// The comparison issue of the chart; 0 when there is none to draw.
int32_t ComparisonIssue(TPriceOverlayState& s) {
    // The lookup runs once per pass: -1 means not tried. The 0 set next stays in place if any
    // later test fails, so a missing issue is not searched for again at the next bar.
    if (s.CompIndex >= 0) return s.CompIndex;
    s.CompIndex = 0;
    const int32_t shown = MainState.MeigaraIndex;
    const int32_t code = MeigaraList != nullptr && shown >= 1 && shown <= MaxMeigaraCount
                             ? MeigaraList->Rec[shown].Code
                             : 0;
    // An issue is not compared with itself.
    if (code == Settings.CompMeigaraNo) return 0;
    int32_t k = 0;
    if (MeigaraCodeToIndex(NumToText(static_cast<float>(Settings.CompMeigaraNo)), k) && k >= 1 &&
        k <= MaxMeigaraCount)
        s.CompIndex = k;
    return s.CompIndex;
}

// Rebases the comparison series so that it meets the chart's own close at the first bar of the
// pass, then joins the points and draws the spread as a vertical bar at the foot of the price
// pane.
void DrawComparison(TPriceOverlayState& s, const TKabukaDataBlock& bars, int32_t i, int32_t x,
                    int32_t w, TCanvas& c) {
    const uint8_t kind = Settings.ChartKind;
    if (!(kind == 0 || kind == 3 || kind == 5) || !Settings.DispCompMeigaraChartFlag ||
        Settings.DataKind != 3)
        return;
    // Without a positive value at the start bar there is nothing to scale by, and the division
    // further down would fail.
    const float base = SeriesAt(CompSeries, s.StartDno);
    if (!(base > 0.0f)) return;
    const int32_t k = ComparisonIssue(s);
    if (k == 0) return;
    if (!s.CompTitled) {  // the same line and title for every bar: drawn once
        PanelTitle(c, "サヤ(" + std::string(MeigaraList->Rec[k].Name.View().substr(0, 17)) + ")");
        s.CompTitled = true;
    }
    // With a start value of 200, a start close of 1,000 and a value of 220 now, the point lies at
    // 220 / 200 * 1,000 = 1,100 on the price scale.
    const float v = SeriesAt(CompSeries, i) / base * Bar(bars, s.StartDno).Close;
    const int32_t yv = PriceToY(v);
    c.Pen.Color = clBlue;
    // A CompPrevY of 0 means there is no earlier point. Rows too near the volume pane's bottom are
    // neither drawn nor remembered.
    if (s.CompPrevY > 0 && yv < VolumePaneBottom - 5) {
        c.Pen.Width = 1;
        Line(c, x - w, s.CompPrevY, x, yv);
    }
    if (yv < VolumePaneBottom - 5) s.CompPrevY = yv;
    if (v > 0.0f) {
        // The spread bar is a third of the pixel distance between the two lines. With the close at
        // row 100 and the comparison at row 130 it rises 10 pixels from the pane's bottom; with
        // the comparison above the close it points down.
        const int32_t yc = PriceToY(Bar(bars, i).Close);
        Line(c, x, PricePaneBottom,
             x, PricePaneBottom - SafeRound(static_cast<float>(yv - yc) / 3.0f));
    }
}

// Joins the point to the previous one. A y of 0 stands for no value, and because the point is
// stored even then, the line breaks there and starts again at the next pair of valid points.
void PanelLine(TPriceOverlayState& s, TCanvas& c, int32_t x, int32_t y, bool tick) {
    if (Normal() && y > 1 && s.PanelPrev.Y > 1) {
        c.Pen.Width = 1;
        c.Pen.Color = GetSettingColor(ciPanel);
        Line(c, s.PanelPrev.X, s.PanelPrev.Y, x, y);
        if (tick) Line(c, x, y - 1, x, y + 2);
    }
    s.PanelPrev = TPoint{x, y};
}

// 騰落レシオ over the n rows that end at the bar's row.
void DrawTorakuRatio(TPriceOverlayState& s, std::string_view date, int32_t i, int32_t x,
                     TCanvas& c) {
    // Also the number of table rows that must exist up to the bar's row before a value is formed.
    const int32_t n = Settings.ChartTorakuRatioHeikatuNum;
    int32_t a = 0, b = 0;
    float third = 0.0f;
    if (!FindStatRowByDate(date, s.StatRow, a, b, third)) {
        // The date was not found, so the search starts again from the first row at the next bar.
        // PanelPrev is left alone, and the line later bridges this bar.
        s.StatRow = 1;
        return;
    }
    int64_t up = 0, dn = 0;
    double s3 = 0.0;
    // Sums are taken only over a complete window. If it would reach above row 1, dn stays 0, y
    // stays 0 and PanelLine breaks the line.
    if (static_cast<int64_t>(s.StatRow) - n + 1 >= 1) {
        for (int64_t r = s.StatRow; r > static_cast<int64_t>(s.StatRow) - n; --r) {
            const TSijoStatRow& row = StatRow(r);
            up += SafeRound(row.A);
            dn += SafeRound(row.B);
            s3 += row.C;
        }
    }
    int32_t y = 0;
    if (dn >= 1) {
        // Kind 1 divides the summed columns: 6,000 over 5,000 gives 120. Other kinds take the mean
        // of column C times 100. The test on dn guards the first division, and as an n below 1
        // leaves dn at 0, it guards the second too.
        const float value = Settings.ChartTorakuKindNo == 1
                                ? static_cast<float>(up) / static_cast<float>(dn) * 100.0f
                                : static_cast<float>(s3 / n * 100.0);
        SeriesAt(SijoStatSeries, i) = value;
        y = TorakuRatioToY(value);
    }
    PanelLine(s, c, x, y, false);
}

// Draws at most one panel for a bar: the branches are tried in order and the first that applies
// wins. All of them move s.StatRow along the table as the dates advance.
void DrawMarketPanel(TPriceOverlayState& s, const TKabukaRec& bar, int32_t i, int32_t x,
                     TCanvas& c) {
    if (Settings.DataKind != 3 || !Normal() || !InRange(i)) return;
    const std::string_view date = bar.Date.View();
    if (Settings.TorakuRatioFlag && i > Settings.ChartTorakuRatioHeikatuNum) {
        DrawTorakuRatio(s, date, i, x, c);
    } else if (Settings.ThreeSijoZanFlag && MainState.SanShijoZanLoaded) {
        int32_t v = 0;
        if (!FindStatValueByDate(date, s.StatRow, v)) {
            s.StatRow = 1;
            return;
        }
        SeriesAt(SijoStatSeries, i) = static_cast<float>(v);
        PanelLine(s, c, x, SanShijoZanToY(static_cast<float>(v)), true);
    } else if (MainState.mnDispSaiteiZan) {
        float a = 0, b2 = 0, third = 0;
        // Bars without a record, or with both figures 0, leave ZanPrev as it is, so the line runs
        // straight across the gap.
        if (!FindStat3ByDate(1, date, s.StatRow, a, b2, third) || (a == 0.0f && b2 == 0.0f)) return;
        SeriesAt(SijoStatSeries, i) = b2;
        const int32_t y = SaiteiZanToY(b2, s.ZanMax);
        // SaiteiZanToY answers 0 when it has no scale, and ZanPrev starts at 0, so both cases draw
        // nothing.
        if (y > 1 && s.ZanPrev.Y > 1) {
            c.Pen.Color = GetSettingColor(ciZan);
            Line(c, s.ZanPrev.X, s.ZanPrev.Y, x, y);
        }
        s.ZanPrev = TPoint{x, y};
    }
}

// Stores the N value of the bar and joins it to the previous one. On the newest bar it can also
// draw three short price lines: the close, and the close plus and minus N times the setting's
// level.
void DrawNValue(TPriceOverlayState& s, const TKabukaDataBlock& bars, int32_t i, int32_t x,
                TCanvas& c) {
    // The three lines belong to bar KabukaCount alone and do not need NValueFlag. With just
    // LastNValueFlag on, earlier bars return before an N value is worked out.
    const bool last = Settings.LastNValueFlag && i == KabukaCount;
    if (!Settings.NValueFlag && !last) return;
    const float n = CalcNValue(bars, i);
    SeriesAt(NValueSeries, i) = n;
    const int32_t y = NValueToY(n);
    if (Settings.NValueFlag && Normal() && y > 1 && s.NPrevY > 1) {
        c.Pen.Color = GetSettingColor(ciNValue);
        c.Pen.Width = 1;
        Line(c, s.NPrevX, s.NPrevY, x, y);
    }
    if (last) {
        const float close = Bar(bars, i).Close;
        const float level = Settings.NValueSongiriLevel;
        const struct {
            float Price;
            // With a close of 1,000, an N of 20 and a level of 2, the lines lie at 1,040, 1,000
            // and 960.
            uint8_t Colour;
            int Width;
        } lines[] = {{close + n * level, ciSongiri, 2}, {close, ciNValue, 1},
                     {close - n * level, ciSongiri, 2}};
        for (const auto& l : lines) {
            c.Pen.Color = GetSettingColor(l.Colour);
            c.Pen.Width = l.Width;
            const int32_t ly = PriceToY(l.Price);
            Line(c, x - 20, ly, x + 10, ly);
        }
        c.Pen.Width = 1;
    }
    s.NPrevX = x;
    s.NPrevY = y;
}

// The PLdot or stop price of bar i; false when neither line is on for it.
bool StopLinePrice(TPriceOverlayState& s, const TKabukaDataBlock& bars, int32_t i, float& price) {
    // PLDotFlag wins over SarFlag when both are on. Its price is the mean of (open + high + low +
    // close) / 4 over the n bars that end at bar i.
    if (Settings.PLDotFlag) {
        const int32_t n = Settings.ChartPLDotNum;
        if (i <= n || n < 1) return false;
        double sum = 0.0;
        for (int32_t j = i - n + 1; j <= i; ++j) {
            const TKabukaRec& b = Bar(bars, j);
            sum += (b.Open + b.High + b.Low + b.Close) / 4.0f;
        }
        price = static_cast<float>(sum / n);
        return true;
    }
    if (!Settings.SarFlag) return false;
    const int32_t n = Settings.ChartSarNum;
    // Requiring i above n keeps the loop, which also reads bar j - 1, at bar 1 or later.
    if (i <= n || n < 1) return false;
    double range = 0.0;
    // Starts above any usual price so that the first close replaces it.
    float high = 0.0f, low = 2147483647.0f;
    for (int32_t j = i - n + 1; j <= i; ++j) {
        const TKabukaRec& b = Bar(bars, j);
        const float prevClose = Bar(bars, j - 1).Close;
        range += std::max({b.High - b.Low, b.High - prevClose, b.Close - b.Low});
        high = std::max(high, b.Close);
        low = std::min(low, b.Close);
    }
    // The distance of the stop from the extreme close is twice the mean range.
    const float a = static_cast<float>(range / n * 2.0);
    // A close above the previous stop puts the new stop below the highest close, otherwise it goes
    // above the lowest. With closes from 980 to 1,020, a distance of 30, a previous stop of 960
    // and a close of 1,010, the stop is 990. PrevStop starts at 0, so a positive first close takes
    // the first side. As each result feeds the next, bars must come in order.
    price = Bar(bars, i).Close - s.PrevStop > 0.0f ? high - a : low + a;
    s.PrevStop = price;
    return true;
}

void DrawStopLine(TPriceOverlayState& s, const TKabukaDataBlock& bars, int32_t i, int32_t x,
                  TCanvas& c) {
    float price = 0.0f;
    // The tests short-circuit: outside the shown range StopLinePrice is not called and PrevStop
    // does not move.
    const bool point = x > 10 && InRange(i) && StopLinePrice(s, bars, i, price);
    if (!point) {
        // Breaks the line, so the next point is not joined across the gap.
        s.HasStopPrev = false;
        return;
    }
    const int32_t y = PriceToY(price);
    c.Pen.Color = clRed;
    c.Pen.Width = 1;
    if (s.HasStopPrev) Line(c, s.StopPrev.X, s.StopPrev.Y, x, y);
    // Dots are added only from an AshiDot of 6. The brush goes back to the background colour
    // because the canvas is shared.
    if (Settings.AshiDot >= 6) {
        c.Brush.Color = clRed;
        c.Ellipse(x - 2, y - 2, x + 2, y + 2);
        c.Brush.Color = GetSettingColor(ciBkChart);
    }
    s.StopPrev = TPoint{x, y};
    s.HasStopPrev = true;
}

// Turns a distance below the price pane's top into a canvas row. With PricePaneTop 10 and ScaleY
// 1.5, a distance of 22 gives (10 + 22) * 1.5 = 48 rows below ChartRect.Top.
int32_t ScaledRow(int32_t fromPaneTop) {
    return SafeRound(static_cast<float>(PricePaneTop + fromPaneTop) * MainState.ScaleY) +
           MainState.ChartRect.Top;
}

void DrawGMark(const TKabukaRec& bar, int32_t x, TCanvas& c) {
    // Any of the upper four bits of Mark calls for the letter: 0x10 does, 0x0F does not.
    if (Settings.DataKind != 7 || (bar.Mark & 0xF0) == 0) return;
    c.Font.Size = 9;
    c.Font.Color = clBlack;
    c.Brush.Color = GetSettingColor(ciBkChart);
    c.TextOut(x - 3, ScaledRow(22), "G");
}

void DrawWeekdayTick(const TKabukaRec& bar, int32_t x, TCanvas& c) {
    const int32_t wanted = Settings.ChartDispYobiLine;
    if (wanted < 1) return;
    // The setting is compared with the day number's remainder by 7. Remainder 0 has no tick, since
    // settings below 1 mean off, and a setting above 6 matches no day.
    const int32_t d = DateStrToDayNo(1945, bar.Date.View()) % 7;
    if (d != wanted) return;
    static const uint8_t colours[7] = {0, 28, 29, 30, 31, 32, 51};
    if (d < 1 || d > 6) return;
    c.Pen.Color = GetSettingColor(colours[d]);
    c.Pen.Width = 1;
    Line(c, x, PricePaneTop + 28, x, PricePaneTop + 38);
}

void DrawKenriMark(TPriceOverlayState& s, const TKabukaRec& bar, int32_t x, int32_t issueIndex,
                   TCanvas& c) {
    if (bar.KenriDate.Empty()) return;
    c.Brush.Color = clRed;
    c.Brush.Style = bsSolid;
    c.Pen.Color = clRed;
    // The width follows ScaleX while the rows follow ScaleY through ScaledRow, so the mark is
    // stretched along with the chart.
    const int32_t rr = SafeRound(3.2f * MainState.ScaleX);
    c.Ellipse(x - rr, ScaledRow(29), x + rr, ScaledRow(35));
    c.Brush.Color = GetSettingColor(ciBkChart);
    c.Font.Size = Settings.FontSize;
    c.Font.Color = clRed;
    // The table is made at the first mark of the pass and reused by the later ones.
    if (!s.Kenri) s.Kenri = std::make_unique<TFieldTable>();
    // The sign stands alone when no record is found. With one, field 2 and the ratio follow: a
    // field 2 of 1 and a field 3 of 50 give "1:" and 50 / 100 + 1 = 1.5.
    std::string text = "落";
    if (FindKenriRecord(issueIndex, bar.KenriDate.View(), *s.Kenri))
        text += std::string((*s.Kenri)[2]) + ":" +
                FloatToText1(TextToFloat((*s.Kenri)[3]) / 100.0f + 1.0f);
    c.TextOut(x - c.TextWidth(text) / 2, MainState.ChartRect.Top + 12, text);
}

// Reads two digits at the given position; -1 if the text is too short or has anything but digits
// there.
int32_t DatePair(std::string_view date, std::size_t at) {
    if (date.size() < at + 2) return -1;
    const char a = date[at], b = date[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

void DrawMoon(TPriceOverlayState& s, const TKabukaRec& bar, int32_t i, int32_t x, TCanvas& c) {
    if (!Settings.MonthFlag || Settings.AshiKind != 0 || !InRange(i)) return;
    const std::string_view date = bar.Date.View();
    const int32_t yy = DatePair(date, 0), mm = DatePair(date, 2), dd = DatePair(date, 4);
    if (yy < 0 || mm < 0 || dd < 0) return;
    // Two-digit years up to 50 belong to the 2000s and the rest to the 1900s: 50 becomes 2050 and
    // 51 becomes 1951.
    const int32_t p = DateMoonPhase(yy <= 50 ? 2000 + yy : 1900 + yy, mm, dd);
    // Several bars in a row can report the same phase. MoonState lets just the first of them draw
    // and then waits for the opposite phase; its starting value 2 accepts either.
    const bool newMoon = p == 1 && s.MoonState != 1;
    const bool fullMoon = p == 2 && s.MoonState != 0;
    if (newMoon || fullMoon) {
        const int32_t r = SafeRound(4.0f * MainState.ScaleX);
        c.Brush.Color = newMoon ? clBlack : clWindow;
        c.Ellipse(x - r, ScaledRow(28), x + r, ScaledRow(36));
        s.MoonState = newMoon ? 1 : 0;
    }
    c.Brush.Color = GetSettingColor(ciBkChart);
}

}  // namespace

void BeginPriceOverlays(TPriceOverlayState& s, bool screen, int32_t startDno, TCanvas& canvas) {
    s.Screen = screen;
    s.StartDno = startDno;
    std::memset(SijoStatSeries, 0, sizeof SijoStatSeries);
    s.MoonState = 2;
    // The panel and the price bands are set up under separate guards, so a fault while loading a
    // panel file does not cost the histogram its bounds.
    GuardedFaults([&] {
        if (screen && Normal() && Settings.DataKind == 3) {
            std::string title;
            if (Settings.TorakuRatioFlag) {
                LoadTorakuRatioCsv();
                title = "騰落レシオ";
            } else if (Settings.ThreeSijoZanFlag) {
                MainState.SanShijoZanLoaded = LoadSanShijoZanCsv();
                title = "三市場残(評価損)";
            } else if (Settings.SaiteiZanFlag) {
                LoadZanCsv(1, s.ZanMax);
                title = "裁定残";
            }
            if (!title.empty()) {
                // The search starts near the first shown bar if that row exists and has a date,
                // otherwise at row 3.
                const int32_t r = MainState.DispStartDno - 1;
                s.StatRow = (r < 1 || r > SijoStatRowCount || SijoStatTable.Row(r).Date.Empty())
                                ? 3
                                : r;
                PanelTitle(canvas, title);
            }
        }
    });
    GuardedFaults([&] {
        if (!Settings.DispRuisekiDekidakaFlag) return;
        // A band is a 21st of the price scale. For a scale from 1,000 to 1,210 the step is 10 and
        // the bounds start at 980, two steps below the scale.
        const float step = (ScaleHigh - ScaleLow) / 7.0f / 3.0f;
        for (int k = 0; k < 22; ++k)
            s.Bounds[k] = ScaleLow - 2.0f * step + static_cast<float>(k) * step;
        std::fill(std::begin(s.Sums), std::end(s.Sums), 0.0);
    });
}

void AddPriceBandVolume(TPriceOverlayState& s, float price, float volume) {
    for (int k = 0; k < 22; ++k) {
        // Bounds rise with k, so the first hit is the narrowest fit. With bounds 980, 990 and
        // 1,000, both 985 and 990 go to band 1.
        if (s.Bounds[k] >= price) {
            s.Sums[k] += volume;
            return;
        }
    }
}

void DrawBarOverlays(TPriceOverlayState& s, const TKabukaDataBlock& bars, int32_t i, int32_t x,
                     int32_t w, TCanvas& canvas) {
    if (!s.Screen) return;
    GuardedFaults([&] { DrawComparison(s, bars, i, x, w, canvas); });
    GuardedFaults([&] { DrawMarketPanel(s, Bar(bars, i), i, x, canvas); });
    GuardedFaults([&] { DrawNValue(s, bars, i, x, canvas); });
    GuardedFaults([&] { DrawStopLine(s, bars, i, x, canvas); });
    // Some overlays draw with a wider pen; the volume bars and marks that follow expect width 1
    // here.
    canvas.Pen.Width = 1;
}

void DrawBarMarks(TPriceOverlayState& s, const TKabukaRec& bar, int32_t i, int32_t x,
                  int32_t issueIndex, TCanvas& canvas) {
    if (!s.Screen) return;
    GuardedFaults([&] { DrawGMark(bar, x, canvas); });
    GuardedFaults([&] { DrawWeekdayTick(bar, x, canvas); });
    GuardedFaults([&] { DrawKenriMark(s, bar, x, issueIndex, canvas); });
    GuardedFaults([&] { DrawMoon(s, bar, i, x, canvas); });
}

void DrawPriceBandHistogram(const TPriceOverlayState& s, TCanvas& c) {
    if (!s.Screen || !Settings.DispRuisekiDekidakaFlag || !Normal()) return;
    GuardedFaults([&] {
        double most = 0.0;
        int jm = 0;
        // Band 0 is left out of the maximum because it gathers whatever lies below the lowest
        // bound and could dwarf the others.
        for (int j = 1; j <= 22; ++j)
            if (s.Sums[j] > most) {
                most = s.Sums[j];
                jm = j;
            }
        if (!(most > 0.0)) return;  // nothing in the shown bands
        const float step = static_cast<float>(PricePaneBottom - PricePaneTop) / 7.0f / 3.0f;
        // The bars are laid from the bottom up to match Bounds: band 2 ends at PricePaneBottom,
        // just as Bounds[2] equals ScaleLow.
        float yb = static_cast<float>(PricePaneBottom) + 3.0f * step;
        c.Brush.Color = GetSettingColor(ciBand);
        c.Brush.Style = bsSolid;
        for (int j = 0; j <= 21; ++j) {
            // The fullest band reaches x = 150, and one with half its volume reaches 75.
            if (s.Sums[j] > 0.0)
                c.FillRect(2, SafeRound(yb - step + 1.0f),
                           SafeRound(static_cast<float>(s.Sums[j] / most * 150.0)),
                           SafeRound(yb - 3.0f));
            yb -= step;
        }
        c.Font.Size = 6;
        c.Font.Color = GetSettingColor(ciPanelTitle);
        c.Brush.Color = GetSettingColor(ciBkChart);
        const double unit = Settings.AshiKind == 0 ? 1000000.0 : 1000.0;
        // Writes the largest volume, in the unit chosen above, at the upper edge of its band.
        c.TextOut(65,
                  SafeRound(static_cast<float>(PricePaneBottom) + 3.0f * step -
                            static_cast<float>(jm + 1) * step),
                  NumToText(static_cast<float>(SafeRound(static_cast<float>(most / unit)))));
    });
}

float CalcNValue(const TKabukaDataBlock& bars, int32_t i) {
    int32_t& period = SisuPeriodTable.NValuePeriod;
    double sum = 0.0;
    // Bar 1 has no predecessor, so the sum stops before it, but it is still divided by the whole
    // period.
    for (int64_t k = i; k > static_cast<int64_t>(i) - period; --k) {
        if (k <= 1) break;
        const TKabukaRec& b = Bar(bars, k);
        const TKabukaRec& p = Bar(bars, k - 1);
        const float top = std::max(b.Open, b.Close), bottom = std::min(b.Open, b.Close);
        const float prevTop = std::max(p.Open, p.Close), prevBottom = std::min(p.Open, p.Close);
        // After a gap up the range starts at the previous body's top: with that top at 110, a body
        // from 115 to 120 and a high of 122, the bar adds 12. A gap down is the mirror case, and
        // overlapping bodies add high less low.
        if (bottom > prevTop) sum += std::fabs(b.High - prevTop);
        else if (top < prevBottom) sum += std::fabs(prevBottom - b.Low);
        else sum += std::fabs(b.High - b.Low);
    }
    if (period < 1) period = 15;
    return static_cast<float>(sum / period);
}

// The value 100 lies on PricePaneBottom. At 120, with ScaleStepPixels 50, a factor of 100 and
// ScaleY 1, the point is 20 / 50 * 100 = 40 rows higher; in pane mode 2 it is 20.
int32_t TorakuRatioToY(float v) {
    if (ScaleStepPixels == 0.0f) return 0;
    const float k = Settings.SisuPaneMode == 2 ? 50.0f : 100.0f;
    return SafeRound(static_cast<float>(PricePaneBottom) -
                     (v - 100.0f) / ScaleStepPixels * k * MainState.ScaleY);
}

// Zero lies on PricePaneBottom, and negative values fall below it.
int32_t SanShijoZanToY(float v) {
    if (ScaleStepPixels == 0.0f) return 0;
    return SafeRound(static_cast<float>(PricePaneBottom) -
                     v / ScaleStepPixels * 100.0f * MainState.ScaleY);
}

// The scale is centred on VolumePaneTop: with a pane height of 100, zero lies 50 rows below that
// edge and zanMax 50 rows above it, before ScaleY.
int32_t SaiteiZanToY(float v, int32_t zanMax) {
    if (zanMax <= 0) return 0;
    return SafeRound((static_cast<float>(VolumePaneTop) -
                      v / static_cast<float>(zanMax) * VolumePaneHeight + VolumePaneHeight / 2.0f) *
                         MainState.ScaleY +
                     static_cast<float>(MainState.ChartRect.Top));
}

// N is drawn six times as tall as the same amount on the price scale: 10 on a range of 600 and a
// height of 300 gives 30 rows instead of 5.
int32_t NValueToY(float n) {
    if (ScaleRange == 0.0f) return 0;
    return SafeRound((static_cast<float>(PricePaneBottom) - n * 6.0f * PricePaneHeight / ScaleRange) *
                     MainState.ScaleY);
}
