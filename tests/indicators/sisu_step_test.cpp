/*
 * Tests stepping the indicator panes by one bar, along with the scale, rate and colour helpers
 * beside it. The fixture puts the global trade state, settings, periods and closes into a known
 * state. Drawing tests then fill an indicator series by hand, call StepKasoSisuPanes with a bar, a
 * step width and an X, and look for exact colours in the shared pane image. Helper tests check
 * returned numbers instead. The trade record must be set before a scaled pane is stepped, because
 * the scale is taken over the current trade.
 */
#include "indicators/sisu_step.h"

#include "core/color_table.h"
#include "sisu_pane_env.h"
#include "state/kaso_trade.h"

#include <cstring>

namespace {

// Pixels are matched by exact value, so the five colours must differ from one another for a hit to
// tell which line or mark was drawn.
constexpr TColor kLine1 = RGB(250, 0, 0);
constexpr TColor kLine2 = RGB(0, 250, 0);
constexpr TColor kLine3 = RGB(0, 0, 250);
constexpr TColor kMarkUp = RGB(250, 250, 0);
constexpr TColor kMarkDn = RGB(0, 250, 250);

class SisuStep : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        // The global is copied before it is zeroed, so TearDown can restore it. The zeroed record
        // leaves NowDno at 0, meaning no current trade until a test sets one.
        savedKaso_ = std::make_unique<TKasoTradeState>(KasoTradeState);
        std::memset(static_cast<void*>(&KasoTradeState), 0, sizeof KasoTradeState);
        for (int pane = 1; pane <= 6; ++pane) {
            // Each pane owns three consecutive colour entries from 58: pane 1 has 58 to 60, pane 2
            // has 61 to 63, pane 6 has 73 to 75.
            SetSettingColor(static_cast<uint8_t>(58 + 3 * (pane - 1)), kLine1);
            SetSettingColor(static_cast<uint8_t>(59 + 3 * (pane - 1)), kLine2);
            SetSettingColor(static_cast<uint8_t>(60 + 3 * (pane - 1)), kLine3);
        }
        SetSettingColor(77, kMarkUp);
        SetSettingColor(78, kMarkDn);
        Settings.MaxSisu = 2;
        // Kind 0 draws nothing, so a test sees only the panes it assigns.
        for (int pane = 1; pane <= 6; ++pane) Settings.SisuKinds[pane] = 0;
        for (int i = 0; i <= 32; ++i) {
            Settings.SisuMarkPara1[i] = 70;
            Settings.SisuMarkPara2[i] = 30;
        }
        // RSI periods 9 and 14, the third line off.
        SisuPeriodTable.SetIntAt(79, 9);
        SisuPeriodTable.SetIntAt(80, 14);
        SisuPeriodTable.SetIntAt(81, 0);
        // The closes must be non-zero, since the scale scan leaves out bars without a close.
        SetCloses(std::vector<float>(60, 500.0f));
        KabukaCount = 60;
    }
    void TearDown() override {
        KasoTradeState = *savedKaso_;
        KabukaCount = 0;
        SisuPaneEnv::TearDown();
    }
    // The first value lands on bar from: three values with from = 8 fill bars 8, 9 and 10.
    static void Fill(TSisuSeries& s, const std::vector<float>& values, int32_t from = 1) {
        for (size_t k = 0; k < values.size(); ++k) s[from + static_cast<int32_t>(k)] = values[k];
    }
    // Both ends of each range are included.
    static bool ColourInBox(TColor c, int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (Pixel(x, y) == c) return true;
        return false;
    }
    QImage Snapshot() { return MainState.SisuBox.Image(); }

    std::unique_ptr<TKasoTradeState> savedKaso_;
};

// Pane 1 of the environment: base row (3 - 1) x 50 = 100; RSI adds 2 units: 200, and
// 2 pixels per point, so RSI 50 is row 100 and RSI 60 row 80.
TEST_F(SisuStep, RsiPaneExtendsItsLinesWithPeriodsWithoutMarksWhenTheBuyLevelIs999) {
    Settings.SisuKinds[1] = 7;
    Fill(*RsiSeries1, {40, 50, 60}, 8);
    Fill(*RsiSeries2, {40, 45, 40}, 8);
    Fill(*RsiSeries3, {40, 45, 40}, 8);
    // Slot 18 holds the RSI mark levels; 999 as the second one turns the marks off.
    Settings.SisuMarkPara2[18] = 999;
    StepKasoSisuPanes(10, 5, 100);

    // Line 1 runs from (95, 100) to (100, 80), line 2 from row 110 to row 120.
    EXPECT_TRUE(ColourInBox(kLine1, 95, 100, 99, 101));
    EXPECT_TRUE(ColourInBox(kLine1, 99, 100, 80, 82));
    // Bar 8 also has a value, but a step draws only the segment from bar 9 to bar 10, so nothing
    // may appear left of X - 5 = 95.
    EXPECT_FALSE(ColourInBox(kLine1, 0, 94, 0, 399));
    EXPECT_FALSE(ColourInBox(kLine1, 101, 399, 0, 399));
    EXPECT_TRUE(ColourInBox(kLine2, 95, 100, 110, 120));
    EXPECT_FALSE(ColourInRows(kLine3, 0, 399));  // period 0
    EXPECT_FALSE(ColourInRows(kMarkUp, 0, 399));
    EXPECT_FALSE(ColourInRows(kMarkDn, 0, 399));

    // With the levels back, the turn of line 2 (45 after 40, down to 40) is marked.
    Settings.SisuMarkPara1[18] = 40;
    Settings.SisuMarkPara2[18] = 20;
    // The image is not cleared between the two steps. The checks above found no mark colour, so
    // one found now comes from this call.
    StepKasoSisuPanes(10, 5, 100);
    EXPECT_TRUE(ColourInRows(kMarkDn, 0, 399) || ColourInRows(kMarkUp, 0, 399));
}

TEST_F(SisuStep, NothingIsDrawnOnTheFirstBarWhilePanesAreHiddenOrForUnsteppedKinds) {
    // RSI has values on bars 1 to 3, so a blank image for kind 7 is due to the first bar or the
    // hidden pane, not to an empty series.
    Fill(*RsiSeries1, {40, 50, 60}, 1);
    const QImage blank = Snapshot();
    struct Case {
        int32_t kind;
        uint8_t paneMode;
        int32_t index;
    } cases[] = {{7, 1, 1}, {7, 0, 3}, {0, 1, 3}, {30, 1, 3}, {31, 1, 3}, {15, 0, 3}};
    // Bar 1 has no earlier bar to draw from, and pane mode 0 hides the panes. All cases share one
    // image, so a stray pixel also fails the cases after it.
    for (const Case& c : cases) {
        Settings.SisuKinds[1] = c.kind;
        Settings.SisuKinds[2] = c.kind;
        Settings.SisuPaneMode = c.paneMode;
        StepKasoSisuPanes(c.index, 5, 100);
        EXPECT_EQ(Snapshot(), blank) << c.kind << " " << int(c.paneMode) << " " << c.index;
    }
}

TEST_F(SisuStep, AutoScaledMacdPaneScalesOverTheCurrentTradeAndAFlatSeriesDrawsNothing) {
    Settings.SisuKinds[2] = 11;
    SisuPeriodTable.SetIntAt(93, 12);
    SisuPeriodTable.SetIntAt(94, 26);
    KasoTradeState.NowDno = 1;
    KasoTradeState.Trades[1].StartDno = 1;
    const QImage blank = Snapshot();
    StepKasoSisuPanes(50, 5, 100);  // all zero: span 0
    EXPECT_EQ(Snapshot(), blank);

    // The values cycle from -3 to 3, which gives the scale a span above zero.
    for (int32_t i = 1; i <= 60; ++i) (*MacdSeries)[i] = static_cast<float>(i % 7) - 3;
    StepKasoSisuPanes(50, 5, 100);
    // Pane 2 has its base at row 250; bars 49 and 50 hold -3 and -2, below it.
    EXPECT_TRUE(ColourInBox(kLine1, 95, 100, 251, 399));
    // Both panes use the same line colour here, so the rows alone show that pane 1 stayed empty.
    EXPECT_FALSE(ColourInBox(kLine1, 0, 399, 0, 250));
    EXPECT_FALSE(ColourInBox(kLine1, 101, 399, 0, 399));
}

TEST_F(SisuStep, HistogramKindsDrawABarFromTheBaseAtTheNewBar) {
    Settings.SisuKinds[1] = 29;
    SisuPeriodTable.SetIntAt(88, 12);
    KasoTradeState.NowDno = 1;
    KasoTradeState.Trades[1].StartDno = 1;
    // The values cycle from -2 to 2: bar 49 gives 49 % 5 - 2 = 2 and bar 50 gives -2.
    for (int32_t i = 1; i <= 60; ++i) (*MacdHistSeries)[i] = static_cast<float>(i % 5) - 2;
    StepKasoSisuPanes(50, 5, 100);
    // Bar 49 holds 2: the stick at x 100 runs from base row 100 up to its row.
    EXPECT_EQ(Pixel(100, 99), kLine1);
    EXPECT_NE(Pixel(101, 99), kLine1);
}

TEST_F(SisuStep, StepScaleScansOnlyTheCurrentTradePastTheRangeStart) {
    TSisuSeries& s = *MacdSeries;
    // With the range start at 5, counting begins about bar 35, which leaves out bars 1 and 2 but
    // keeps bars 40 to 42.
    Fill(s, {900, -900}, 1);  // before the range start + 30: not counted
    Fill(s, {10, 0, 40}, 40);
    // Starting from 1 shows that the call itself writes the zeros when there is no trade.
    float max = 1, min = 1, middle = 1;
    EXPECT_EQ(CalcStepScale(s, max, min, middle), 0.0f);  // no current record
    EXPECT_EQ(max, 0.0f);
    EXPECT_EQ(min, 0.0f);

    KasoTradeState.NowDno = 1;
    KasoTradeState.Trades[1].StartDno = 1;
    Settings.RangeStartDno = 5;
    const float span = CalcStepScale(s, max, min, middle);
    EXPECT_GT(span, 0.0f);
    EXPECT_GE(max, 40.0f);
    EXPECT_LE(min, 10.0f);
    EXPECT_GT(min, -900.0f);
    // Bar 42 holds the highest value, 40, so dropping it must narrow the span.
    KabukaData->Rec[42].Close = 0;  // a bar without a close is left out
    EXPECT_LT(CalcStepScale(s, max, min, middle), span);
}

// A rate is the change from the bar before in percent: 100 to 110 gives 10, and 121 to 0 gives
// -100. Each call writes the bar before index as well as index itself.
TEST_F(SisuStep, IdoRateAveragesTheRatesOfTheLastBars) {
    TSisuSeries s{};
    TSisuSeries t{};
    Fill(s, {100, 110, 121, 121, 0, 50});
    struct Case {
        int32_t index;
        int32_t p;
        float before;
        float at;
    } cases[] = {{3, 0, 10, 10},        // raw rates of bars 2 and 3
                 {4, 2, 10, 5},         // (10 + 10) / 2, (10 + 0) / 2
                 {4, 4, 10, 0},         // p >= index: raw rates
                 {6, 1, -100, 0},       // a zero before a bar gives no rate
                 {2, 0, 0, 10}};
    for (const Case& c : cases) {
        // The target series is not cleared between cases, so the third case must replace the 5
        // left at bar 4 with 0.
        StepIdoRate(c.index, c.p, s, t);
        EXPECT_FLOAT_EQ(t[c.index - 1], c.before) << c.index << " " << c.p;
        EXPECT_FLOAT_EQ(t[c.index], c.at) << c.index << " " << c.p;
    }
}

TEST_F(SisuStep, PaneColoursComeFromTheColourTable) {
    SetSettingColor(61, RGB(1, 2, 3));
    TColor a = 0, b = 0, c = 0;
    GetSisuPaneColors(2, a, b, c);
    EXPECT_EQ(a, RGB(1, 2, 3));
    EXPECT_EQ(b, kLine2);
    EXPECT_EQ(c, kLine3);
    a = b = c = 7;
    // Pane 7 lies past the six panes, so the three outputs keep their 7s and add up to 21.
    GetSisuPaneColors(7, a, b, c);
    EXPECT_EQ(a + b + c, 21u);
}

}  // namespace
