/*
 * Checks how many bars fit a given width and which bars are then shown and calculated.
 * CalcBarsInWidth gives a count from the display mode, the chart kind and the dot size.
 * CalcVisibleRange returns a first and last bar and also writes them to Settings and MainState,
 * along with a calculation range that may differ. Because it reads back the settings it writes,
 * the table tests reset the state and load the bars before each range case.
 */
#include "chart/chart_range.h"

#include "chart_fixture.h"
#include "core/sisu_periods.h"

#include <climits>
#include <functional>

class ChartRangeTest : public ChartFixture {};

// Candles get 600 / 6 - 4 = 96 bars, and a width of 0 or less is taken as 3, giving 200 - 4 = 196.
// An AshiDot of -3 packs three bars into a dot, so 96 becomes 288. INT_MIN has no positive
// counterpart in 32 bits, and the answer is then 0.
TEST_F(ChartRangeTest, BarsInWidthByDisplayModeAndChartKind) {
    struct TCase {
        const char* Name;
        uint8_t Mode;
        uint8_t Kind;
        int32_t AshiDot;
        int32_t PandF;
        int32_t Width;
        int32_t W;
        int32_t Expected;
    };
    const TCase cases[] = {
        {"candles", 8, 0, 6, 0, 600, 6, 96},
        {"width 0 is 3", 8, 0, 6, 0, 600, 0, 196},
        {"negative width is 3", 8, 0, 6, 0, 600, -2, 196},
        {"three bars a dot", 8, 0, -3, 0, 600, 6, 288},
        {"P&F at most 10 days", 8, 10, 6, 8, 600, 6, 100},
        {"P&F days", 8, 10, 6, 40, 600, 6, 40},
        {"multi-issue P&F", 4, 10, 6, 8, 600, 6, 8},
        {"multi-issue by ChartRect", 4, 0, 6, 0, 9999, 6, 46},
        {"composite by ChartRect", 6, 0, 6, 0, 9999, 6, 46},
        {"overflow gives 0", 8, 0, INT_MIN, 0, 600, 6, 0},
    };
    // The rows for modes 4 and 6 pass a width of 9999 that must be ignored: the rectangle is 310 -
    // 10 = 300 wide, and 300 / 6 - 4 = 46.
    MainState.ChartRect = TRect{10, 0, 310, 100};
    for (const TCase& c : cases) {
        Settings.DispMode = c.Mode;
        Settings.ChartKind = c.Kind;
        Settings.AshiDot = c.AshiDot;
        Settings.PandFDNum = c.PandF;
        EXPECT_EQ(c.Expected, CalcBarsInWidth(c.Width, c.W)) << c.Name;
    }
}

// At 600 dots 96 bars fit, so the newest view is 405..500. A set start adds 96 to itself instead,
// so 50 gives 50..146, which is 97 bars with both ends counted.
TEST_F(ChartRangeTest, VisibleAndCalculationRanges) {
    struct TCase {
        const char* Name;
        int32_t Bars;
        int32_t Width;
        std::function<void()> Setup;
        bool Ok;
        int32_t Start, End, CalcStart, CalcEnd;
    };
    const TCase cases[] = {
        {"newest bars", 500, 600, [] {}, true, 405, 500, 405, 500},
        {"Ichimoku keeps a right margin", 500, 600,
         [] {
             // A third period of 52 moves the start from 405 to 427, leaving 22 bars free at the
             // right; a period of 26 still leaves 10.
             Settings.ChartKind = 11;
             SisuPeriodTable.IchimokuPeriods[2] = 52;
         },
         true, 427, 500, 427, 500},
        {"Ichimoku margin at least 10", 500, 600,
         [] {
             Settings.ChartKind = 11;
             SisuPeriodTable.IchimokuPeriods[2] = 26;
         },
         true, 415, 500, 415, 500},
        {"Ichimoku margin only with the price pane", 500, 600,
         [] {
             Settings.ChartKind = 11;
             Settings.SisuPaneMode = 1;
             SisuPeriodTable.IchimokuPeriods[2] = 52;
         },
         true, 405, 500, 405, 500},
        {"kagi shows up to 1000 bars", 600, 600, [] { Settings.ChartKind = 8; }, true, 1, 600, 1, 600},
        {"neri-ashi shows 200 bars", 600, 600, [] { Settings.ChartKind = 9; }, true, 400, 600, 400, 600},
        {"a set start", 500, 600, [] { Settings.RangeStartDno = 50; }, true, 50, 146, 50, 146},
        {"own sign 1 calculates to the last bar", 500, 600,
         [] {
             // The shown range ends at bar 146, but the own sign needs the later bars too, so the
             // calculation end goes on to 500.
             Settings.RangeStartDno = 50;
             Settings.SignFlags[0] = true;
             Settings.SimCalcPriod = 6;
         },
         true, 50, 146, 50, 500},
        {"a start beyond the bars is the newest", 500, 600, [] { Settings.RangeStartDno = 900; }, true, 405,
         500, 405, 500},
        {"a start on the last bar stays, the end is clamped", 500, 600,
         [] {
             Settings.RangeStartDno = 500;
             Settings.RangeEndDno = 700;
         },
         true, 500, 500, 500, 500},
        {"a negative start shows the oldest bars", 500, 600, [] { Settings.RangeStartDno = -4; }, true, 1, 97,
         1, 97},
        {"line chart of the last n bars", 500, 600,
         [] {
             Settings.ChartKind = 3;
             Settings.OresenDataNum = 100;
         },
         true, 400, 500, 400, 500},
        {"one bar", 1, 600, [] {}, true, 1, 1, 1, 1},
        {"a hole at the start is skipped", 500, 600,
         [] {
             // The bars lose both date and close, and the visible range then starts at the first
             // bar after them, 408 instead of 405.
             for (int i = 405; i <= 407; ++i) {
                 KabukaData->Rec[i].Date.Clear();
                 KabukaData->Rec[i].Close = 0.0f;
             }
         },
         true, 408, 500, 408, 500},
    };
    for (const TCase& c : cases) {
        // The order matters: Setup runs last because it changes the settings after the reset, and
        // one case blanks bars that LoadBars has just put in place.
        Reset();
        LoadBars(c.Bars);
        c.Setup();
        // No row expects -1, so an output that was not written shows up as a failure.
        int32_t start = -1;
        int32_t end = -1;
        EXPECT_EQ(c.Ok, CalcVisibleRange(c.Width, start, end)) << c.Name;
        EXPECT_EQ(c.Start, start) << c.Name;
        EXPECT_EQ(c.End, end) << c.Name;
        EXPECT_EQ(c.Start, Settings.RangeStartDno) << c.Name;
        EXPECT_EQ(c.End, Settings.RangeEndDno) << c.Name;
        EXPECT_EQ(c.Start, MainState.DispStartDno) << c.Name;
        EXPECT_EQ(c.End, MainState.DispEndDno) << c.Name;
        EXPECT_EQ(c.CalcStart, MainState.CalcStartDno) << c.Name;
        EXPECT_EQ(c.CalcEnd, MainState.CalcEndDno) << c.Name;
    }
}

// A start that would fall on the last bar leaves nothing to show: the answer is false and
// the loaded bars stay loaded for every other reader.
TEST_F(ChartRangeTest, NothingToShowKeepsTheLoadedBars) {
    int32_t start = 0;
    int32_t end = 0;
    // 30 / 6 - 4 = 1 bar, which puts the start on bar 500, the last one.
    EXPECT_FALSE(CalcVisibleRange(30, start, end));  // one bar fits
    EXPECT_EQ(500, KabukaCount);

    LoadBars(12000);
    // Cleared so that the second call does not build on a start left by the first.
    Settings.RangeStartDno = 0;
    EXPECT_FALSE(CalcVisibleRange(30, start, end));
    EXPECT_EQ(12000, KabukaCount);
}

// A period of 0 leaves the calculation range equal to the visible one. A negative period is
// replaced by 3 in Settings itself, and the calculation then starts that many months before the
// last bar, roughly 90 daily bars back, so the start is only checked to lie between 400 and 500.
TEST_F(ChartRangeTest, SimulationCalculatesOverTheRecentPeriod) {
    MainState.mnSGNUser[2] = true;
    Settings.SimCalcPriod = 0;
    int32_t start = 0;
    int32_t end = 0;
    ASSERT_TRUE(CalcVisibleRange(600, start, end));
    EXPECT_EQ(405, MainState.CalcStartDno);
    EXPECT_EQ(500, MainState.CalcEndDno);

    Settings.SimCalcPriod = -2;  // stored as 3 months
    ASSERT_TRUE(CalcVisibleRange(600, start, end));
    EXPECT_EQ(3, Settings.SimCalcPriod);
    EXPECT_EQ(500, MainState.CalcEndDno);
    EXPECT_GT(MainState.CalcStartDno, 400);
    EXPECT_LT(MainState.CalcStartDno, 500);
}
