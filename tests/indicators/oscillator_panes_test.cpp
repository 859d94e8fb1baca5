// Ultimate oscillator, Williams %R and volatility: values against hand computations of
// their formulas, and the panes' guards.
#include "indicators/uosc.h"
#include "indicators/williams_r_vola.h"

#include "indicators/sisu_kinds.h"
#include "platform/canvas.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Tests three indicators by comparing their series with values worked out from the same bars, then
// runs them as panes and looks at the canvas pixels. A test fills KabukaData through SetBars, then
// either calls a CalcSisu function on a Range or goes through DispSisuUOSC or CallSisuEntry with
// pane arguments. Results are read from the series the call was given, from SumSisuSeries, or by
// counting coloured pixels. Bars must be set before a Range is built or a pane is called, because
// both work on what KabukaData holds then.
class OscillatorPanes : public SisuPaneEnv {
protected:
    struct Bar {
        float open, high, low, close;
    };
    // Bars 1..count from bar(i).
    template <typename F>
    static void SetBars(int32_t count, F bar) {
        // Bars count from 1 here. Rec[0] and records past count keep what they held, so only
        // KabukaCount marks the end of a shorter set.
        for (int32_t i = 1; i <= count; ++i) {
            const Bar b = bar(i);
            TKabukaRec& r = KabukaData->Rec[i];
            r.Date = "050301";
            r.Open = b.open;
            r.High = b.high;
            r.Low = b.low;
            r.Close = b.close;
        }
        KabukaCount = count;
    }
    static Bar Wavy(int32_t i) {
        // Rounding the sine and adding i % 7 keeps closes whole while the steps between them stay
        // uneven. For i = 19 this gives 1002 + 5 = 1007.
        const float c = std::round(1000.0f + 40.0f * std::sin(i / 3.0f)) + static_cast<float>(i % 7);
        Bar b{c - 2, c + 3 + static_cast<float>(i % 3), c - 4 - static_cast<float>(i % 2), c};
        // Bar 20 gaps up: its low lies above the close before it.
        if (i >= 20) b = Bar{b.open + 80, b.high + 80, b.low + 80, b.close + 80};
        return b;
    }
    TSisuCalcRange Range(int32_t start, int32_t end) {
        // The copy is held by the fixture because the returned range takes its bars from it. A
        // second call replaces the copy, so an earlier range must not be used after that.
        copy = std::make_unique<TSisuWorkCopy>(*KabukaData);
        return TSisuCalcRange{copy->Bars(), kIssue, start, end, end};
    }
    static int CountColor(TColor color, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 400; ++x) n += Pixel(x, y) == color;
        return n;
    }
    // Message text: red, smoothed at its edges.
    static int CountReddish(int top, int bottom) {
        int n = 0;
        // The low byte of a TColor is its red part. The count therefore only means text on a
        // background whose own red is 128 or less.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 400; ++x) n += (Pixel(x, y) & 0xFF) > 128;
        return n;
    }
    std::unique_ptr<TSisuWorkCopy> copy;
    TSisuSeries series{};
    TSisuSeries inverted{};
};

// Larger Williams' ultimate oscillator, unrounded, at bar f from the closes' true highs
// and lows over 7, 14 and 28 bars.
double UltimateByHand(int32_t f) {
    const TKabukaRec* r = KabukaData->Rec;
    double b[3] = {}, t[3] = {};
    // The longest window reaches back to bar f - 27 and reads the close before it, so f must be at
    // least 29.
    const int periods[3] = {7, 14, 28};
    for (int m = 0; m < 3; ++m)
        for (int32_t k = f - periods[m] + 1; k <= f; ++k) {
            const double prev = r[k - 1].Close;
            const double trueHigh = std::max<double>(r[k].High, prev);
            // A low of 0 counts as no low, and a low above the previous close gives way to that
            // close. At bar 20 the true low is 1007, not 1097.
            const double trueLow = (r[k].Low > 0 && r[k].Low <= prev) ? r[k].Low : prev;
            b[m] += r[k].Close - trueLow;
            t[m] += trueHigh - trueLow;
        }
    // The shortest period weighs most, and the weights 4, 2 and 1 add up to 7. If each ratio is
    // 0.5, the sum is 3.5 and the result 50.
    return (4 * b[0] / t[0] + 2 * b[1] / t[1] + b[2] / t[2]) / 7 * 100;
}

TEST_F(OscillatorPanes, UltimateOscillatorOfBasePeriodSeven) {
    SetBars(120, Wavy);
    ASSERT_GT(KabukaData->Rec[20].Low, KabukaData->Rec[19].Close);
    // The first value needs 4 x 7 bars plus one earlier close, hence bar 29, although the range
    // starts at 60.
    EXPECT_EQ(29, CalcSisuUOSC(Range(60, 120), 7, series));
    for (int32_t i = 0; i <= 28; ++i) ASSERT_EQ(0.0f, series.Value[i]) << i;
    // The first value, one where bar 20's true low is the close before it, and later ones
    // that the running sums reach.
    for (int32_t f : {29, 34, 48, 90, 120}) {
        SCOPED_TRACE(f);
        const double exact = UltimateByHand(f);
        EXPECT_EQ(static_cast<float>(std::nearbyint(exact)), series.Value[f]);
        EXPECT_LE(std::fabs(series.Value[f] - exact), 0.5);
    }
    EXPECT_EQ(0.0f, series.Value[121]);
}

TEST_F(OscillatorPanes, UltimateOscillatorNeedsFourPeriodsOfCloses) {
    Settings.RangeStartDno = 1;
    SetBars(28, Wavy);
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 28);
    args.Period1 = 7;
    args.Series1 = &series;
    // A leftover value is planted so that the zero check below proves the series is cleared even
    // when there are too few bars.
    series.Value[10] = 5.0f;
    EXPECT_EQ(0, DispSisuUOSC(args));
    for (float v : series.Value) ASSERT_EQ(0.0f, v);
    EXPECT_EQ(0, 400 * 400 - CountColor(kPaneBack, 0, 400)) << "nothing drawn";
}

TEST_F(OscillatorPanes, UltimateOscillatorMessages) {
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 60);
    args.Series1 = &series;
    // No period: the message at PaneY.
    EXPECT_EQ(0, DispSisuUOSC(args));
    EXPECT_GT(CountReddish(200, 230), 0);
    EXPECT_EQ(0, CountReddish(300, 330));
    // A flat series has no true range at the first value: the other fault, at the moved
    // base line.
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    // With open, high, low and close all 500, each true high equals its true low, so the divisor
    // of the ratios is zero.
    SetBars(60, [](int32_t) { return Bar{500, 500, 500, 500}; });
    args.Period1 = 7;
    EXPECT_EQ(0, DispSisuUOSC(args));
    EXPECT_GT(CountReddish(300, 330), 0);
}

TEST_F(OscillatorPanes, WilliamsRSpansPeriodPlusOneBars) {
    struct Case {
        const char* what;
        float close30;
        float high15, high16;
        float expected;
    } const cases[] = {
        // Every other bar: high 110, low 90.
        {"close at the highest high", 110, 110, 110, 0},
        {"close at the lowest low", 90, 110, 110, 100},
        {"bar 16 is in the window, bar 15 is not", 145, 300, 200, 50},
        {"halves round to even", 105, 110, 110, 25},  // 100 x 5 / 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBars(40, [&](int32_t i) {
            Bar b{100, 110, 90, 100};
            if (i == 15) b.high = c.high15;
            if (i == 16) b.high = c.high16;
            if (i == 30) b.close = c.close30;
            return b;
        });
        // A low of 0 never counts as the lowest low.
        KabukaData->Rec[22].Low = 0;
        EXPECT_EQ(16, CalcSisuWilliamsR(Range(30, 30), 14, series, inverted));
        EXPECT_EQ(c.expected, series.Value[30]);
        EXPECT_EQ(100 - c.expected, inverted.Value[30]);
    }
    SetBars(40, [](int32_t) { return Bar{100, 100, 100, 100}; });
    CalcSisuWilliamsR(Range(30, 30), 14, series, inverted);
    // The last case left 25 in this slot, so a zero here shows that the call wrote it.
    EXPECT_EQ(0.0f, series.Value[30]) << "a window with no range";
}

TEST_F(OscillatorPanes, VolatilityIsThePopulationDeviationInPercent) {
    SetBars(30, [](int32_t i) {
        const float c = static_cast<float>(100 + (i * i) % 11);
        return Bar{c, c + 1, c - 1, c};
    });
    CalcSisuVola(Range(5, 30), 3, series);
    for (int32_t i = 0; i <= 9; ++i) EXPECT_EQ(0.0f, series.Value[i]) << i;
    for (int32_t i : {10, 17, 30}) {
        const double c[3] = {KabukaData->Rec[i - 2].Close, KabukaData->Rec[i - 1].Close,
                             KabukaData->Rec[i].Close};
        const double mean = (c[0] + c[1] + c[2]) / 3;
        const double var = ((c[0] - mean) * (c[0] - mean) + (c[1] - mean) * (c[1] - mean) +
                            (c[2] - mean) * (c[2] - mean)) / 3;
        // The variance is divided by 3, not 2, and the deviation is taken relative to the last
        // close, not the mean. At bar 10 the closes 109, 104 and 101 give a deviation of about
        // 3.30 and a value of about 3.27.
        EXPECT_FLOAT_EQ(static_cast<float>(std::sqrt(var) / c[2] * 100), series.Value[i]) << i;
    }
}

TEST_F(OscillatorPanes, CompositeSignShares) {
    // Use 4 adds to the composite: the ultimate oscillator and the volatility once in each
    // of their two runs, Williams %R its inverted value once.
    SetBars(120, Wavy);
    const struct {
        int32_t kind;
        int32_t period;
        int32_t slot;
        float (*share)(float v);
    } cases[] = {
        {16, 7, UoscSeriesSlot, [](float v) { return 2 * (v - 50) + 2 * (v - 50); }},
        {19, 14, WilliamsRSeriesSlot, [](float v) { return (100 - v) - 50; }},
        {20, 10, VolaSeriesSlot, [](float v) { return (v - 50) + (v - 50); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Shares are added to what is already there, so without clearing, the previous kind's
        // share would remain in the sum.
        SumSisuSeries->Clear();
        TSisuPaneArgs args = Args(SisuDrawPrecalc, 40, 120);
        args.Period1 = c.period;
        args.Series1 = &SisuSeriesSlot(c.slot);
        CallSisuEntry(c.kind, args);
        for (int32_t i : {60, 90, 120}) {
            const float v = SisuSeriesSlot(c.slot).Value[i];
            EXPECT_FLOAT_EQ(c.share(v), SumSisuSeries->Value[i]) << i;
        }
    }
}

TEST_F(OscillatorPanes, PeriodsAtTheEndsOfTheRangeComputeNothing) {
    SetBars(200, Wavy);
    for (int32_t kind : {13, 16, 19, 20, 28}) {
        // Multiplying or adding to INT32_MAX overflows 32 bits, and INT32_MIN + 1 is the lowest
        // value that can still be negated.
        for (int32_t period : {INT32_MAX, INT32_MIN + 1, 12001}) {
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(period));
            series.Clear();
            TSisuPaneArgs args = Args(SisuDrawSeriesFill, 100, 200);
            // Both periods get the extreme value, so the check holds whichever of them a kind
            // reads.
            args.Period1 = args.Period2 = period;
            args.Series1 = &series;
            EXPECT_EQ(0, CallSisuEntry(kind, args));
            for (int32_t i = 0; i <= 200; ++i) ASSERT_EQ(0.0f, series.Value[i]) << i;
        }
    }
}

TEST_F(OscillatorPanes, PanesDrawTheirLineAndTitle) {
    SetBars(200, Wavy);
    const struct {
        int32_t kind;
        int32_t period;
        int32_t slot;
    } panes[] = {{16, 7, UoscSeriesSlot}, {19, 14, WilliamsRSeriesSlot}, {20, 10, VolaSeriesSlot}};
    // A colour of its own for the line lets CountColor tell its pixels from the background and the
    // text.
    const TColor line = RGB(250, 120, 0);
    SetSettingColor(58, line);
    for (const auto& p : panes) {
        SCOPED_TRACE(p.kind);
        MainState.SisuBox.Canvas().Brush.Color = kPaneBack;
        MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
        TSisuPaneArgs args = Args(SisuDrawChart, 40, 200);
        Settings.RangeStartDno = 40;
        Settings.RangeEndDno = 200;
        args.Period1 = p.period;
        args.Series1 = &SisuSeriesSlot(p.slot);
        CallSisuEntry(p.kind, args);
        EXPECT_GT(CountColor(line, 0, 400), 100);
        EXPECT_NE(0.0f, SisuSeriesSlot(p.slot).Value[150]);
    }
    // Thirty shown bars or fewer give the self-scaling panes no scale: values, no line.
    Settings.SisuPaneMode = 0;  // no scale titles either
    for (int32_t kind : {16, 20}) {
        SCOPED_TRACE(kind);
        MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
        // Bars 175 to 200 are 26 shown bars, while the arguments still start at 40, so bar 190
        // gets a value though no line is drawn.
        Settings.RangeStartDno = 175;
        TSisuPaneArgs args = Args(SisuDrawChart, 40, 200);
        args.Period1 = 10;
        args.Series1 = &series;
        CallSisuEntry(kind, args);
        EXPECT_NE(0.0f, series.Value[190]);
        EXPECT_EQ(0, CountColor(line, 0, 400));
    }
}

}  // namespace
