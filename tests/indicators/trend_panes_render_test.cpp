// The momentum, deviation, volume-ratio, P/V, psychological, relative-average, DMI and
// rate-of-change panes and the Ichimoku overlay drawn for an issue of the sample program
// folder, each line found where its pane (or the price area) lies.
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "indicators/ichimoku.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/sample_issue_render.h"
#include "indicators/sisu_kinds.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Bars are 3 pixels wide and the panes are laid out in units of 20 rows, three units to a pane.
constexpr int32_t kDots = 3;
constexpr int32_t kUnit = 20;

class TrendPanesRender : public SampleIssueRender {};

TEST_F(TrendPanesRender, EachLineInItsPaneAndTheIchimokuOverThePrices) {
    const int32_t bars = LoadSampleIssue(true);
    // ASSERT ends the test here when the sample is too short. The longest Ichimoku period set
    // below, 52 bars, and a shift of 26 make 78, so more than 80 bars cover both.
    ASSERT_GT(bars, 80);
    const auto [start, width] = ShowLastBarsInSixPanes(bars, kDots, kUnit);
    const int32_t height = 6 * 3 * kUnit;
    Settings.ChartKind = 0;
    MainState.mnKabukaido = true;
    SetPaneLineColors();

    TSisuPeriodTable& t = SisuPeriodTable;
    const int32_t two[2] = {10, 21};
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t v = k < 2 ? two[k] : 0;
        t.PvPeriods[k] = v;
        t.KairiPeriods[k] = k < 2 ? 13 + 12 * k : 0;
        t.KairiIdoHeikatu[k] = 3;
        t.VrPeriods[k] = k < 2 ? 9 + 17 * k : 0;
        t.Momentum2Periods[k] = k < 2 ? 10 + 10 * k : 0;
        t.IdoRatePeriods[k] = k < 2 ? 7 + 6 * k : 0;
        t.IdoRateHeikatu[k] = 8;
    }
    t.MomentumPeriods[0] = 4, t.MomentumPeriods[1] = 13, t.MomentumPeriods[2] = 26;
    t.CycoloPeriod = 12;
    t.SotaiIdoPeriod = 6;
    t.IdoKind = 1;
    t.DmiPeriod = 14;
    t.KabukaIdoPeriod1 = 25, t.KabukaIdoPeriod2 = 13, t.KabukaIdoPeriod3 = 9;
    t.KabukaIdoPeriod4 = t.KabukaIdoPeriod5 = t.KabukaIdoPeriod6 = 0;
    // Runs over the bars from 1, not from the first shown one, and without a canvas. The average
    // periods must be set before this call.
    DispKabukaIdo(KabukaIdoGlobalArgs(1, bars, SisuDrawMacroFill, nullptr));

    struct TPane {
        int32_t kind;
        std::vector<int32_t> lines;  // line colours drawn
    };
    // Entry p - 1 of an image is the kind shown in pane p. A line number missing from its list
    // must leave no pixel in the picture.
    const std::vector<TPane> images[2] = {
        {{1, {1, 2}}, {2, {1, 2}}, {3, {1, 2}}, {4, {1, 2}}, {5, {1}}, {6, {1, 2}}},
        {{9, {1}}, {14, {1}}, {17, {1, 2, 3}}, {18, {1, 2, 3}}, {21, {1, 2}}, {22, {1, 2}}},
    };
    const char* const names[2] = {"/../trend_panes_1.png", "/../trend_panes_2.png"};
    for (int32_t n = 0; n < 2; ++n) {
        // Both images share one bitmap, so it is blanked first; otherwise lines of the first image
        // would be counted in the second.
        Blank(MainState.SisuBox, width, height, RGB(0, 0, 0));
        for (int32_t p = 1; p <= 6; ++p) {
            const int32_t kind = images[n][p - 1].kind;
            Settings.SisuKinds[p] = kind;
            // The middle row of the pane: 40 for pane 1, 100 for pane 2, up to 340 for pane 6, in
            // a picture 360 rows high.
            const int32_t paneY = SafeRound(static_cast<float>(3 * p - 1) * kUnit);
            CallSisuEntry(kind, SisuKindArgs(kind, start, bars, SisuDrawChart,
                                             &MainState.SisuBox.Canvas(), paneY, p));
        }
        const QImage& image = MainState.SisuBox.Image();
        EXPECT_TRUE(MainState.SisuBox.SaveToFile(
            (QCoreApplication::applicationDirPath() + QString::fromLatin1(names[n]))
                .toStdString()));
        for (int32_t p = 1; p <= 6; ++p) {
            const TPane& pane = images[n][p - 1];
            SCOPED_TRACE(pane.kind);
            const int32_t paneY = SafeRound(static_cast<float>(3 * p - 1) * kUnit);
            for (int32_t l = 1; l <= 3; ++l) {
                // The band reaches 60 rows either side of the middle and so overlaps the
                // neighbouring panes. The check therefore depends on each pane and line having its
                // own colour.
                const TColourCount count = CountColour(image, PaneLineColor(p, l),
                                                       paneY - 3 * kUnit, paneY + 3 * kUnit);
                if (std::find(pane.lines.begin(), pane.lines.end(), l) != pane.lines.end()) {
                    EXPECT_GT(count.inside, 30) << "line " << l;
                } else {
                    EXPECT_EQ(0, count.anywhere) << "line " << l;
                }
            }
        }
    }

    // Ichimoku over the price area: rows 30..380 for the shown range's prices.
    float low = 1e30f, high = 0;
    // Only the shown bars set the scale, so their lowest low and highest high span the whole price
    // area.
    for (int32_t i = start; i <= bars; ++i) {
        low = std::min(low, KabukaData->Rec[i].Low);
        high = std::max(high, KabukaData->Rec[i].High);
    }
    ScaleLow = low, ScaleHigh = high, ScaleRange = high - low;
    PricePaneHeight = 350, PriceAreaMargin = 0, PricePaneBottom = 380;
    MainState.ChartTopY = 0;
    Settings.DispLogChartFlag = false;
    const TColor ichimoku[5] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 128, 0),
                                RGB(0, 255, 255)};
    // Colours go into settings 22 to 26 in array order; index 3, setting 25, is the one exempted
    // from the count below.
    for (int32_t c = 0; c < 5; ++c) SetSettingColor(static_cast<uint8_t>(22 + c), ichimoku[c]);
    int32_t* ip = SisuPeriodTable.IchimokuPeriods;
    ip[0] = 9, ip[1] = 26, ip[2] = 52, ip[3] = 26, ip[4] = 26;
    // The extra 30 bars, 90 pixels, hold the cloud, which is plotted ahead of the prices: a shift
    // of 26 bars takes 78 pixels.
    Blank(MainState.ChartBox, width + 30 * kDots, 400, RGB(0, 0, 0));
    DispIchimoku(IchimokuGlobalArgs(start, bars, SisuDrawChart, &MainState.ChartBox.Canvas()));
    const QImage& chart = MainState.ChartBox.Image();
    EXPECT_TRUE(MainState.ChartBox.SaveToFile(
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../ichimoku.png"))
            .toStdString()));
    for (int32_t c = 0; c < 5; ++c) {
        const int inside = CountColour(chart, ichimoku[c], 30, 381).inside;
        // The falling-cloud colour shows only where span A runs below span B.
        if (c != 3) {
            EXPECT_GT(inside, 30) << "Ichimoku colour " << 22 + c;
        }
    }
}

}  // namespace
