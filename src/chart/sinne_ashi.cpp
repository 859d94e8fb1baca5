/*
 * Walks the bars once, keeping the current line's edges, its direction and a bar counter, and from
 * these draws a box per priced bar and fills the direction series. The first priced bar opens a
 * line; a later bar extends it, turns it or repeats it unchanged, and extension is tested before
 * the turn. The walk may begin before the drawn range: such bars shape the line and the series,
 * but the helpers paint inside the range only. TSinnePass carries position and edges between the
 * loop and the helpers, and a null canvas in it turns the painting off.
 */
#include "chart/sinne_ashi.h"

#include "chart/chart_colors.h"
#include "chart/date_axis.h"
#include "chart/movement_chart_support.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/small_math.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Above any price: the lower edge of a line is never cut.
constexpr float NoBound = std::numeric_limits<float>::max();
constexpr uint8_t ciDeki = 15;

// X is the centre of the current bar's column, L and R its reach to either side. Low and High are
// the edges of the current line, both 0 until the first line is made.
struct TSinnePass {
    TCanvas* Canvas;  // null while only calculating
    int32_t X = 0, L = 1, R = 0;
    float Low = 0.0f, High = 0.0f;
};

// The start bar itself is outside and the end bar inside: a range of 10 to 20 draws bars 11 to 20.
bool InRange(int32_t j) { return Settings.RangeStartDno < j && j <= Settings.RangeEndDno; }

void LineBox(TSinnePass& p, int32_t j, uint8_t colourIndex) {
    if (p.Canvas == nullptr || !InRange(j)) return;
    MovementOutlineBox(*p.Canvas, p.X - p.L, PriceToY(p.Low), p.X + p.R, PriceToY(p.High),
                       GetSettingColor(colourIndex));
}

// The edges may come in either order. An old bottom of 100 with a close of 95 is stored as Low 95
// and High 100; a low of 0 means no earlier edge and falls back to the open.
void NewLine(TSinnePass& p, float low, float open, float close) {
    if (low == 0.0f) low = open;
    p.Low = low;
    p.High = close;
    if (p.Low > p.High) std::swap(p.Low, p.High);
}

// The turn label at (x, y) above (upper) or below the line, with the date and open of the
// bar after the turn (the empty bar past the last loaded one).
void TurnLabel(TSinnePass& p, int32_t j, bool upper, int32_t y, const TKabukaDataBlock& bars) {
    if (p.Canvas == nullptr || !InRange(j)) return;
    TCanvas& c = *p.Canvas;
    const TKabukaRec& next = MovementBarOrEmpty(bars, static_cast<int64_t>(j) + 1);
    c.Pen.Color = clSilver;
    c.Pen.Style = psSolid;
    c.Font.Size = 8;
    c.Font.Color = clSilver;
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetSettingColor(ciChartBk);
    // Screen y grows downwards, so -1 carries the stroke and both texts upwards.
    const int32_t d = upper ? -1 : 1;
    c.MoveTo(p.X, y + 10 * d);
    c.LineTo(p.X, y + 60 * d);
    c.TextOut(p.X - 18, y + 60 * d, MovementDateText(next));
    c.TextOut(p.X - 13, y + 75 * d, FloatToText1(next.Open));
}

}  // namespace

void DrawSinneAshi(int32_t startDno, int32_t endDno, const TKabukaDataBlock* bars, TCanvas* canvas,
                   TCanvas* dateCanvas, uint8_t calcOnly, uint8_t volume, int32_t issueIndex,
                   TSisuSeries& series) {
    TSettingsRec& s = Settings;
    // The default is stored in the settings, not just used for this call.
    if (s.SinneAshiNum == 0) s.SinneAshiNum = 3;
    const int32_t n = s.SinneAshiNum;
    const std::string errorText = "N本新値足にエラーがありました。";
    RunMovementDrawer(errorText, [&] {
        const TMainState& m = MainState;
        const int32_t w = RoundChecked(static_cast<double>(CandleDotWidth()) * m.ScaleX);
        // Cleared ahead of the checks, so a refused call leaves an empty series rather than the
        // last one.
        series.Clear();
        if (startDno < 1 || startDno > MaxBarCount || bars == nullptr) return;
        TSinnePass p{calcOnly == 0 ? canvas : nullptr};
        p.X = CheckedAdd(m.ChartRect.Left, w);
        MovementHalfWidths(w, !(s.ChartKind == 6 || s.ChartKind == 7), p.L, p.R);
        int32_t f = 0;
        for (int32_t j = startDno; j <= s.RangeEndDno; ++j)
            if (MovementBar(*bars, j).Open != 0.0f) {
                f = j;
                break;
            }
        if (f == 0) return;
        // The bar after the first priced one decides the starting direction; equal closes count as
        // rising.
        bool up = MovementBarOrEmpty(*bars, static_cast<int64_t>(f) + 1).Close >= MovementBar(*bars, f).Close;
        int32_t c = n;
        if (canvas != nullptr) {
            // The indicator image's brush, as the chart over the candles leaves it.
            MainState.SisuBox.Canvas().Brush.Color = GetSettingColor(ciChartBkSisu);
            MainState.SisuBox.Canvas().Brush.Style = bsSolid;
        }
        const int32_t y0 = CheckedAdd(RoundChecked(static_cast<double>(VolumePaneBottom) * m.ScaleY),
                                      m.ChartRect.Top);
        int32_t lastMonth = 0;
        for (int32_t j = f; j <= endDno; ++j) {
            const TKabukaRec& b = MovementBar(*bars, j);
            // A bar without an open takes no column, leaves the line and counter alone and keeps
            // its cleared series value.
            if (b.Open == 0.0f) continue;
            if (j > s.RangeStartDno) p.X = CheckedAdd(p.X, w);
            const float prev = j >= 2 ? MovementBar(*bars, j - 1).Close : 0.0f;
            // The counter grows by one with each unchanged bar, which holds this index still. With
            // N 3 and a line begun at bar 20, bars 21 and 22 (counter 3, then 4) both look at bar
            // 17.
            const int64_t mi = static_cast<int64_t>(j) - c - 1;
            if (up && (j == f || b.Close > p.High)) {
                // The new box stands on the top of the old line; without a previous close or an
                // existing line it starts at the open.
                NewLine(p, prev != 0.0f && p.Low != 0.0f && p.High != 0.0f ? MaxFloat3(p.Low, p.High, 0.0f) : b.Open,
                        b.Open, b.Close);
                LineBox(p, j, ciAshiUp);
                c = n;
                series[j] = 1.0f;
            } else if (!up && (j == f || b.Close < p.Low)) {
                NewLine(p, prev != 0.0f ? MinPositive3(p.Low, p.High, NoBound) : b.Open, b.Open, b.Close);
                LineBox(p, j, ciAshiDn);
                c = n;
                // The test j > c + 1 keeps the compared bar at 1 or later, and it must come before
                // the bars are read.
                series[j] = 0.0f;
            } else if (up && j > c + 1 &&
                       MinPositive3(MovementBar(*bars, mi).Open, MovementBar(*bars, mi).Close, NoBound) > b.Close) {
                // Taken before NewLine overwrites the edges. A rising line from 100 to 110 that
                // turns on a close of 95 gives a falling box from 95 to 100, with the label above
                // 100.
                const float ended = MinPositive3(p.Low, p.High, NoBound);
                NewLine(p, ended, b.Open, b.Close);
                TurnLabel(p, j, true, PriceToY(ended), *bars);
                LineBox(p, j, ciAshiDn);
                up = false;
                c = n;
                series[j] = 0.0f;
            } else if (!up && j > c + 1 &&
                       MaxFloat3(MovementBar(*bars, mi).Open, MovementBar(*bars, mi).Close, 0.0f) < b.Close) {
                NewLine(p, MaxFloat3(p.Low, p.High, 0.0f), b.Open, b.Close);
                TurnLabel(p, j, false, PriceToY(p.Low), *bars);
                LineBox(p, j, ciAshiUp);
                up = true;
                c = n;
                series[j] = 1.0f;
            } else if (up) {
                LineBox(p, j, ciAshiUp);
                const int32_t yL = PriceToY(p.Low), yH = PriceToY(p.High);
                // An unchanged rising bar gets a thicker left edge, two strokes wide, unless its
                // box is under 2 pixels tall.
                if (p.Canvas != nullptr && InRange(j) && prev != 0.0f && std::abs(yL - yH) >= 2) {
                    TCanvas& cv = *p.Canvas;
                    cv.Pen.Color = GetSettingColor(ciAshiUp);
                    for (int32_t x : {p.X - p.L - 1, p.X - p.L}) {
                        cv.MoveTo(x, yL - 1);
                        cv.LineTo(x, yH + 1);
                    }
                }
                c = CheckedAdd(c, 1);
                series[j] = 1.0f;
            } else {
                LineBox(p, j, ciAshiDn);
                c = CheckedAdd(c, 1);
                series[j] = 0.0f;
            }
            c = std::max(c, n);
            // The series value is already set here, so a calculating pass can leave out the rest.
            if (p.Canvas == nullptr) continue;
            TCanvas& cv = *p.Canvas;
            if (j > f && volume != 0) {
                cv.Pen.Color = GetSettingColor(ciDeki);
                if (b.Dekidaka != 0.0f && VolumeScaleMax != 0.0f && InRange(j)) {
                    cv.Pen.Style = psSolid;
                    cv.MoveTo(p.X, y0);
                    cv.LineTo(p.X, DekidakaToY(b.Dekidaka));
                }
            }
            // Only the upper four bits of Mark count: 0x10 brings the G, 0x0F does not.
            if (s.DataKind == 7 && (b.Mark & 0xF0) != 0 && InRange(j) && m.MacroRunStatus == 0) {
                cv.Font.Color = clSilver;
                cv.Brush.Color = GetSettingColor(ciChartBk);
                cv.TextOut(p.X - 3,
                           CheckedAdd(RoundChecked((PricePaneTop + 22.0) * m.ScaleY), m.ChartRect.Top), "G");
            }
            if (!s.WideMeigaraFlag && InRange(j)) {
                int32_t counter = 99;
                DrawDateAxis(issueIndex, j, &cv, dateCanvas, p.X, w, lastMonth, b.Date.View(), counter);
            }
        }
    });
}
