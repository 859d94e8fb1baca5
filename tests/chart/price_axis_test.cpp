/*
 * Checks the labels beside the price and volume panes: their values, texts and rows on a linear
 * and a logarithmic scale, and the pixels drawn from them. The scale and the pane rows are globals
 * that the label functions read, so a test sets them by hand or lets CalcPriceScale work them out
 * from the bars before it asks for labels. SetUp fixes the pane geometry from which the expected
 * rows follow.
 */
#include "data/chart_globals.h"
#include "chart/price_axis.h"
#include "chart/price_scale.h"
#include "chart_fixture.h"
#include "core/color_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Price pane rows 10..360 (seven steps of 50), volume pane 380..470 (steps of 30).
class PriceAxisTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        PricePaneTop = 10;
        PricePaneBottom = 360;
        ScaleStepPixels = 50;
        VolumePaneTop = 380;
        VolumeStepPixels = 30;
        MainState.DataAreaRect = TRect{0, 0, 600, 500};
        MainState.ChartRect = TRect{0, 0, 600, 500};
    }
    void TearDown() override {
        // The scale lives in globals that outlast the fixture, so it is cleared for the tests that
        // follow.
        ScaleLow = ScaleHigh = ScaleStep = ScaleRange = DataMaxVolume = VolumeScaleMax = 0;
        VolumeDigits = 0;
        ChartFixture::TearDown();
    }
    static std::vector<std::string> Texts(const std::vector<TScaleLabel>& labels) {
        std::vector<std::string> texts;
        for (const TScaleLabel& l : labels) texts.push_back(l.Text);
        return texts;
    }
};

TEST_F(PriceAxisTest, LinearLabelsOneStepApart) {
    ScaleLow = 1050;
    ScaleHigh = 1400;
    ScaleStep = 50;
    const std::vector<TScaleLabel> labels = LinearScaleLabels();
    // Labels run from the top down, seven for seven steps: the lowest sits at row 360 and 1350 six
    // steps higher, at 360 - 6 x 50 = 60. The upper end, 1400, gets no label.
    EXPECT_EQ((std::vector<std::string>{"  1350", "  1300", "  1250", "  1200", "  1150",
                                        "  1100", "  1050"}),
              Texts(labels));
    EXPECT_EQ(60.0f, labels.front().Y);
    EXPECT_EQ(360.0f, labels.back().Y);

    // Prices with a fraction below 1,000 get two decimals, except for stocks.
    Settings.DataKind = 0;
    ScaleLow = 101.29f;
    ScaleHigh = 103.32f;
    ScaleStep = 0.29f;
    // The top label is 101.29 + 6 x 0.29 = 103.03; data kind 3 shows the same value without its
    // fraction, padded to six characters.
    EXPECT_EQ("103.03", LinearScaleLabels().front().Text);
    Settings.DataKind = 3;
    EXPECT_EQ("   103", LinearScaleLabels().front().Text);

    // Point and figure: nine labels.
    Settings.ChartKind = 10;
    EXPECT_EQ(9u, LinearScaleLabels().size());
}

TEST_F(PriceAxisTest, LogLabelsFollowTheDecades) {
    const auto values = [] {
        std::set<float> v;
        for (const TScaleLabel& l : LogScaleLabels()) v.insert(l.Value);
        return v;
    };
    // 120 to 3,000 over six steps of 50 rows: of the walk 200, 300, 500, 1,000, 2,000
    // only 1,000 lies more than a step from the row of the value before it and from the
    // top label.
    ScaleLow = 120;
    ScaleHigh = 3000;
    // The ends are 25 times apart, about 1.4 decades over 300 rows, or some 215 rows a decade.
    // From 500 to 1,000 is then about 65 rows, more than a step of 50, while 300 to 500 is about
    // 48, and 2,000 lies only 38 rows below the top label.
    EXPECT_EQ((std::set<float>{120, 1000, 3000}), values());
    for (const TScaleLabel& l : LogScaleLabels())
        if (l.Value == 1000.0f) {
            EXPECT_EQ("   1000", l.Text);
        }

    // A pane three times as tall: every value of the walk, and round values between
    // those more than one and a half steps apart (150 between 120 and 200, 250 between
    // 200 and 300 ...).
    PricePaneBottom = 1010;
    // The step stays at 50 rows, so the same spacing rules now leave room for more values.
    const std::set<float> tall = values();
    for (float v : {120.0f, 150.0f, 200.0f, 250.0f, 300.0f, 500.0f, 1000.0f, 2000.0f, 3000.0f})
        EXPECT_EQ(1u, tall.count(v)) << v;
    for (float v : tall) {
        EXPECT_GE(v, 120.0f);
        EXPECT_LE(v, 3000.0f);
    }
    EXPECT_EQ(2, NextLogMantissa(1));
    EXPECT_EQ(5, NextLogMantissa(4));
    // After 5 comes 10, which is 1 of the next decade.
    EXPECT_EQ(10, NextLogMantissa(5));
}

TEST_F(PriceAxisTest, VolumeLabels) {
    struct Case {
        float Max;
        std::vector<std::string> Texts;
    };
    // The volume pane is three steps high and the labels stand at the inner two. The lower one is
    // a third of the maximum, rounded in the unit shown, and the upper one is twice that rounded
    // figure: 800 / 3 gives 267, then 534 and not 533.
    const std::vector<Case> cases = {
        {2345678, {"   2KK", "   1KK"}},
        {45678, {"   30K", "   15K"}},
        {800, {"   534", "   267"}},
    };
    for (const Case& c : cases) {
        Reset();
        for (int32_t i = 1; i <= 10; ++i) KabukaData->Rec[i].Dekidaka = c.Max;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 10;
        // This derives the volume scale from the bars in the range, so it must run before the
        // labels are read.
        CalcPriceScale(true, 1);
        const std::vector<TScaleLabel> labels = VolumeScaleLabels();
        EXPECT_EQ(c.Texts, Texts(labels)) << c.Max;
        EXPECT_EQ(410.0f, labels[0].Y);
        EXPECT_EQ(440.0f, labels[1].Y);
    }
}

TEST_F(PriceAxisTest, DrawsLabelsInTheStripAndDottedLines) {
    SetSettingColor(36, 0x000080);
    SetSettingColor(37, 0x008080);
    SetSettingColor(89, 0xFFFFFF);
    MainState.ChartMemoriBox.Canvas().Brush.Color = 0xFFFFFF;
    MainState.ChartMemoriBox.Canvas().FillRect(0, 0, 60, 500);
    MainState.ChartBox.Canvas().Brush.Color = 0xFFFFFF;
    MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
    ScaleLow = 1050;
    ScaleHigh = 1400;
    ScaleStep = 50;
    // Set by hand, the range has to agree with the ends: 1400 - 1050 = 350.
    ScaleRange = 350;
    Settings.ChartMemoriFontSize = 9;
    Settings.ChartYokoLineFlag = true;
    MainState.MacroRunState.OrgAllChart = true;
    DrawPriceScale(&MainState.ChartMemoriBox.Canvas(), &MainState.ChartBox.Canvas(), true, 500, 1);
    const QImage& strip = MainState.ChartMemoriBox.Image();
    int ink = 0;
    for (int x = 0; x < 60; ++x)
        for (int y = 50; y < 70; ++y)
            if (QRgbToTColor(strip.pixel(x, y)) != 0xFFFFFF) ++ink;
    EXPECT_GT(ink, 10);  // "1350" around row 60
    const QImage& chart = MainState.ChartBox.Image();
    int dots = 0;
    for (int x = 0; x < 500; ++x)
        if (QRgbToTColor(chart.pixel(x, 60)) == 0x008080) ++dots;
    EXPECT_GT(dots, 100);
    EXPECT_LT(dots, 500);  // dotted, not solid

    // The same scale as equal ends draws nothing.
    MainState.ChartMemoriBox.Canvas().FillRect(0, 0, 60, 500);
    ScaleHigh = ScaleLow;
    DrawPriceScale(&MainState.ChartMemoriBox.Canvas(), &MainState.ChartBox.Canvas(), true, 500, 1);
    // The check stops at row 380, where the volume pane begins.
    for (int y = 0; y < 380; ++y)
        ASSERT_EQ(TColor{0xFFFFFF}, QRgbToTColor(strip.pixel(50, y))) << y;
}

}  // namespace
