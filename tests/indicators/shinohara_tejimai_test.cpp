// Shinohara ratio and exit line: values against their formulas, the fixed Shinohara scale
// and what the two overlays draw.
#include "indicators/shinohara.h"
#include "indicators/tejimai_line.h"

#include "data/chart_globals.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Each test writes bars into the global KabukaData, calls the calculation or drawing code and
// checks series values or pixels. The base fixture starts each test with cleared bars and series
// slots. The four series members receive the results of direct calculation calls, while the entry
// test uses the shared series slots instead.
class ShinoharaTejimai : public SisuPaneEnv {
protected:
    // The offsets cycle with periods 4, 3 and 2 so the bar shapes vary, yet the low stays below
    // the open and the open below the high. Bar 28 gets open c, high c + 4 and low c - 5. The
    // open-to-low sum that AR divides by is therefore never zero on these bars.
    static void Bars(int32_t count, float (*price)(int32_t)) {
        for (int32_t i = 1; i <= count; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            const float c = price(i);
            r.Date = "050301";
            r.Open = c - static_cast<float>(i % 4);
            r.High = c + 3 + static_cast<float>(i % 3);
            r.Low = c - 5 + static_cast<float>(i % 2);
            r.Close = c;
        }
        KabukaCount = count;
    }
    // Rounded to whole prices from 470 to 530, so float sums over a window are exact and the tests
    // can compare with EXPECT_EQ. One wave takes about 31 bars.
    static float Wave(int32_t i) { return std::round(500 + 30 * std::sin(i / 5.0f)); }
    // The range refers to the work object held in copy, and the next call replaces that object.
    // Finish with one range before asking for another, and call again after changing KabukaData.
    TSisuCalcRange Range(int32_t start, int32_t end) {
        copy = std::make_unique<TSisuWorkCopy>(*KabukaData);
        return TSisuCalcRange{copy->Bars(), kIssue, start, end, end};
    }
    // Only exact colour matches count, so a blended edge pixel would not be included.
    static int Count(TBitmap& image, TColor color) {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) n += image.Canvas().Pixels(x, y) == color;
        return n;
    }
    std::unique_ptr<TSisuWorkCopy> copy;
    TSisuSeries ar{}, br{}, longExit{}, shortExit{};
};

// With period 26 the first ratio is expected at bar 28, whose window is bars 3..28 and which also
// reads the close of bar 2. Bars 0..27 must stay 0.
TEST_F(ShinoharaTejimai, ShinoharaRatiosOverTheWindow) {
    Bars(80, Wave);
    CalcSisuShinohara(Range(1, 80), 26, ar, br);
    for (int32_t i = 0; i <= 27; ++i) ASSERT_EQ(0.0f, ar.Value[i]) << i;
    const TKabukaRec* r = KabukaData->Rec;
    // The first two bars with a value, two in the middle and the last one. The windows of bars 35
    // and 61 are 10..35 and 36..61, so they share no bar.
    for (int32_t i : {28, 29, 35, 61, 80}) {
        SCOPED_TRACE(i);
        float a1 = 0, a2 = 0, b1 = 0, b2 = 0;  // Single sums, oldest first
        for (int32_t k = i - 25; k <= i; ++k) {
            a1 += r[k].High - r[k].Open;
            a2 += r[k].Open - r[k].Low;
            b1 += r[k].High - r[k - 1].Close;
            b2 += r[k - 1].Close - r[k].Low;
        }
        // The division comes before the multiplication by 100, because another order could round
        // differently and break the exact comparison.
        EXPECT_EQ(std::fabs(a1 / a2) * 100.0f, ar.Value[i]);
        EXPECT_EQ(std::fabs(b1 / b2) * 100.0f, br.Value[i]);
    }
    // Opens at the lows: no open-to-low range, AR 0.
    for (int32_t i = 1; i <= 80; ++i) KabukaData->Rec[i].Open = KabukaData->Rec[i].Low;
    CalcSisuShinohara(Range(1, 80), 26, ar, br);
    EXPECT_EQ(0.0f, ar.Value[50]);
    // BR is built from highs, lows and the previous close and never reads the open, so changing
    // the opens must leave it non-zero.
    EXPECT_NE(0.0f, br.Value[50]);
}

// The scale runs from 310 at the top to 10 at the bottom, whatever the data. In a pane 400 high,
// 235 lies a quarter of the way down: (310 - 235) / 300 * 400 = 100. The reversed chart swaps the
// two ends.
TEST_F(ShinoharaTejimai, ShinoharaScaleIsFixed) {
    const struct {
        float value;
        bool reversed;
        int32_t y;
    } cases[] = {{160, false, 200}, {310, false, 0}, {10, false, 400}, {235, false, 100},
                 {310, true, 400}, {10, true, 0}};
    for (const auto& c : cases) {
        Settings.ReverseChartFlag = c.reversed;
        EXPECT_EQ(c.y, ShinoharaToY(c.value, 400)) << c.value << " " << c.reversed;
    }
}

TEST_F(ShinoharaTejimai, ShinoharaEntryDrawsBothLinesOnTheFixedScale) {
    Bars(120, Wave);
    Settings.RangeStartDno = 30;
    Settings.RangeEndDno = 120;
    const TColor colorAR = RGB(250, 0, 250), colorBR = RGB(0, 250, 250);
    SetSettingColor(16, colorAR);
    SetSettingColor(17, colorBR);
    int32_t max = 0, min = 0;
    TSisuSeries& sa = SisuSeriesSlot(ShinoharaSeriesARSlot);
    TSisuSeries& sb = SisuSeriesSlot(ShinoharaSeriesBRSlot);

    // Period 0 must give a message instead of lines and leave max untouched.
    Settings.ChartSinohara = 0;
    DispSisuShinohara(30, 120, 0, KabukaData, &MainState.SisuBox.Canvas(), 0, SisuDrawChart, kIssue,
                      sa, sb, max, min);
    int red = 0;
    // The low byte of a TColor is red and the pane background has none, so a value above 128 can
    // only come from something drawn there.
    for (int y = 200; y < 230; ++y)
        for (int x = 0; x < 400; ++x) red += (Pixel(x, y) & 0xFF) > 128;
    EXPECT_GT(red, 0) << "the period message at the middle row";
    EXPECT_EQ(0, max);

    Settings.ChartSinohara = 26;
    DispSisuShinohara(30, 120, 0, KabukaData, &MainState.SisuBox.Canvas(), 0, SisuDrawChart, kIssue,
                      sa, sb, max, min);
    EXPECT_EQ(280, max);
    EXPECT_EQ(40, min);
    EXPECT_NE(0.0f, sa.Value[60]);
    // The range shows 91 bars at one dot each. Asking for more than 60 pixels leaves room for
    // places where one line covers the other.
    EXPECT_GT(Count(MainState.SisuBox, colorAR), 60);
    EXPECT_GT(Count(MainState.SisuBox, colorBR), 60);
}

TEST_F(ShinoharaTejimai, ExitLevelsThreeAverageTrueRangesFromTheExtremes) {
    // Eleven bars of high 110, low 100 and close 105: every true range is 10.
    for (int32_t i = 1; i <= 11; ++i) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.Open = 104;
        r.High = 110;
        r.Low = 100;
        r.Close = 105;
    }
    // Period 10 needs ten true ranges, each with a previous close, so bar 11 is the first with
    // levels: 110 - 3 * 10 = 80 for the long exit and 100 + 3 * 10 = 130 for the short exit.
    KabukaCount = 11;
    // Work is a reference into the object held by copy, so it outlives the temporary range but not
    // the next Range call.
    TKabukaDataBlock& work = Range(1, 11).Work;
    CalcTejimaiLine(work, kIssue, 1, 11, 10, longExit, shortExit);
    for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(0.0f, longExit.Value[i]) << i;
    EXPECT_EQ(80.0f, longExit.Value[11]);
    EXPECT_EQ(130.0f, shortExit.Value[11]);

    // n = 2 over true ranges 2.375 and 2.625: the mean 2.5 rounds to 2.
    const float bars[3][3] = {{101, 99, 100}, {101.25f, 98.875f, 100}, {101.375f, 98.75f, 100}};
    for (int32_t i = 1; i <= 3; ++i) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.Open = 100;
        r.High = bars[i - 1][0];
        r.Low = bars[i - 1][1];
        r.Close = bars[i - 1][2];
    }
    // Bars 4..11 still hold the first part's prices, so the count and the range must both end at
    // 3.
    KabukaCount = 3;
    TKabukaDataBlock& work2 = Range(1, 3).Work;
    CalcTejimaiLine(work2, kIssue, 1, 3, 2, longExit, shortExit);
    // Three times the rounded 2 is 6, giving 95.375 and 104.75. Rounding the half up to 3 would
    // move both levels by another 3. The prices are multiples of 1/8, which a float holds exactly.
    EXPECT_EQ(101.375f - 6, longExit.Value[3]);
    EXPECT_EQ(98.75f + 6, shortExit.Value[3]);
}

TEST_F(ShinoharaTejimai, ExitLineDrawsInTheCandleColours) {
    Bars(200, Wave);
    MainState.ChartBox = TBitmap(400, 400);
    MainState.ChartBox.Canvas().Brush.Color = clWhite;
    MainState.ChartBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    // A range of 200 over 400 rows gives two rows per price unit. The bars lie between 465 and
    // 535, well inside the scale.
    ScaleLow = 400;
    ScaleHigh = 600;
    ScaleRange = 200;
    PricePaneHeight = 400;
    PriceAreaMargin = 0;
    PricePaneTop = 0;
    PricePaneBottom = 400;
    MainState.ChartTopY = 0;
    Settings.RangeStartDno = 20;
    Settings.RangeEndDno = 200;
    const TColor up = RGB(255, 0, 0), down = RGB(0, 0, 255);
    SetSettingColor(13, up);
    SetSettingColor(14, down);
    // The display starts at bar 20, after the first bar that can have levels with period 10, so
    // both lines can run through all 181 bars shown.
    DispTejimaiLine(20, 200, 0, KabukaData, &MainState.ChartBox.Canvas(), SisuDrawChart, kIssue, 10);
    EXPECT_GT(Count(MainState.ChartBox, up), 150);
    EXPECT_GT(Count(MainState.ChartBox, down), 150);

    // With the corrected rights-off display checked, nothing at all.
    MainState.ChartBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    // The base fixture puts MainState back, so the flag does not reach later tests.
    MainState.mnHeikatuKenri = true;
    DispTejimaiLine(20, 200, 0, KabukaData, &MainState.ChartBox.Canvas(), SisuDrawChart, kIssue, 10);
    EXPECT_EQ(0, Count(MainState.ChartBox, up) + Count(MainState.ChartBox, down));
}

}  // namespace
