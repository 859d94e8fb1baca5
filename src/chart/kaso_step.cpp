/*
 * Reveals one further bar of the current trade record by editing the existing chart images. The
 * work is split over two calls: ScrollChartOneBar shifts the pictures and restores the parts that
 * must stay in place, and if it answers true, StepKasoData advances the record and draws the new
 * bar. StepKasoData does not scroll and uses the same x each time, so without the scroll the new
 * bar would land on the previous one. Both find the record through KasoTradeState and the images
 * through MainState.
 */
#include "chart/kaso_step.h"

#include "chart/chart_title.h"
#include "chart/price_pane.h"
#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/chart_units.h"
#include "data/price_model.h"
#include "data/state_queries.h"
#include "indicators/sisu_scale.h"
#include "indicators/sisu_step.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QImage>
#include <QPainter>


namespace {

constexpr uint8_t ciSisuTanki = 16;
constexpr uint8_t ciSisuChuki = 17;
constexpr uint8_t ciSisuChoki1 = 18;
constexpr uint8_t ciSisuChoki2 = 40;
constexpr uint8_t ciSisuChoki3 = 41;
constexpr uint8_t ciChartMemoriLine = 37;

const TKabukaRec& Bar(int32_t i) { return KabukaData->Rec[CheckedIndex(i, 0, MaxBarCount)]; }

// The current record, or null when there is none.
TKasoTradeRec* CurrentRecord() {
    // Record numbers start at 1. The pointer leads into the global table, so a change through it
    // is a change of the trade itself.
    const int32_t no = KasoTradeState.NowDno;
    if (KasoTradeState.NowCode == 0 || no < 1 || no > KasoTradeRecordCount) return nullptr;
    return &KasoTradeState.Trades[no];
}

// The next step would reach the end of the loaded bars.
bool StepPastData(const TKasoTradeRec& r) { return r.EndDno >= KabukaCount - 1; }

// Month number of a "YYMMDD" date; 0 when it holds none.
int32_t MonthOf(const TKabukaRec& b) {
    const std::string date = b.Date.Str();
    if (date.size() < 4) return 0;
    // "240315" gives 0 * 10 + 3 = 3.
    return (date[2] - '0') * 10 + (date[3] - '0');
}

void DrawMonthMark(int32_t e, int32_t x) {
    // Bar 1 has no earlier bar to compare its month with.
    if (e < 2) return;
    const int32_t month = MonthOf(Bar(e));
    if (month == MonthOf(Bar(e - 1))) return;
    const bool labels = MainState.mnKasoDispData;
    const uint8_t ashi = Settings.AshiKind;
    // Kind 0 marks each change of month, kind 1 only changes into an even month, and other kinds
    // get no mark.
    const bool shown = ashi == 0 || (ashi == 1 && month % 2 == 0);
    if (!shown) return;
    if (labels) {
        TCanvas& c = MainState.YYMMDateBox.Canvas();
        c.Font.Size = 9;
        c.Font.Color = c.Brush.Color == 0 ? clWhite : clBlack;
        const TBrushStyle style = c.Brush.Style;
        // The digits are drawn without a background box, and the style is put back afterwards
        // because the canvas is shared with other drawing.
        c.Brush.Style = bsClear;
        c.TextOut(x - 6, 1, NumToText(static_cast<float>(month)));
        c.Brush.Style = style;
        return;
    }
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Pen.Color = GetSettingColor(ciChartMemoriLine);
    c.Pen.Width = 1;
    c.Pen.Style = psDot;
    c.MoveTo(x, VolumePaneTop);
    c.LineTo(x, VolumePaneBottom);
    c.Pen.Style = psSolid;
}

// Row of the blanked field at the top right of the chart.
int32_t SignFieldRow() {
    const TSettingsRec& s = Settings;
    if (!s.TrendLineFlag) return 10;
    if (s.WeeklySignOnFlag || IsSimulationOn() || s.TankiSignOnFlag) return 60;
    return 27;
}

}  // namespace

void ScrollImage(TBitmap& image, int32_t dx) {
    const int32_t left = 2, right = image.Width() - 4, height = image.Height();
    if (right - left <= 0 || height <= 0 || dx == 0) return;
    TCanvas& c = image.Canvas();
    c.EndPaint();
    // The shift is painted into a copy, so the source is not overwritten while it is still being
    // read.
    QImage moved = image.Image();
    {
        QPainter p(&moved);
        p.setClipRect(left, 0, right - left, height);
        p.drawImage(dx, 0, image.Image());
        const TColor bg = c.Brush.Color;
        // TColor keeps red in the lowest byte and blue in the third, so the bytes are taken apart
        // in that order for QColor.
        const QColor fill(bg & 0xFF, (bg >> 8) & 0xFF, (bg >> 16) & 0xFF);
        // With a width of 400 and dx = -8 the clip runs from 2 to 396, and the strip from 388 to
        // 396 is filled.
        if (dx < 0) p.fillRect(right + dx, 0, -dx, height, fill);
        else p.fillRect(left, 0, dx, height, fill);
    }
    image.Assign(moved);
}

bool ScrollChartOneBar() {
    try {
        const TKasoTradeRec* r = CurrentRecord();
        if (r == nullptr || StepPastData(*r)) return true;
        TMainState& m = MainState;
        const TKabukaRec& d = Bar(r->EndDno);
        // One fourteenth of the scale's range. A scale of 1000 to 1700 gives 50, so a close above
        // 1650 or below 825 leads to the full redraw.
        const float unit = (ScaleHigh - ScaleLow) / 7 / 2;
        if (ScaleHigh - unit < d.Close || ScaleLow - 3.5f * unit > d.Close ||
            d.Dekidaka > 1.2f * DataMaxVolume) {
            RedrawChart(true, m.MeigaraIndex);
            return false;
        }
        const int32_t w = CandleDotWidth();
        ScrollImage(m.ChartBox, -w);
        ScrollImage(m.SisuBox, -w);
        if (m.mnKasoDispData) ScrollImage(m.YYMMDateBox, -w);
        // The title, the sign field and the pane scales moved with the picture, so they are drawn
        // again at their fixed places.
        DrawChartTitle(&m.ChartBox.Canvas(), m.MeigaraIndex);
        m.ChartBox.Canvas().TextOut(m.ChartBox.Width() - 60, SignFieldRow(), "      ");
        DrawSisuPaneScales(false, &m.SisuBox.Canvas(), &m.SisuMemoriBox.Canvas(), m.MeigaraIndex, 0, 0, 0.0f);
        MainWindowServices().UpdateChartImages();
        return true;
    } catch (...) {
        return false;
    }
}

void StepKasoData() {
    try {
        TKasoTradeRec* r = CurrentRecord();
        if (r == nullptr) {
            ShowMessage("NowCode/NowNoがゼロです。");
            return;
        }
        // Tested before the record moves, so that a refused press leaves the range alone.
        if (StepPastData(*r)) {
            WarningBeep();
            ShowMessage("この銘柄の最大データ数を超えました。\r\n新規銘柄で実行して下さい。");
            return;
        }
        // Both ends move together, so the number of bars in view stays the same.
        r->StartDno = CheckedAdd(r->StartDno, 1);
        r->EndDno = CheckedAdd(r->EndDno, 1);
        TSettingsRec& s = Settings;
        // The settings' range follows the record, so that a later full redraw can show the same
        // bars.
        s.RangeStartDno = r->StartDno;
        s.RangeEndDno = r->EndDno;
        const int32_t e = r->EndDno;

        TMainState& m = MainState;
        const int32_t w = SafeRound(static_cast<float>(CandleDotWidth()) * m.ScaleX);
        int32_t hl = 1, hr = 0;
        BarHalfWidths(w, hl, hr);
        // The distance from the left edge depends only on the number of bars in view: bars 101 to
        // 200 at w = 6 put the new one at 600, and so does the next step with 102 to 201.
        const int32_t x = CheckedAdd(m.ChartRect.Left, CheckedMul(w, CheckedAdd(CheckedSub(e, r->StartDno), 1)));
        const TKabukaRec& b = Bar(e);
        TCanvas& chart = m.ChartBox.Canvas();
        DrawRosokuAshi(true, chart, m.MeigaraIndex, e, hl, hr, x, PriceToY(b.Open), PriceToY(b.Close), b.Open,
                       b.High, b.Low, b.Close);
        DrawDekidakaBar(e, x, chart, SafeRound(static_cast<float>(VolumePaneBottom) * m.ScaleY) + m.ChartRect.Top);
        const TSisuPeriodTable& t = SisuPeriodTable;
        const struct {
            int32_t Period;
            const TSisuSeries* Series;
            uint8_t Colour;
        } lines[] = {{t.KabukaIdoPeriod1, KabukaIdoSeries1, ciSisuTanki},
                     {t.KabukaIdoPeriod2, KabukaIdoSeries2, ciSisuChuki},
                     {t.KabukaIdoPeriod3, KabukaIdoSeries3, ciSisuChoki1},
                     {t.KabukaIdoPeriod4, KabukaIdoSeries4, ciSisuChoki2},
                     {t.KabukaIdoPeriod5, KabukaIdoSeries5, ciSisuChoki3}};
        // No test for unusable periods is needed here, as DrawIdoSegment returns without drawing
        // when the period is below 1 or longer than the bars up to e.
        for (const auto& line : lines)
            DrawIdoSegment(e, line.Period, x, line.Series, chart, GetSettingColor(line.Colour), w);
        // The panes get the same e, w and x, so their new pieces stand in the candle's column.
        StepKasoSisuPanes(e, w, x);
        DrawMonthMark(e, x);
        MainWindowServices().UpdateChartImages();
    } catch (...) {
    }
}

void DrawIdoSegment(int32_t n, int32_t p, int32_t x, const TSisuSeries* series, TCanvas& canvas,
                    TColor colour, int32_t w) {
    // The average needs p bars ending at n, so nothing is drawn while n is smaller than p.
    if (KabukaData == nullptr || p < 1 || n > KabukaCount || n - p + 1 < 1) return;
    double a = 0, b = 0;
    // Both ends come from the same source: if either series value is not positive, both are worked
    // out from the closes.
    if (series != nullptr && (*series)[n - 1] > 0 && (*series)[n] > 0) {
        a = (*series)[n - 1];
        b = (*series)[n];
    } else {
        double before = 0, now = 0;
        // The two sums are one bar apart: for p = 5 and n = 20 they cover bars 15 to 19 and 16 to
        // 20.
        for (int32_t i = n - p; i <= n - 1; ++i)
            if (i >= 1) before += Bar(i).Close;
        for (int32_t i = n - p + 1; i <= n; ++i) now += Bar(i).Close;
        a = before / p;
        b = now / p;
    }
    canvas.Pen.Color = colour;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.MoveTo(x - w, PriceToY(static_cast<float>(a)));
    canvas.LineTo(x, PriceToY(static_cast<float>(b)));
}
