/*
 * Draws one issue in two or three bar periods next to each other by running the single-chart path
 * once per slot. Each slot is laid out first, then the bar period is switched, the series is
 * brought into the shared KabukaData and the chart is redrawn; monthly and weekly bars are copied
 * out before the next load. As the slots share the fields of Settings and MainState,
 * ShowThreeChart saves the period, the data kind and the read-data switch and puts them back even
 * after a fault.
 */
#include "chart/three_chart.h"

#include "chart/chart_colors.h"
#include "chart/chart_surfaces.h"
#include "chart/chart_titles.h"
#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "data/data_kind_switch.h"
#include "data/kabuka_work_data.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/shown_bars_scope.h"
#include "platform/faults.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr TColor CaptionGreen = 0x008000;
constexpr size_t SlotCaptionBytes = 40;

int32_t RoundEven(double x) { return CheckedNarrow(static_cast<int64_t>(RoundHalfEven(x))); }

// Copies the series from its copy start (the last bar without a date, or bar 1) into a period
// block; a series longer than the block is a fault.
template <int Last>
void CopyPeriodBars(TKabukaBlock<Last>& block) {
    const int32_t count = std::min(KabukaCount, MaxBarCount);
    int32_t start = count;
    while (start > 1 && !KabukaData->Rec[start].Date.View().empty()) --start;
    // With 100 bars and bar 40 the last one without a date, bars 40 to 100 go to block places 1 to
    // 61, the undated bar included. With no bars loaded nothing is copied.
    for (int32_t i = std::max(start, 1), k = 1; i <= count; ++i, ++k) {
        block.Rec[CheckedIndex(k, 1, Last)] = KabukaData->Rec[i];
    }
}

// Must follow RedrawChart, since DrawSlot sets the start to 0 just before that call. The span is a
// difference, not a count: bars 101 to 200 give 99.
void RecordSlot(int32_t k) {
    TThreeChartSlot& slot = MainState.ThreeChartGeom[k];
    slot.SlotStartDno = Settings.RangeStartDno;
    slot.SlotDnoSpan = CheckedSub(Settings.RangeEndDno, Settings.RangeStartDno);
    slot.SlotBarCount = KabukaCount;
}

void DrawSlotCaption(const std::string& caption) {
    TCanvas& c = MainState.ChartBox.Canvas();
    const TRect& r = MainState.ChartRect;
    c.Font.Color = CaptionGreen;
    c.Font.Size = 12;
    c.Brush.Style = bsClear;
    const int32_t x = r.Left + (r.Right - r.Left) / 2 - c.TextWidth(caption) / 2;
    c.TextOut(x, r.Top + 5, caption);
}

// Switches to the slot's bar period and takes its moving-average caption; the slot becomes
// the one under the mouse while its series loads.
void EnterSlot(int32_t k, uint8_t ashiKind) {
    ChangeDataKind(Settings.DataKind, ashiKind);
    // The title is asked for after the period switch so that it belongs to the slot's period. The
    // limit of 40 counts bytes, not characters.
    MainState.ThreeChartGeom[k].SlotIdoCaption = KabukaIdoTitle().substr(0, SlotCaptionBytes);
    MainState.ThreeChartMouseNo = k;
}

int32_t LoadShownIssue() { return LoadKabukaData(1, std::string(), MainState.MeigaraIndex, MainState.KabukaLoadedOk); }

// The caption comes last so that the redraw cannot paint over it.
void DrawSlot(int32_t k, bool clearFirst, const char* caption) {
    Settings.RangeStartDno = 0;
    RedrawChart(clearFirst, MainState.MeigaraIndex);
    RecordSlot(k);
    DrawSlotCaption(caption);
}

// A monthly or weekly chart: its bars stay in the period block for the read-outs.
template <int Last>
void DrawPeriodSlot(int32_t k, uint8_t ashiKind, TKabukaBlock<Last>& block, const char* caption) {
    EnterSlot(k, ashiKind);
    KabukaCount = LoadShownIssue();
    CopyPeriodBars(block);
    DrawSlot(k, false, caption);
}

}  // namespace

// In display mode 6 with x = 2, y = 2, w = 300 and h = 500, the margin is 39, the extension 27 and
// the bottom strip 65, so ChartRect runs from 41 to 290 across and from 2 to 437 down.
void LayoutThreeChartSlot(int32_t k, int32_t x, int32_t y, int32_t h, int32_t w) {
    Guarded([&] {
        TMainState& m = MainState;
        const bool thirds = Settings.DispMode == 6;
        const int32_t margin = RoundEven(w * (thirds ? 0.13 : 0.09));
        const int32_t bottom = RoundEven(h * 0.13);
        const int32_t height = RoundEven(h - bottom);
        if (m.ChartBox.Height() <= 0)
            m.ChartBox.SetSize(m.ChartBox.Width() > 0 ? m.ChartBox.Width() : m.Controls.PageClientWidth,
                               RoundEven(height / 0.8));
        // The right extension's factor is a single.
        const int32_t extension = RoundEven(w * static_cast<double>(thirds ? 0.09f : 0.07f));
        const int32_t right = CheckedAdd(CheckedSub(CheckedAdd(x, w), margin), extension);
        const int32_t left = CheckedAdd(x, margin);
        TThreeChartSlot& slot = m.ThreeChartGeom[CheckedIndex(k, 1, 3)];
        slot.SlotLeft = left;
        slot.SlotRight = right;
        m.ChartRect = TRect{left, y, right, CheckedAdd(y, height)};
        FrameRect(m.ChartBox.Canvas(), ciChartBk, ciChartWaku, TRect{left, y, right, CheckedAdd(y, h)});
        const int32_t sisuBottom = m.Controls.PageClientHeight - (m.ChartRect.Bottom - m.ChartRect.Top) - bottom - 65;
        m.SisuRect = TRect{left, 2, right, sisuBottom};
        FrameRect(m.SisuBox.Canvas(), ciChartBkSisu, ciChartSisuWaku, m.SisuRect);
    });
}

// On a page 1200 wide, mode 6 puts the monthly, weekly and daily charts at x = 2, 402 and 802;
// mode 5 puts the weekly and mode 7 the monthly chart at 2, with the daily chart at 602. The daily
// chart is drawn last in all three modes.
void ShowThreeChart() {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    const uint8_t mode = s.DispMode;
    m.LastShownDataKind = s.DataKind;
    const uint8_t shownAshi = s.AshiKind;
    const bool readWithinChart = s.ReadDataWithinChartFlag;
    const auto restoreReadWithinChart = [&] {
        s.ReadDataWithinChartFlag = readWithinChart;
        m.mnReadDataWithinChart = readWithinChart;
    };
    try {
        m.mnDispKigyoGraph = false;
        ClearChartCanvases(true, m.MeigaraIndex);
        const int32_t w = m.Controls.PageClientWidth / (mode == 6 ? 3 : 2);
        int32_t x = 2;
        const int32_t y = 2;
        // An image without height has lost its width too: it takes the page's.
        if (m.ChartBox.Height() <= 0)
            m.ChartBox.SetSize(m.ChartBox.Width() > 0 ? m.ChartBox.Width() : m.Controls.PageClientWidth, 470);
        const int32_t h = m.ChartBox.Height() - 2;
        // Slots that this mode does not lay out must not keep edges from an earlier display.
        for (TThreeChartSlot& slot : m.ThreeChartGeom) slot = TThreeChartSlot{};
        LayoutThreeChartSlot(mode == 5 ? 2 : 1, x, y, h, w);

        // The daily bars shown before are kept rather than read again, and come back
        // whatever ends the drawing.
        std::optional<TShownBarsScope> dailyBars;
        try {
            if (shownAshi == 0) dailyBars.emplace(KabukaWorkData);
            if (LineTable != nullptr) std::memset(LineTable, 0, sizeof *LineTable);
            ClearBlock(*ChukiKabukaData);
            ClearBlock(*TankiKabukaData);
            m.ChartBox.Canvas().Font.Color = CaptionGreen;
            m.ChartBox.Canvas().Font.Size = 12;
            if (mode == 6 || mode == 7) {
                DrawPeriodSlot(1, 2, *TankiKabukaData, "[月　足] (ｸﾘｯｸで拡大)");
                x = CheckedAdd(x, w);
                LayoutThreeChartSlot(2, x, y, h, w);
            }
            if (mode == 5 || mode == 6) DrawPeriodSlot(2, 1, *ChukiKabukaData, "[週　足] (ｸﾘｯｸで拡大)");
            restoreReadWithinChart();

            // In mode 7 x has already moved past the monthly chart.
            if (mode != 7) x = CheckedAdd(x, w);
            LayoutThreeChartSlot(3, x, y, h, w);
            EnterSlot(3, 0);
            if (dailyBars) {
                dailyBars->Restore();
            } else {
                KabukaCount = LoadShownIssue();
            }
            // An empty series, whether restored or just loaded, gets one more load before the slot
            // is drawn.
            if (KabukaCount == 0) KabukaCount = LoadShownIssue();
            DrawSlot(3, true, "[日　足] (ｸﾘｯｸで拡大)");
        } catch (...) {
        }
    } catch (...) {
    }
    // Runs after a fault too; the read-data switch is restored again because a fault may have
    // skipped the call before the daily slot. mnDispKigyoGraph was off during the drawing and
    // comes back from GraphFlag, not from its former value.
    Guarded([&] {
        restoreReadWithinChart();
        m.mnDispKigyoGraph = s.GraphFlag;
        s.DataKind = m.LastShownDataKind;
        ChangeDataKind(m.LastShownDataKind, shownAshi);
    });
    NowMeigaraNo = 0;
    s.RangeStartDno = 0;
}
