/*
 * Draws a pane with a small moving-average indicator and checks what the shared entry code does
 * around it, along with the pen, colour, message and coordinate helpers. Each test sets global
 * settings through the fixture, builds arguments, and lets the entry code call the indicator's
 * worker for the periods that are set. The worker reads a working copy of the bars, fills a series
 * and plots into the pane bitmap. File-wide probe state records the worker calls and can inject a
 * fault. Results are then read back from the bitmap's pixels, the series, the composite sum and
 * the return value.
 */
#include "indicators/sisu_pane.h"
#include "indicators/sisu_pane_env.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/sisu_series.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPaneY = 150;   // the pane's base y as the chart passes it
constexpr int32_t kBaseY = 250;   // moved down by round(2 x 49.9)
constexpr int32_t kReversedBaseY = 50;  // moved up when the chart is upside down
// The turn data in the tests fits these levels: its peak of 50 lies above 45 and its trough of 20
// below 25, so both turns count.
constexpr float kSellLevel = 45;  // turn levels of the test indicator
constexpr float kBuyLevel = 25;
constexpr TColor kPaneBack = RGB(0, 0, 96);
constexpr TColor kLine1 = RGB(0, 160, 0);

const TSisuEntryTexts kTexts = {"終値の計算周期がありません。", "終値の計算エラー："};

// What the test indicator's worker saw and is told to do.
struct TWorkerProbe {
    std::vector<int32_t> periods;       // periods in call order
    std::vector<float> bar5CloseAtStart;  // the working copy's bar 5 when a worker starts
    std::function<void(TSisuPaneContext&)> fault;  // run before the work, may throw
} Probe;

// Test indicator: the simple average of the last `period` closes of the working copy,
// drawn 1 pixel per unit above the base line, adding (value - 50) to the composite.
int32_t DispTestAverage(const TSisuPaneArgs& args) {
    return RunSisuEntryPerPeriod(
        args, kTexts, [&](TSisuPaneContext& ctx, int32_t period, int32_t line, TSisuSeries& s) {
            Probe.periods.push_back(period);
            Probe.bar5CloseAtStart.push_back(ctx.Work.Rec[5].Close);
            // The fault runs after the call is recorded but before anything is plotted or stored,
            // so when it throws, the message is all that can appear in the pane.
            if (Probe.fault) Probe.fault(ctx);
            // This return comes before Clear, so a period that doesn't fit the bars leaves the
            // series as it was.
            if (period == 0 || period >= args.EndDno) return;
            s.Clear();
            TSisuLine plot(ctx, SisuLineColor(args.PaneNo, line), kSellLevel, kBuyLevel);
            for (int32_t i = args.StartDno; i <= args.EndDno; ++i) {
                // A bar with a close of 0 is passed over whole: no rights adjustment, no plot step
                // and no series value.
                if (ctx.Work.Rec[i].Close == 0) continue;
                // This must come before the sum: at the first bar after a split it rescales the
                // earlier closes in the working copy, and the average of this bar has to see them
                // rescaled.
                ctx.ApplyKenri(i, period);
                // With period 3, bars 1 and 2 are skipped and bar 3 is the first with a full
                // window, 1 to 3. This also keeps the sum from reaching below bar 1. Skip still
                // has to be told of the bar so that x keeps in step.
                if (i < period) {
                    plot.Skip(i);
                    continue;
                }
                double sum = 0;
                // The window is added up afresh for each bar. A running sum would still hold
                // closes from before ApplyKenri changed them.
                for (int32_t k = i - period + 1; k <= i; ++k) sum += ctx.Work.Rec[k].Close;
                const float v = static_cast<float>(sum / period);
                // The value is stored before Plot is called, because Plot is handed the series
                // along with it.
                s[i] = v;
                AddSisuSum(7, args.SisuDrawMode, i, v - 50);
                // A false return ends the loop. The level test relies on this to stop at its one
                // bar, leaving later bars of the series at 0.
                if (!plot.Plot(i, v, SisuValueToY(ctx.BaseY, v, 1.0f), s)) break;
            }
        });
}

// Fixture that puts the globals the pane code reads into a known state and offers a white 400 x
// 400 bitmap to draw on. Tests change single settings after SetUp and needn't restore the ones set
// there.
class SisuPane : public SisuGlobalsTest {
protected:
    void SetUp() override {
        SisuGlobalsTest::SetUp();
        // Every bar is 4 pixels wide, so x positions can be worked out by hand; the geometry test
        // widens bar 6 alone.
        for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = 4;
        SumSisuSeries->Clear();
        series = std::make_unique<TSisuSeries>();
        series2 = std::make_unique<TSisuSeries>();
        Probe = TWorkerProbe();

        Settings.AshiDot = 4;
        Settings.DispMode = 0;
        Settings.DataKind = 3;
        Settings.RangeStartDno = 0;
        Settings.RangeEndDno = MaxBarCount;
        Settings.ReverseChartFlag = false;
        Settings.SisuTenkanFlag = false;
        Settings.DispSumSisuFlag = false;
        Settings.FontSize = 9;
        Settings.SisuLineWidth = "111111";
        SetSettingColor(3, kPaneBack);
        SetSettingColor(58, kLine1);
        SisuPeriodTable.IdoKind = 1;

        MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
        MainState.SisuRect = TRect{0, 0, 400, 200};
        MainState.ChildFormCount = 1;
        MainState.mnHeikatuKenri = false;
        MainState.mnHeikatuKenriDeki = false;
        MainState.KenriList.Clear();
        MainState.SisuBox = TBitmap(400, 400);
        // This is 49.9, and twice that, 99.8, rounds to 100. From the pane's 150 the base line
        // therefore goes to 250, or to 50 upside down.
        SisuStepPixels = 200.0f / 4 - 0.1f;
        SisuBoxShiftX = 0;
    }
    void TearDown() override {
        SisuGlobalsTest::TearDown();
        // The fault may hold references to a test's locals, so it is dropped here and not kept
        // until the next SetUp.
        Probe = TWorkerProbe();
    }

    // The series pointers are borrowed from the fixture. Period3, Series3 and Window are not set
    // here; a test that needs them fills them in on the returned value.
    TSisuPaneArgs Args(uint8_t use, int32_t endDno, int32_t period1, int32_t period2 = 0) {
        TSisuPaneArgs a;
        a.StartDno = 1;
        a.EndDno = endDno;
        a.Bars = KabukaData;
        a.Canvas = &MainState.SisuBox.Canvas();
        a.SisuDrawMode = use;
        a.PaneY = kPaneY;
        a.PaneNo = 1;
        a.IssueIndex = kIssue;
        a.Period1 = period1;
        a.Period2 = period2;
        a.Series1 = series.get();
        a.Series2 = series2.get();
        return a;
    }

    // The pane as it looks with nothing but one message drawn the way pane messages are.
    static QImage MessageImage(int32_t y, const std::string& text) {
        // The expected picture is drawn on a fresh bitmap and compared whole, so a stray pixel
        // anywhere in the pane fails the test too.
        TBitmap expected(400, 400);
        TCanvas& c = expected.Canvas();
        c.Font.Color = clRed;
        c.Font.Size = 9;
        c.Brush.Color = kPaneBack;
        c.TextOut(3, y + 8, text);
        return expected.Image();
    }
    static QImage BlankPane() { return TBitmap(400, 400).Image(); }
    static TColor PaneColor(int x, int y) {
        return QRgbToTColor(MainState.SisuBox.Image().pixel(x, y));
    }

    std::unique_ptr<TSisuSeries> series;
    std::unique_ptr<TSisuSeries> series2;
};

// ---------------------------------------------------------------------------------------
// Pens and colours

TEST_F(SisuPane, LineWidthPadsTheSettingAndReadsOnePane) {
    // Pane n reads the n-th character after the setting is filled up to six with '1'. From "12",
    // pane 2 gets 2 and pane 3 gets the filled-in 1. Panes 0 and 7 lie outside the six and get
    // width 1 even when all the characters are '2'.
    struct {
        const char* setting;
        int32_t pane;
        int32_t width;
        const char* stored;
    } const cases[] = {
        {"12", 3, 1, "121111"}, {"12", 2, 2, "121111"}, {"", 6, 1, "111111"},
        {"212122", 6, 2, "212122"}, {"212122", 1, 2, "212122"},
        {"222222", 0, 1, "222222"}, {"222222", 7, 1, "222222"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.setting + "\" pane " + std::to_string(c.pane));
        Settings.SisuLineWidth = c.setting;
        EXPECT_EQ(c.width, SisuLineWidth(c.pane));
        // The filled-up setting is written back by the call above, so this check has to follow it.
        EXPECT_EQ(c.stored, Settings.SisuLineWidth.Str());
    }
}

TEST_F(SisuPane, LineColourComesFromThreeSlotsPerPane) {
    for (int index = 58; index <= 75; ++index) SetSettingColor(index, RGB(index, 1, 2));
    struct {
        int32_t pane, line;
        TColor colour;
    } const cases[] = {
        {1, 1, RGB(58, 1, 2)}, {1, 3, RGB(60, 1, 2)}, {2, 1, RGB(61, 1, 2)},
        {4, 2, RGB(68, 1, 2)}, {6, 3, RGB(75, 1, 2)}, {7, 1, clSilver}, {0, 2, clSilver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pane " + std::to_string(c.pane) + " line " + std::to_string(c.line));
        EXPECT_EQ(c.colour, SisuLineColor(c.pane, c.line));
    }
}

TEST_F(SisuPane, MessageIsRedOnThePaneBackground) {
    // An empty text must not even leave a patch of background behind.
    DrawSisuMessage(&MainState.SisuBox.Canvas(), 40, "");
    EXPECT_EQ(BlankPane(), MainState.SisuBox.Image());
    DrawSisuMessage(&MainState.SisuBox.Canvas(), 40, "ＲＳＩの計算エラー：");
    EXPECT_EQ(MessageImage(40, "ＲＳＩの計算エラー："), MainState.SisuBox.Image());
    // The text box starts 8 rows below the given y, so for 40 its top left pixel is (3, 48),
    // filled with the background and not a glyph.
    EXPECT_EQ(kPaneBack, PaneColor(3, 48));
    // There is nothing to compare here: the call only has to return without a canvas.
    DrawSisuMessage(nullptr, 40, "no canvas");
}

// ---------------------------------------------------------------------------------------
// Entry skeleton

TEST_F(SisuPane, WithoutPeriodsOnlyTheChartShowsThePeriodMessage) {
    SetCloses({10, 20, 30});
    EXPECT_EQ(0, DispTestAverage(Args(SisuDrawChart, 3, 0)));
    // This message stands at the pane's y as passed in, while fault messages use the moved base
    // line.
    EXPECT_EQ(MessageImage(kPaneY, kTexts.PeriodMessage), MainState.SisuBox.Image());
    EXPECT_TRUE(Probe.periods.empty());

    for (uint8_t use : {SisuDrawMacroFill, SisuDrawTurnTest, SisuDrawLevelTest, SisuDrawPrecalc,
                        SisuDrawSeriesFill}) {
        SCOPED_TRACE(static_cast<int>(use));
        MainState.SisuBox = TBitmap(400, 400);
        EXPECT_EQ(0, DispTestAverage(Args(use, 3, 0)));
        EXPECT_EQ(BlankPane(), MainState.SisuBox.Image());
    }
    EXPECT_TRUE(Probe.periods.empty());
}

TEST_F(SisuPane, FaultBecomesThePrefixAndTheFaultTextOnTheMovedBaseLine) {
    SetCloses({10, 20, 30, 40});
    // The text after the prefix depends on the kind of exception. Both divisions share one text,
    // and a standard exception such as logic_error falls to the general one.
    struct {
        const char* name;
        std::function<void()> raise;
        const char* text;
    } const cases[] = {
        {"float division", [] { CheckedFloatDiv(1.0, 0.0); }, "0で除算エラー"},
        {"integer division", [] { CheckedDiv(1, 0); }, "0で除算エラー"},
        {"series index", [] { (*SumSisuSeries)[12001] = 1; }, "範囲エラー"},
        {"overflow", [] { CheckedAdd(2147483647, 1); }, "整数オーバーフロー"},
        {"file", [] { throw EInOutError(); }, "ファイル入出力エラー"},
        {"other", [] { throw std::logic_error("x"); }, "その外エラー"},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? " upside down" : ""));
            Settings.ReverseChartFlag = reversed;
            MainState.SisuBox = TBitmap(400, 400);
            Probe.fault = [&c](TSisuPaneContext& ctx) {
                ctx.Work.Rec[2].Close = 999;  // the working copy may be changed at will
                c.raise();
            };
            EXPECT_EQ(0, DispTestAverage(Args(SisuDrawChart, 4, 2)));
            const int32_t y = reversed ? kReversedBaseY : kBaseY;
            EXPECT_EQ(MessageImage(y, std::string(kTexts.ErrorPrefix) + c.text),
                      MainState.SisuBox.Image());
            // The fault wrote 999 into bar 2 of the working copy; the chart's own bar must still
            // hold 20.
            EXPECT_EQ(20.0f, KabukaData->Rec[2].Close);
        }
    }
}

TEST_F(SisuPane, FaultOutsideTheChartIsSilentAndKeepsWhatWasFound) {
    SetCloses({10, 20, 30, 40});
    Probe.fault = [](TSisuPaneContext& ctx) {
        // The bit is set before the throw, and the entry must still return it: a fault ends the
        // work but doesn't discard marks already found.
        ctx.Result |= 2;
        throw EDivByZero();
    };
    EXPECT_EQ(2, DispTestAverage(Args(SisuDrawTurnTest, 4, 2)));
    Probe.fault = [](TSisuPaneContext&) { throw EDivByZero(); };
    EXPECT_EQ(0, DispTestAverage(Args(SisuDrawSeriesFill, 4, 2)));
    EXPECT_EQ(BlankPane(), MainState.SisuBox.Image());
}

TEST_F(SisuPane, NoBarsOrNoSeriesIsAFaultNotACrash) {
    TSisuPaneArgs a = Args(SisuDrawChart, 4, 2);
    a.Bars = nullptr;
    EXPECT_EQ(0, DispTestAverage(a));
    EXPECT_EQ(MessageImage(kBaseY, std::string(kTexts.ErrorPrefix) + "範囲エラー"),
              MainState.SisuBox.Image());

    MainState.SisuBox = TBitmap(400, 400);
    a = Args(SisuDrawChart, 4, 2);
    // A set period with no series to write to ends in the general text, unlike missing bars, which
    // give the range text.
    a.Series1 = nullptr;
    EXPECT_EQ(0, DispTestAverage(a));
    EXPECT_EQ(MessageImage(kBaseY, std::string(kTexts.ErrorPrefix) + "その外エラー"),
              MainState.SisuBox.Image());
}

TEST_F(SisuPane, WorkersRunPerSetPeriodOnRefreshedRightsOffCopies) {
    // Bar 5 is the last bar before a 1:2 split: bars before bar 6 are halved for the average.
    SetCloses({1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
    KabukaData->Rec[5].KenriDate = "050301";
    MainState.KenriList.Add("1301=20050301:1:100");

    TSisuPaneArgs a = Args(SisuDrawSeriesFill, 8, 3, 0);
    a.Period3 = 2;
    auto series3 = std::make_unique<TSisuSeries>();
    a.Series3 = series3.get();
    DispTestAverage(a);
    EXPECT_EQ((std::vector<int32_t>{3, 2}), Probe.periods);
    // Each worker starts from the unadjusted bars.
    EXPECT_EQ((std::vector<float>{1000, 1000}), Probe.bar5CloseAtStart);
    // At bar 5 the split is not yet reached, so its window is all 1000. At bar 6 bars 4 and 5
    // count as 500: period 3 gives 2000 / 3, period 2 gives 1500 / 2 = 750.
    EXPECT_FLOAT_EQ(1000, (*series)[5]);
    EXPECT_FLOAT_EQ((500 + 500 + 1000) / 3.0f, (*series)[6]);
    EXPECT_FLOAT_EQ(750, (*series3)[6]);
    EXPECT_EQ(0, (*series2)[6]);  // period 2 of 0 is skipped
    EXPECT_EQ(1000.0f, KabukaData->Rec[4].Close);

    // With the rights-off display on, the bars are taken as they are.
    MainState.mnHeikatuKenri = true;
    DispTestAverage(Args(SisuDrawSeriesFill, 8, 3));
    EXPECT_FLOAT_EQ(1000, (*series)[6]);
}

TEST_F(SisuPane, ChartDrawsTheLineInThePaneColourFromTheFirstValue) {
    SetCloses({50, 50, 50, 50, 50, 50, 50, 50, 50, 50});
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printing" : "screen");
        Settings.DispMode = printing ? 3 : 0;
        MainState.SisuBox = TBitmap(400, 400);
        EXPECT_EQ(0, DispTestAverage(Args(SisuDrawChart, 10, 3)));
        // Bar i sits at x = 8 + 4 (i - 1); values start at bar 3; 50 above the base line.
        const TColor colour = printing ? clBlack : kLine1;
        EXPECT_EQ(colour, PaneColor(17, kBaseY - 50));
        EXPECT_EQ(colour, PaneColor(43, kBaseY - 50));
        EXPECT_EQ(clWhite, PaneColor(15, kBaseY - 50));  // nothing before the first value
        EXPECT_EQ(clWhite, PaneColor(44, kBaseY - 50));  // the last pixel is left out
        EXPECT_EQ(clWhite, PaneColor(30, kBaseY - 49));
    }

    // The pane's pen width from the settings.
    Settings.DispMode = 0;
    Settings.SisuLineWidth = "21";
    MainState.SisuBox = TBitmap(400, 400);
    DispTestAverage(Args(SisuDrawChart, 10, 3));
    // A pen 2 wide covers the line's row and one neighbour; either side is accepted.
    EXPECT_TRUE(PaneColor(30, kBaseY - 51) == kLine1 || PaneColor(30, kBaseY - 49) == kLine1);
    Settings.SisuLineWidth = "111111";

    // Bars up to the range start share x = 8 and draw no segment: bars 7..10 span 8..20.
    Settings.DispMode = 0;
    Settings.RangeStartDno = 6;
    MainState.SisuBox = TBitmap(400, 400);
    DispTestAverage(Args(SisuDrawChart, 10, 3));
    EXPECT_EQ(kLine1, PaneColor(8, kBaseY - 50));
    EXPECT_EQ(kLine1, PaneColor(19, kBaseY - 50));
    EXPECT_EQ(clWhite, PaneColor(20, kBaseY - 50));

    // Upside down the values go below the base line, which moved up.
    Settings.RangeStartDno = 0;
    Settings.ReverseChartFlag = true;
    MainState.SisuBox = TBitmap(400, 400);
    DispTestAverage(Args(SisuDrawChart, 10, 3));
    EXPECT_EQ(kLine1, PaneColor(30, kReversedBaseY + 50));
}

TEST_F(SisuPane, TurnTestCollectsTheMarksOfTheLastBars) {
    SetCloses({10, 20, 30, 40, 50, 40, 30, 20, 25, 30});
    // Peak at bar 5 (marked at bar 6), trough at bar 8 (marked at bar 9).
    struct {
        // The window reaches back from bar 10. 0 sees bar 10 alone, 1 adds bar 9 with the trough's
        // mark (1), and 4 reaches bar 6 with the peak's mark (2), so the bits join to 3.
        int32_t window;
        int32_t result;
    } const cases[] = {{0, 0}, {1, 1}, {4, 3}, {9, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.window));
        TSisuPaneArgs a = Args(SisuDrawTurnTest, 10, 1);
        a.Window = c.window;
        EXPECT_EQ(c.result, DispTestAverage(a));
    }
}

TEST_F(SisuPane, LevelTestLooksAtOneBarAndStopsThere) {
    SetCloses({10, 20, 30, 40, 50, 40, 30, 20, 25, 30});
    // The tested bar is EndDno - Window = 10 - 5. A value at or below the low text gives 1, at or
    // above the high text 2, and an empty text switches its side off. When both hold, as with 60
    // and 40, the low side wins and the bits are not joined.
    struct {
        const char* low;
        const char* high;
        int32_t result;
    } const cases[] = {
        {"60", "", 1}, {"50", "", 1}, {"49.9", "", 0}, {"", "40", 2}, {"", "50", 2},
        {"", "51", 0}, {"10", "40", 2}, {"60", "40", 1}, {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " / " + c.high);
        SisuLowLevelText = c.low;
        SisuHighLevelText = c.high;
        TSisuPaneArgs a = Args(SisuDrawLevelTest, 10, 1);
        a.Window = 5;  // bar 5, value 50
        EXPECT_EQ(c.result, DispTestAverage(a));
        EXPECT_EQ(50.0f, (*series)[5]);
        EXPECT_EQ(0.0f, (*series)[6]);
    }
}

TEST_F(SisuPane, PrecalculationAddsToTheCompositeSign) {
    SetCloses({10, 20, 30, 40, 50});
    DispTestAverage(Args(SisuDrawSeriesFill, 5, 1));
    EXPECT_EQ(0.0f, (*SumSisuSeries)[1]);
    DispTestAverage(Args(SisuDrawPrecalc, 5, 1, 1));
    // Period 1 makes the average the close itself, and both periods add their share. Bar 3 gets 2
    // x (30 - 50) = -40, and bar 5, at 50, adds nothing.
    EXPECT_EQ(-80.0f, (*SumSisuSeries)[1]);  // two lines of 10 - 50
    EXPECT_EQ(0.0f, (*SumSisuSeries)[5]);
    EXPECT_EQ(-40.0f, (*SumSisuSeries)[3]);
}

// ---------------------------------------------------------------------------------------
// Geometry

TEST_F(SisuPane, XStepsByTheCandleWidthOfEachShownBar) {
    AshiDotTable->Dot[6] = 7;
    Settings.RangeStartDno = 2;
    struct {
        // Steps begin after the range start, so bar 2 stays at 100 while bar 3 adds 4 and the
        // widened bar 6 adds 7. A width of 0 never steps. At -3 several bars share a step: bars 3
        // and 6, divisible by 3, move x and bar 5 does not.
        int32_t ashiDot, bar, x;
    } const cases[] = {
        {4, 2, 100}, {4, 3, 104}, {4, 6, 107}, {0, 6, 100},
        {-3, 6, 107}, {-3, 5, 100}, {-3, 3, 104},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("AshiDot " + std::to_string(c.ashiDot) + " bar " + std::to_string(c.bar));
        Settings.AshiDot = c.ashiDot;
        EXPECT_EQ(c.x, SisuNextX(100, c.bar));
    }
    Settings.AshiDot = 4;
    EXPECT_THROW(SisuNextX(100, 12001), ERangeError);

    // The first x leaves two candles and, with no child window, the graph area out.
    MainState.SisuRect.Left = 30;
    SisuBoxShiftX = 10;
    MainState.ScaleX = 2;
    MainState.ChildFormCount = 0;
    // Both parts are scaled by 2: two candles of 4 make 16, and the shift of 10 makes 20.
    EXPECT_EQ(30 + 16 - 20, SisuFirstX(SisuDotWidth()));
    MainState.ChildFormCount = 1;
    EXPECT_EQ(30 + 16, SisuFirstX(SisuDotWidth()));
}

TEST_F(SisuPane, VolumeAreaRowOfAValue) {
    // The fixture's SetUp does not set these two, so they are saved and put back. The checks
    // between must stay EXPECT, since a failing ASSERT would leave before the restore.
    const float savedHeight = VolumePaneHeight;
    const int32_t savedBottom = VolumePaneBottom;
    VolumePaneBottom = 200;
    VolumePaneHeight = 100;
    MainState.ChartRect = TRect{0, 10, 400, 300};
    struct {
        // The bottom row is 10 + 200 = 210. 25000 at a maximum of 50 fills half the height of 100,
        // giving 210 - 50 = 160. Scale 2 doubles all but the top offset: 10 + 400 - 100 = 310. A
        // maximum of 0 or less gives row 0.
        float unitMax, scaleY, value;
        int32_t y;
    } const cases[] = {
        {50, 1, 25000, 160}, {50, 2, 25000, 310}, {50, 1, 0, 210},
        {0, 1, 25000, 0},    {-5, 1, 25000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unitMax) + " " + std::to_string(c.value));
        MainState.ScaleY = c.scaleY;
        EXPECT_EQ(c.y, DekidakaAreaToY(c.value, 3, c.unitMax));
    }
    VolumePaneHeight = savedHeight;
    VolumePaneBottom = savedBottom;
}

}  // namespace
