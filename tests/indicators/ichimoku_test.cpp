/*
 * Draws the Ichimoku lines of made-up bars onto a 400 by 400 bitmap and reads the result back from
 * the span series and from the pixels. The drawing takes its settings from globals, so SetUp fills
 * in colours, periods, dot widths and the price scale, and a test sets its bars and any changed
 * period before it calls Run. Pixels tell the lines apart by colour alone, so the five colours
 * must differ from one another and from the black ground. TearDown puts the overwritten price
 * scale back.
 */
#include "indicators/ichimoku.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "indicators/sisu_pane_env.h"
#include "state/main_state.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor kTenkan = RGB(250, 0, 0);
constexpr TColor kKijun = RGB(0, 0, 250);
constexpr TColor kUp = RGB(0, 250, 0);
constexpr TColor kDown = RGB(250, 250, 0);
constexpr TColor kChiko = RGB(0, 250, 250);

class Ichimoku : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        // These scale globals outlive the test, so their values are kept in the order in which
        // TearDown reads them back. PricePaneBottom is an integer and passes through a float on
        // the way.
        const float now[6] = {ScaleLow,        ScaleHigh,       ScaleRange,
                              PricePaneHeight, PriceAreaMargin, float(PricePaneBottom)};
        std::copy(now, now + 6, saved);
        SetSettingColor(22, kTenkan);
        SetSettingColor(23, kKijun);
        SetSettingColor(24, kUp);
        SetSettingColor(25, kDown);
        SetSettingColor(26, kChiko);
        SetSettingColor(2, clBlack);
        int32_t* p = SisuPeriodTable.IchimokuPeriods;
        // The windows of 9, 26 and 52 bars are those OneBarByHand works out afresh. The last slot
        // shifts the drawn spans and counts the bar itself, so 26 moves them 25 bars and 1 leaves
        // them in place.
        p[0] = 9, p[1] = 26, p[2] = 52, p[3] = 26, p[4] = 26;
        Settings.AshiDot = 2;
        for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = 2;
        MainState.ChartBox = TBitmap(400, 400);
        MainState.ChartBox.Canvas().Brush.Color = clBlack;
        MainState.ChartBox.Canvas().FillRect(TRect{0, 0, 400, 400});
        MainState.ChartTopY = 0;
        Settings.DispLogChartFlag = false;
        // Prices 0..2 over rows 250..50.
        ScaleLow = 0.0f, ScaleHigh = 2.0f, ScaleRange = 2.0f;
        // A price p lands on row 250 - 100 p: 1.0 on row 150, 0.85 on row 165.
        PricePaneHeight = 200.0f, PriceAreaMargin = 0.0f, PricePaneBottom = 250;
    }
    void TearDown() override {
        ScaleLow = saved[0], ScaleHigh = saved[1], ScaleRange = saved[2];
        PricePaneHeight = saved[3], PriceAreaMargin = saved[4];
        PricePaneBottom = int32_t(saved[5]);
        SisuPaneEnv::TearDown();
    }
    // Bars 1..count wandering around `level` (as a fraction of it).
    static void SetWandering(int32_t count, float level) {
        for (int32_t i = 1; i <= count; ++i) {
            TKabukaRec& b = KabukaData->Rec[i];
            // The sine moves the price by 5% and the remainder adds 0 to 3%. With level 1 and the
            // 1% spread, prices stay between about 0.94 and 1.09, well inside the 0 to 2 scale.
            const float mid = level * (1.0f + 0.05f * std::sin(i * 0.21f) + 0.01f * (i % 4));
            b.Date = "050301";
            b.Open = b.Close = mid;
            b.High = mid * 1.01f;
            b.Low = mid * 0.99f;
            b.Dekidaka = 1000;
        }
        KabukaCount = count;
    }
    static TColor ChartPixel(int x, int y) { return MainState.ChartBox.Canvas().Pixels(x, y); }
    // The rightmost column holding one of the colours, -1 when none does.
    static int RightmostOf(std::initializer_list<TColor> colours) {
        for (int x = 399; x >= 0; --x)
            for (int y = 0; y < 400; ++y)
                for (TColor c : colours)
                    if (ChartPixel(x, y) == c) return x;
        return -1;
    }
    static void Run(int32_t start, int32_t end, uint8_t use = 0) {
        DispIchimoku(IchimokuGlobalArgs(start, end, use, &MainState.ChartBox.Canvas()));
    }

    float saved[6] = {};
};

TEST_F(Ichimoku, OneBarByHand) {
    SetWandering(200, 1000.0f);
    Run(100, 200, SisuDrawSeriesFill);
    const TKabukaRec* c = KabukaData->Rec;
    // Takes the midpoint from the bars themselves. For bar 150 and 52 bars the window is 99..150,
    // which begins before the first bar passed to Run.
    auto mid = [c](int32_t bar, int32_t n) {
        float hh = 0, ll = 1e9f;
        for (int32_t j = bar - n + 1; j <= bar; ++j) {
            hh = std::max(hh, c[j].High);
            ll = std::min(ll, c[j].Low);
        }
        return (double(hh) + ll) / 2;
    };
    // Conversion 9 bars, base 26, span A their mean, span B the 52-bar midpoint; unshifted.
    const int32_t bar = 150;
    EXPECT_NEAR((mid(bar, 9) + mid(bar, 26)) / 2, (*IchimokuSpanASeries)[bar], 1e-2);
    EXPECT_NEAR(mid(bar, 52), (*IchimokuSpanBSeries)[bar], 1e-2);
    // With a shift of 26 set, slot 200 still holds the midpoint of bar 200 and slot 201 stays 0:
    // the shift belongs to the drawing, not to the stored series.
    EXPECT_NEAR(mid(200, 52), (*IchimokuSpanBSeries)[200], 1e-2);
    EXPECT_EQ(0.0f, (*IchimokuSpanBSeries)[201]);
}

TEST_F(Ichimoku, TooFewBarsDrawNothingAndMissingPeriodsAreTold) {
    SetWandering(40, 1.0f);
    (*IchimokuSpanASeries)[10] = 7.0f;
    Settings.DispMode = 8;
    Run(1, 40);
    EXPECT_EQ(-1, RightmostOf({kTenkan, kKijun, kUp, kDown, kChiko}));
    EXPECT_TRUE(MainState.CommentPanel.Text.empty());
    // The 7 planted before the call is still there, so with 40 bars, fewer than the 52-bar window,
    // the series is left untouched.
    EXPECT_EQ(7.0f, (*IchimokuSpanASeries)[10]);

    MeigaraList->Rec[kIssue].Name = "日本水産";
    MainState.MeigaraIndex = kIssue;
    SetWandering(200, 1.0f);
    // There are enough bars now, so the zero period alone stops the drawing. Unlike a zero shift,
    // it is reported and not replaced by a default.
    SisuPeriodTable.IchimokuPeriods[0] = 0;
    MainState.CommentPanel.Width = 600;
    Run(1, 200);
    EXPECT_EQ(-1, RightmostOf({kTenkan, kKijun, kUp, kDown, kChiko}));
    EXPECT_NE(std::string::npos,
              MainState.CommentPanel.Text.find("一目の計算周期が設定されていません。"));
    EXPECT_EQ(0u, MainState.CommentPanel.Text.find("日本水産(1301)"));
}

TEST_F(Ichimoku, SpansAreDrawnAheadAndTheLaggingLineBehind) {
    SetWandering(150, 1.0f);
    Settings.RangeStartDno = 0;
    Settings.RangeEndDno = 150;
    // x after bar b is 2 b, so bar 150 stands at x = 300.
    SisuPeriodTable.IchimokuPeriods[4] = 1;
    Run(1, 150);
    const int unshifted = RightmostOf({kUp, kDown});
    EXPECT_EQ(RightmostOf({kTenkan, kKijun}), unshifted);
    // RightmostOf sees whatever is on the bitmap, so the first run has to be wiped before the
    // second is measured.
    MainState.ChartBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    SisuPeriodTable.IchimokuPeriods[4] = 0;  // 0 is taken as 26 and stored back
    Run(1, 150);
    EXPECT_EQ(26, SisuPeriodTable.IchimokuPeriods[4]);
    EXPECT_EQ(unshifted + 25 * 2, RightmostOf({kUp, kDown}));
    EXPECT_EQ(unshifted - 25 * 2, RightmostOf({kChiko}));
}

TEST_F(Ichimoku, LinesBelowOneKeepTheirValue) {
    // High 0.9 and low 0.8: conversion and base 0.85 at row 250 - 85 = 165, not at the
    // rows of 1 (150) or 0 (250).
    for (int32_t i = 1; i <= 150; ++i) {
        TKabukaRec& b = KabukaData->Rec[i];
        b.Open = b.Close = 0.85f;
        b.High = 0.9f;
        b.Low = 0.8f;
        b.Dekidaka = 1000;
    }
    KabukaCount = 150;
    Run(1, 150);
    EXPECT_NEAR(0.85f, (*IchimokuSpanASeries)[120], 1e-6);
    int onRow = 0, elsewhere = 0;
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 400; ++y) {
            const TColor p = ChartPixel(x, y);
            // Spans and lagging line also fall on 0.85 here; only the conversion and base colours
            // are counted, with one row of tolerance either way.
            if (p != kTenkan && p != kKijun) continue;
            (y >= 164 && y <= 166 ? onRow : elsewhere)++;
        }
    EXPECT_GT(onRow, 20);  // the spans and the lagging line cover much of them
    EXPECT_EQ(0, elsewhere);
}

TEST_F(Ichimoku, LegendNamesThePeriods) {
    SetWandering(150, 1.0f);
    MainState.mnComment = true;
    Settings.SisuPaneMode = 0;
    Run(1, 150);
    // The first sample: colour 22 from x 10 to 30 on row 15.
    EXPECT_EQ(kTenkan, ChartPixel(20, 15));
    EXPECT_EQ(kKijun, ChartPixel(110, 15));
}

}  // namespace
