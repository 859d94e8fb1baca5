// The momentum, deviation, two-average, DMI, average-momentum and rate-of-change panes and
// the Ichimoku overlay draw the same image with their segments queued per line as with
// each segment drawn at once: for an issue of the sample program folder (with its
// rights-off), bars one and three pixels wide, pens one and two pixels wide, with the
// turn marks between the segments, and panes and overlay packed tight so that their
// lines cross, touch and leave the image.
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "indicators/ichimoku.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/sample_issue_render.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_pane_env.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class TrendSegmentsQueued : public SampleIssueRender {
protected:
    // The picture drawn by `draw` on `image` with the segments queued and drawn one by one;
    // expects them equal and `least` pixels off the background.
    static void ExpectSameImage(TBitmap& image, int32_t width, int32_t height, int32_t least,
                                const std::function<void()>& draw) {
        QImage images[2];
        for (const bool queued : {true, false}) {
            SetSisuSegmentBatching(queued);
            Blank(image, width, height, RGB(0, 0, 0));
            draw();
            images[queued ? 0 : 1] = image.Image().copy();
        }
        SetSisuSegmentBatching(true);
        const TImageComparison compared = CompareImages(images[0], images[1], 0);
        EXPECT_EQ(0, compared.Differ);
        EXPECT_GT(compared.Drawn, least);
    }

    int32_t LoadWithPeriods() {
        const int32_t bars = LoadSampleIssue(true);
        TSisuPeriodTable& t = SisuPeriodTable;
        for (int32_t k = 0; k < 3; ++k) {
            t.KairiPeriods[k] = 5 + 8 * k;
            t.KairiIdoHeikatu[k] = 3;
            t.Momentum2Periods[k] = 10 + 10 * k;
            t.IdoRatePeriods[k] = 7 + 6 * k;
            t.IdoRateHeikatu[k] = 8;
        }
        t.MomentumPeriods[0] = 4, t.MomentumPeriods[1] = 13, t.MomentumPeriods[2] = 26;
        t.IdoKind = 1;
        t.DmiPeriod = 14;
        t.KabukaIdoPeriod1 = 25, t.KabukaIdoPeriod2 = 13, t.KabukaIdoPeriod3 = 9;
        t.KabukaIdoPeriod4 = t.KabukaIdoPeriod5 = t.KabukaIdoPeriod6 = 0;
        int32_t* ip = t.IchimokuPeriods;
        ip[0] = 9, ip[1] = 26, ip[2] = 52, ip[3] = 26, ip[4] = 26;
        Settings.ChartKind = 0;
        MainState.mnKabukaido = true;
        DispKabukaIdo(KabukaIdoGlobalArgs(1, bars, SisuDrawMacroFill, nullptr));
        return bars;
    }
};

TEST_F(TrendSegmentsQueued, PanesDrawTheSameImage) {
    const int32_t bars = LoadWithPeriods();
    ASSERT_GT(bars, 80);
    const int32_t start = std::max(1, bars - 150);
    const int32_t kinds[7] = {2, 6, 9, 17, 18, 21, 22};
    for (const int32_t dots : {1, 3}) {
        for (const int32_t mode : {0, 1, 2}) {  // one-pixel pen, wide pen, turn marks
            SCOPED_TRACE(testing::Message() << "dots " << dots << ", mode " << mode);
            constexpr int32_t kUnit = 8;  // panes overlap
            const int32_t width = dots * (bars - start + 1) + 40;
            const int32_t height = 6 * 3 * kUnit;
            ShowSixPanes(start, bars, dots, kUnit, width);
            SetPaneLineColors();
            Settings.SisuLineWidth = mode == 1 ? "222222" : "111111";
            Settings.SisuTenkanFlag = mode == 2;
            for (const int32_t kind : kinds) {
                SCOPED_TRACE(kind);
                ExpectSameImage(MainState.SisuBox, width, height, 100, [&] {
                    for (int32_t p = 1; p <= 6; ++p) {
                        Settings.SisuKinds[p] = kind;
                        const int32_t paneY = SafeRound(static_cast<float>(3 * p - 1) * kUnit);
                        CallSisuEntry(kind, SisuKindArgs(kind, start, bars, SisuDrawChart,
                                                         &MainState.SisuBox.Canvas(), paneY, p));
                    }
                });
            }
        }
    }
}

TEST_F(TrendSegmentsQueued, IchimokuDrawsTheSameImage) {
    const int32_t bars = LoadWithPeriods();
    ASSERT_GT(bars, 80);
    const int32_t start = std::max(1, bars - 150);
    float low = 1e30f, high = 0;
    for (int32_t i = start; i <= bars; ++i) {
        low = std::min(low, KabukaData->Rec[i].Low);
        high = std::max(high, KabukaData->Rec[i].High);
    }
    const TColor colours[5] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 128, 0),
                               RGB(0, 255, 255)};
    for (int32_t c = 0; c < 5; ++c) SetSettingColor(static_cast<uint8_t>(22 + c), colours[c]);
    for (const int32_t dots : {1, 3}) {
        for (const int32_t rows : {120, 400}) {  // lines squeezed together, or leaving the image
            SCOPED_TRACE(testing::Message() << "dots " << dots << ", rows " << rows);
            const int32_t width = dots * (bars - start + 1) + 40;
            ShowSixPanes(start, bars, dots, 20, width);
            ScaleLow = low, ScaleHigh = high, ScaleRange = high - low;
            PricePaneHeight = rows, PriceAreaMargin = 0, PricePaneBottom = rows + 30;
            MainState.ChartTopY = 0;
            Settings.DispLogChartFlag = false;
            ExpectSameImage(MainState.ChartBox, width + 30 * dots, 200, 300, [&] {
                DispIchimoku(
                    IchimokuGlobalArgs(start, bars, SisuDrawChart, &MainState.ChartBox.Canvas()));
            });
        }
    }
}

}  // namespace
