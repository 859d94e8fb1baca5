/*
 * Draws the series table SihyoSeries as a line chart on a canvas, and fills one slot of that table
 * from a comma-separated file. DrawSihyoChart runs the steps in a fixed order: the date axis pass
 * also collects the largest and smallest values, ScaleLimits widens these into the scale, and the
 * value axis and the lines then share that scale. The line pass hands the height of each slot's
 * last point to the labels at the right. Points and slots count from 1, and a value of 0 stands
 * for a missing point in the range and at the start of a line segment.
 */
#include "pages/sihyo_chart.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

// Both counts are only read in this file: they give the number of rows in the legend and the
// figure printed under the two average labels.
int32_t MinnaBuyCount = 0;
int32_t MinnaSellCount = 0;

namespace {

constexpr int32_t kSlots = 11;
// One above the largest 32-bit integer, so ScaleLimits can tell from a minimum still above
// 2147483647 that no non-zero value was found.
constexpr double kNoMinimum = 2147483648.0;
// The fixed scale of ratios that stay close to 10.
constexpr double kFixedMin = 9.4;
constexpr double kFixedMax = 10.4;
// Four steps of 0.25 lead exactly from 9.4 to 10.4, which fits the five labels of the value axis;
// the three constants must change together.
constexpr double kFixedStep = 0.25;

// Slots 1..11 at [0..10] (TColor is 0x00BBGGRR).
constexpr TColor kSeriesColors[kSlots] = {
    0x0000FF,  // red
    0xFF0000,  // blue
    0x000000,  // black
    0x008080,  // olive
    0x008000,  // green
    0x800080,  // purple
    0x000080,  // maroon
    0xF0CAA6,  // sky blue
    0xFF00FF,  // fuchsia
    0x808000,  // teal
    0xC0DCC0,  // money green
};

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The two-digit year of a date text (0 when it does not read).
int32_t YearOf(const TSihyoPoint& p) { return TextToInt(p.Date.View().substr(0, 2)); }

// The limit rounded to the unit away from the data: up for a maximum, down for a minimum.
double UnitUp(double r, int32_t unit) { return std::ceil(r / unit) * unit; }
// floor goes towards minus infinity, so negative limits also move away from the data: with unit
// 10, -12 becomes -20, while UnitUp turns 101 into 110.
double UnitDown(double r, int32_t unit) { return std::floor(r / unit) * unit; }

void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// Edges in pixels with y growing downwards, so T is less than B. X and Q come from integer
// divisions; everything that places a value must use 4 * Q and not B - T, or lines and scale
// labels drift apart by the lost remainder.
struct TChartFrame {
    int32_t L = 50, R = 0, T = 20, B = 0;
    int32_t X = 0;  // point spacing
    int32_t Q = 0;  // band height
    int32_t S = 1;  // label step
};

// The formal name of the issue with the code (the short name when it has none).
std::string IssueName(int32_t index) {
    if (MeigaraList == nullptr || index < 1 || index > MaxMeigaraCount) return std::string();
    const TMeigaraRec& r = MeigaraList->Rec[index];
    return r.FormalName.Empty() ? r.Name.Str() : r.FormalName.Str();
}

// Step 5: the range of the named series and the date axis.
void DrawDateAxis(TCanvas& c, const TChartFrame& f, int32_t n, double e, const TSihyoNames& names,
                  const TSihyoChartList& list, int32_t year, double& maxV, double& minV) {
    // The dates of slot 1 serve all series, so a point of another slot is placed by its number and
    // not by its own date.
    const TSihyoSeries& first = SihyoSeries[1];
    int32_t x = f.L;
    int32_t yearStart = f.L;
    bool yearPassed = false;
    for (int32_t j = 1; j <= n; ++j) {
        if (YearOf(first[j]) != year) {
            if (x - f.L > 80 && !first[j].Date.Empty()) yearPassed = true;
            yearStart = x + f.X;
            year = YearOf(first[j]);
        }
        c.Font.Color = clBlack;
        c.Font.Style = 0;
        for (int32_t s = 1; s <= kSlots; ++s) {
            // A slot other than 1 that starts with 0 has no influence on the range.
            if (names[s].empty() || (s != 1 && SihyoSeries[s][1].Value == 0)) continue;
            const double v = e * SihyoSeries[s][j].Value;
            if (v > maxV) maxV = v;
            // A 0 is a gap in the data and must not pull the minimum down to the zero line.
            if (v != 0 && v < minV) minV = v;
        }
        const std::string d(first[j].Date.View().substr(0, 6));
        // The width is measured on the six digits without slashes; the 6 extra pixels shift the
        // longer label further left to make up for them.
        const int32_t h = c.TextWidth(d) / 2 + 6;
        // "240305" becomes "24/03/05". The min calls keep the start within a short or empty date,
        // where substr would otherwise throw and end the whole drawing.
        const std::string label = d.substr(0, 2) + "/" + d.substr(std::min<std::size_t>(2, d.size()), 2) +
                                  "/" + d.substr(std::min<std::size_t>(4, d.size()), 2);
        // The width and the pen colour go back to normal because the grid lines below use the same
        // pen. The font stays red for this point's own axis label and turns black at the next
        // point.
        if (!list.Date.empty() && list.Date == d) {
            c.Pen.Color = clRed;
            c.Pen.Width = 2;
            c.Pen.Style = psSolid;
            Line(c, x, f.B, x, f.T);
            c.Pen.Width = 1;
            c.Pen.Color = clBlack;
            c.Font.Color = clRed;
            c.TextOut(x - h, f.B - 45, label);
            c.TextOut(x - h - 10, f.B - 25, "ファイルの日付");
        }
        // Every S-th point gets a vertical line, and every third of these is solid and labelled.
        // With n = 100 and S = 5 the labels stand at points 1, 15, 30 and so on, and at 100
        // because it is the last. Point 1 lies on the frame's left edge and needs no line.
        if (j == 1 || j % f.S == 0) {
            if (j == 1 || j % (3 * f.S) == 0 || j == n) {
                c.TextOut(x - h, f.B + 7, label);
                c.Pen.Style = psSolid;
            } else {
                c.Pen.Style = psDot;
            }
            if (j > 1) Line(c, x, f.B, x, f.T);
        }
        x += f.X;
    }
    // x is now one spacing past the last point, so the year text starts halfway between the start
    // of the last year and the end of the data.
    if (!yearPassed && !first[n].Date.Empty()) {
        c.Font.Color = clBlue;
        c.TextOut((x - yearStart) / 2 + yearStart, f.B + 23, "20" + first[n].Date.Str().substr(0, 2));
    }
}

// Step 7: the limits of the scale; false when nothing can be drawn.
bool ScaleLimits(int32_t roundUnit, double& maxV, double& minV, double& step) {
    if (minV > 2147483647.0) return false;
    // A unit of 0 or less would break the divisions in UnitUp and UnitDown.
    const int32_t unit = roundUnit > 0 ? roundUnit : 1;
    if (minV >= kFixedMin && maxV <= kFixedMax) {
        minV = kFixedMin;
        maxV = kFixedMax;
        step = kFixedStep;
    } else if (minV < 0) {
        // A margin of an eighth on both sides, so that the frame holds every value.
        maxV = UnitUp(maxV + std::fabs(maxV) / 8, unit);
        // With unit 10, values from -80 to 40 first widen to -90 and 45, then round to -90 and 50,
        // which gives a step of 35.
        minV = UnitDown(minV + minV / 8, unit);
        step = Round((maxV - minV) / 4);
    } else {
        // The order matters, as the lower margin uses the maximum already widened. With unit 10,
        // values from 100 to 200 give a maximum of 220, then 100 - 120 / 8 = 85, rounded down to
        // 80, and a step of 35.
        maxV = UnitUp(maxV + (maxV - minV) / 5, unit);
        minV = UnitDown(minV - (maxV - minV) / 8, unit);
        // A flat series that is a multiple of the unit would leave no range at all.
        if (maxV == minV) {
            // A series constantly at 500 with unit 10 gets the limits 490 and 510.
            maxV += unit;
            minV -= unit;
        }
        step = Round((maxV - minV) / 4);
    }
    // DrawSeriesLines divides by maxV - minV, so an empty range must never get past this point.
    return maxV != 0 && minV != 0 && maxV > minV;
}

void DrawValueAxis(TCanvas& c, const TChartFrame& f, double minV, double step) {
    // Only the fixed scale starts on a fraction, since the other limits are multiples of a whole
    // unit. Its labels then read 9.40, 9.65, 9.90, 10.15 and 10.40.
    const bool fraction = minV != std::floor(minV);
    double y = f.B;
    double v = minV;
    for (int32_t k = 0; k <= 4; ++k) {
        c.Pen.Style = psDot;
        const int32_t iy = Round(y);
        // The lowest and the highest label belong to the frame's own edges, so only the three
        // heights between them get a dotted line.
        if (k >= 1 && k <= 3) Line(c, f.L, iy, f.R, iy);
        const std::string whole = NumToText(static_cast<float>(v));
        const TSize size = c.TextExtent(whole);
        if (fraction)
            c.TextOut(f.L - size.cx - 20, Round(y - size.cy / 2.0), FloatToFixedText(4, 2, v));
        else
            c.TextOut(f.L - size.cx - 3, Round(y - size.cy / 2.0), whole);
        y = Round(y - f.Q);
        v += step;
    }
}

// Step 10: the lines; lastY gets the height of each slot's last point.
void DrawSeriesLines(TCanvas& c, const TChartFrame& f, int32_t n, double e, double minV, double maxV,
                     const TSihyoNames& names, std::array<int32_t, 12>& lastY) {
    c.Pen.Style = psSolid;
    // Height 0 means that there is no previous point yet.
    std::array<int32_t, 12> prevY{};
    int32_t x = f.L;
    for (int32_t j = 1; j <= n; ++j) {
        std::array<int32_t, 12> y{};
        for (int32_t s = 1; s <= kSlots; ++s) {
            // Maps minV to B and maxV to B - 4 * Q. With B = 460, Q = 110 and limits 80 and 220,
            // the value 150 lies at 460 - 70 / 140 * 440 = 240.
            y[s] = Round(f.B - (e * SihyoSeries[s][j].Value - minV) / (maxV - minV) * 4 * f.Q);
            // A segment needs a named slot and a non-zero value at its start, so the empty leading
            // points of a short series draw nothing.
            if (j > 1 && !names[s].empty() && prevY[s] != 0 && SihyoSeries[s][j - 1].Value != 0) {
                c.Pen.Color = SihyoSeriesColor(s);
                c.Pen.Width = s == 1 ? 2 : 1;
                Line(c, x - f.X, prevY[s], x, y[s]);
                c.Pen.Width = 1;
            }
        }
        x += f.X;
        prevY = y;
    }
    // Heights are kept for unnamed slots too, so DrawRightLabels can index every slot.
    lastY = prevY;
}

void DrawHeader(TCanvas& c, int32_t viewKind) {
    c.Font.Color = clRed;
    if (viewKind == 12) {
        // The flag for the upper six is tested first and wins if both are set.
        const char* text = Settings.UpAllwayRateFlag   ? "＜上位６業種＞"
                           : Settings.DnAllwayRateFlag ? "＜下位６業種＞"
                                                       : "＜ユーザー選択業種＞";
        c.TextOut(60, 30, text);
    } else if (viewKind == 15) {
        const int32_t i = MainState.MeigaraIndex;
        if (MeigaraList == nullptr || i < 1 || i > MaxMeigaraCount) return;
        c.TextOut(60, 30, "＜" + NumToText(MeigaraList->Rec[i].Code) + ":" + IssueName(i) + "＞");
    }
}

void DrawRightLabels(TCanvas& c, const TChartFrame& f, int32_t n, const TSihyoNames& names,
                     const std::array<int32_t, 12>& lastY) {
    // The last point lies at L + (n - 1) * X, and the labels start to the right of it.
    int32_t lx = f.L + n * f.X - f.X + 10;
    if (n % (2 * f.S) != 0) lx -= f.X;
    c.Font.Size = 9;
    c.Font.Style = 0;
    for (int32_t s = 1; s <= kSlots; ++s) {
        c.Font.Color = SihyoSeriesColor(s);
        // The label shows the last value relative to the first: 100 rising to 125 gives 1.25. A
        // first value of 0 cannot be a divisor, so only the name is printed then.
        const float first = SihyoSeries[s][1].Value;
        if (first != 0 && (s == 1 || !names[s].empty())) {
            c.TextOut(lx + 10, lastY[s] - 5,
                      names[s] + "( " + FloatToFixedText(3, 2, SihyoSeries[s][n].Value / first) + " )");
            // The issue count hangs on this exact name in slot 2, and the one below on its name in
            // slot 3; a caller that words the name differently loses the count line.
            if (s == 2 && names[s] == "買い平均")
                c.TextOut(lx + 30, lastY[2] + 10, "(" + NumToText(static_cast<float>(MinnaBuyCount)) + "銘柄)");
            if (s == 3 && names[s] == "売り平均")
                c.TextOut(lx + 30, lastY[3] + 10, "(" + NumToText(static_cast<float>(MinnaSellCount)) + "銘柄)");
        } else {
            c.TextOut(lx + 10, lastY[s] - 5, names[s]);
        }
    }
}

// Moves the caller's y down 15 pixels per issue, also for an empty code, so that rows keep their
// place. Issue i takes the colour of slot i + 1.
void DrawListSide(TCanvas& c, int32_t& y, int32_t count, const TFieldTable* codes, const char* heading) {
    c.TextOut(75, y, heading);
    for (int32_t i = 1; i <= count; ++i) {
        c.Font.Color = SihyoSeriesColor(i + 1);
        y += 15;
        const std::string code = codes != nullptr ? std::string((*codes)[i]) : std::string();
        if (code.empty()) continue;
        int32_t index = 0;
        // An unknown code is still listed, with an empty name behind it.
        const std::string name = MeigaraCodeToIndex(code, index) ? IssueName(index) : std::string();
        c.TextOut(80, y, code + " : " + name);
    }
}

void DrawLegend(TCanvas& c, const TSihyoChartList& list) {
    c.Font.Color = clRed;
    c.Font.Style = fsBold;
    c.Font.Size = 10;
    c.TextOut(75, 30, "ファイル名：" + list.FileName);
    int32_t y = 50;
    c.Font.Color = clBlack;
    if (list.Side == 1 && MinnaBuyCount > 0) DrawListSide(c, y, MinnaBuyCount, list.BuyCodes, "「買い銘柄」");
    // The gap depends on the buy count alone, not on the side shown: a sell list starts at 80 when
    // there are buy issues and at 50 when there are none.
    if (MinnaBuyCount > 0) y += 30;
    c.Font.Color = clBlack;
    c.Font.Style = fsBold;
    if (list.Side == 2 && MinnaSellCount > 0) DrawListSide(c, y, MinnaSellCount, list.SellCodes, "「売り銘柄」");
    c.Font.Style = 0;
}

}  // namespace

TColor SihyoSeriesColor(int32_t slot) {
    return slot >= 1 && slot <= kSlots ? kSeriesColors[slot - 1] : clBlack;
}

void ClearSihyoImage(TCanvas& canvas, int32_t width, int32_t height) {
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(1, 1, width, height);
    canvas.Font.Color = clBlack;
}

void DrawSihyoChart(int32_t viewKind, TCanvas& c, int32_t pointCount, int32_t width, int32_t height,
                    int32_t roundUnit, int32_t scaleExponent, const std::string& title,
                    const TSihyoNames& names, const TSihyoChartList& list) {
    try {
        // Stored ahead of every early return, so it holds the latest request even when no chart
        // appears.
        MainState.SihyoScaleExponent = scaleExponent;
        c.Pen.Width = 1;
        c.Pen.Color = clBlack;
        c.Pen.Style = psSolid;
        c.Brush.Color = clWhite;
        c.Font.Color = clBlack;
        // The old picture is wiped before the checks, so a return further down leaves a blank or
        // partly drawn image and never the previous chart.
        ClearSihyoImage(c, width, height);

        const int32_t n = std::min(pointCount, SihyoSeriesPoints);
        TChartFrame f;
        f.R = width - 30;
        f.B = height - 40;
        // A tenth more columns than points leaves room at the right for the labels. With width 960
        // and n = 100 there are 110 columns of 8 pixels; the last point lies at 842 and the frame
        // ends at 930.
        const int32_t columns = Round(1.1 * n);
        if (n <= 0 || columns <= 0) return;
        f.S = std::max(columns / 20, 1);
        f.X = (f.R - f.L) / columns;
        f.Q = std::abs(f.T - f.B) / 4;
        const double e = std::pow(10.0, scaleExponent);

        c.Pen.Color = clBlack;
        c.MoveTo(f.L, f.B);
        c.LineTo(f.R, f.B);
        c.LineTo(f.R, f.T);
        c.LineTo(f.L, f.T);
        c.LineTo(f.L, f.B);
        c.Font.Color = clBlack;
        c.Font.Size = 10;

        // Leading points can lack a date when the series is shorter than the chart, so the
        // starting year comes from the first dated point.
        int32_t datedPoint = SihyoSeriesPoints;
        for (int32_t j = 1; j < SihyoSeriesPoints; ++j)
            if (!SihyoSeries[1][j].Date.Empty()) {
                datedPoint = j;
                break;
            }
        const int32_t year = YearOf(SihyoSeries[1][datedPoint]);
        if (year == 0) return;

        double maxV = 0;
        double minV = kNoMinimum;
        DrawDateAxis(c, f, n, e, names, list, year, maxV, minV);
        double step = 0;
        // The frame and the date axis are already on the canvas here and stay there when the scale
        // fails.
        if (!ScaleLimits(roundUnit, maxV, minV, step)) return;

        c.Font.Color = clBlue;
        // The factor that turns a scale label back into the real value: exponent -2 draws 25000 as
        // 250, marked ×100.
        const char* note = scaleExponent == -4   ? "×10000"
                           : scaleExponent == -3 ? "×1000"
                           : scaleExponent == -2 ? "×100"
                           : scaleExponent == -1 ? "×10"
                                                 : "";
        if (*note != '\0') c.TextOut(5, 40, note);
        c.Pen.Width = 1;
        c.Font.Color = clBlack;
        DrawValueAxis(c, f, minV, step);

        std::array<int32_t, 12> lastY{};
        DrawSeriesLines(c, f, n, e, minV, maxV, names, lastY);

        c.Font.Color = clBlack;
        c.Font.Style = fsBold;
        c.Font.Size = 10;
        c.TextOut(Round((width - f.L - 10) / 2.0) + f.L - Round(c.TextWidth(title) / 2.0), f.T + 7, title);
        c.Font.Style = 0;

        DrawHeader(c, viewKind);
        DrawRightLabels(c, f, n, names, lastY);
        if (list.Show) DrawLegend(c, list);
    } catch (const std::exception&) {
    }
}

std::string DateToMonthDayText(const std::string& date) {
    int32_t month = 0;
    int32_t day = 0;
    // The short form has the month in its second character and the day in its last two: "03/05"
    // gives month 3 and day 5, the same as "240305" in the long form.
    if (date.size() == 5) {
        month = TextToInt(date.substr(1, 1));
        day = TextToInt(date.substr(3, 2));
    } else {
        month = TextToInt(date.substr(std::min<std::size_t>(2, date.size()), 2));
        day = TextToInt(date.substr(std::min<std::size_t>(4, date.size()), 2));
    }
    return NumToText(static_cast<float>(month)) + "月" + NumToText(static_cast<float>(day)) + "日";
}

bool LoadSihyoCsvSeries(const std::string& fileName, TSihyoSeries& slot, TFieldTable& lastFields,
                        int32_t& count, int32_t column) {
    if (fileName.empty()) return true;
    std::string folder;
    if (Settings.DataKind == 3)
        folder = Settings.TextDir.Str();
    else if (Settings.DataKind == 0)
        folder = Settings.UsaDir.Str();
    else
        return true;
    const std::string path = JoinPath(folder, fileName);
    std::error_code ec;
    if (!std::filesystem::exists(SysPath(path), ec)) return true;
    try {
        // From here on the old points are gone, even if the file turns out to be empty or
        // unreadable.
        for (TSihyoPoint& p : slot) p = TSihyoPoint{};
        std::vector<std::string> lines;
        if (!ReadTextLines(path, lines)) return false;
        if (lines.empty()) return true;
        SplitFields(',', lines.back(), lastFields);
        const int32_t total = static_cast<int32_t>(lines.size());
        const int32_t n = Settings.MaxOtherDataNum;
        // With 301 lines and n = 100 the rows 201 to 300 are read. A file with fewer than n lines
        // is read from index 1, which leaves out its first line.
        const int32_t start = total >= n ? total - n : 1;
        // Set only once the file has lines; LoadCsvSlot relies on an untouched count to recognise
        // a file that was not read.
        count = 0;
        TFieldTable fields;
        for (int32_t i = std::max(start, 0); i < total; ++i) {
            const std::string& line = lines[static_cast<std::size_t>(i)];
            // Rows that do not start with a digit, such as a heading, are passed over and take no
            // point.
            if (line.empty() || line[0] < '0' || line[0] > '9') continue;
            if (count >= SihyoSeriesPoints) break;
            SplitFields(',', line, fields);
            // Raised before the store, so the points fill 1..count and index 0 stays unused.
            ++count;
            slot[count].Date = fields[1].substr(0, 10);
            slot[count].Value = TextToFloat(fields[column]);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
