/*
 * Tests the text columns of the data box: the caption of an indicator, how many values it shows,
 * and the formatted values at one bar. The fixture selects an issue with 20 bars, and the tests
 * write directly into the global series that the functions read. Line periods, the Shinohara flag
 * and the reverse flag then decide what is shown.
 */
#include "indicators/data_box_columns.h"

#include "sisu_pane_env.h"

#include <string>

namespace {

class DataBoxColumns : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        Settings.SinoharaFlag = false;
        MainState.MeigaraIndex = kIssue;
        Settings.RangeEndDno = 20;
        KabukaCount = 20;
        // RSI periods 9, 14 and 0.
        SisuPeriodTable.SetIntAt(79, 9);
        SisuPeriodTable.SetIntAt(80, 14);
        SisuPeriodTable.SetIntAt(81, 0);
    }
    void TearDown() override {
        KabukaCount = 0;
        SisuPaneEnv::TearDown();
    }
    // The text starts as "old", so a result of blanks or of "" shows that the function replaced
    // it.
    static std::string Format(int32_t count, int32_t kind, int32_t bar, int32_t width = 6) {
        std::string text = "old";
        FormatDataBoxValue(count, kind, bar, text, width);
        return text;
    }
};

// A name longer than the width is not cut: RSI at width 2 stays whole. Width counts display
// columns, so 篠原ﾚ takes five and gets one blank at width 6. Kinds 32 and -1 leave the caption
// alone.
TEST_F(DataBoxColumns, ShortNamesAreRightAlignedLabels) {
    struct Case {
        int32_t kind;
        int32_t width;
        bool shinohara;
        std::string want;
    } cases[] = {{0, 8, false, "        "}, {7, 5, false, "  RSI"},   {7, 2, false, "RSI"},
                 {11, 4, false, "MACD"},     {3, 6, true, " 篠原ﾚ"},  {32, 9, false, "kept"},
                 {-1, 9, false, "kept"}};
    for (const Case& c : cases) {
        Settings.SinoharaFlag = c.shinohara;
        std::string caption = "kept";
        GetSisuShortName(c.kind, c.width, caption);
        EXPECT_EQ(caption, c.want) << c.kind;
    }
}

TEST_F(DataBoxColumns, ValueCountsFollowWhichSeriesHoldValuesAtTheLastBar) {
    EXPECT_EQ(GetDataBoxValue(22), 3);
    EXPECT_EQ(GetDataBoxValue(5), 1);
    EXPECT_EQ(GetDataBoxValue(0), 3);
    EXPECT_EQ(GetDataBoxValue(31), 3);
    EXPECT_EQ(GetDataBoxValue(40), 3);
    (*RsiSeries1)[20] = 50;
    EXPECT_EQ(GetDataBoxValue(7), 1);
    (*RsiSeries2)[20] = 40;
    EXPECT_EQ(GetDataBoxValue(7), 2);
    (*RsiSeries3)[20] = 30;
    EXPECT_EQ(GetDataBoxValue(7), 3);
    (*RsiSeries1)[20] = 0;
    // Series 2 and 3 still hold 40 and 30, but with series 1 at 0 the count drops to 1.
    EXPECT_EQ(GetDataBoxValue(7), 1);
    (*MacdSeries)[20] = 1;
    EXPECT_EQ(GetDataBoxValue(11), 1);
    (*MacdSignalSeries)[20] = 2;
    EXPECT_EQ(GetDataBoxValue(11), 2);
}

TEST_F(DataBoxColumns, ThreeSeriesRuleFollowsTheCountAndTheLinePeriods) {
    (*RsiSeries1)[10] = 55.25f;
    (*RsiSeries2)[10] = 40;
    (*RsiSeries3)[10] = 30;
    // With count 3 a zero p3 falls back on the two-line rule, where p2 decides between one and two
    // values; a non-zero p3 shows all three even when p2 is 0. The value 55.25 rounds up to 55.3.
    struct Case {
        int32_t count;
        int32_t p2;
        int32_t p3;
        std::string want;
    } cases[] = {{1, 14, 0, "  55.3"},
                 {2, 14, 0, "  55.3   40.0"},
                 {2, 0, 0, "  55.3"},
                 {3, 14, 0, "  55.3   40.0"},
                 {3, 0, 0, "  55.3"},
                 {3, 14, 9, "  55.3   40.0   30.0"},
                 {3, 0, 9, "  55.3   40.0   30.0"}};
    for (const Case& c : cases) {
        SisuPeriodTable.SetIntAt(80, c.p2);
        SisuPeriodTable.SetIntAt(81, c.p3);
        EXPECT_EQ(Format(c.count, 7, 10), c.want) << c.count << " " << c.p2 << " " << c.p3;
    }
    SisuPeriodTable.SetIntAt(79, 0);
    // A zero first period empties the text for count 2, whereas count 1 below still prints its
    // value, with the sign turned by the reverse flag.
    EXPECT_EQ(Format(2, 7, 10), "");
    Settings.ReverseChartFlag = true;
    EXPECT_EQ(Format(1, 7, 10), " -55.3");
}

TEST_F(DataBoxColumns, SingleValueKindsAndTheBlankCases) {
    (*MacdSignalSeries)[5] = 1.5f;
    (*MacdHistSeries)[5] = -0.5f;
    (*RciSeries1)[5] = 80;
    UserSisuData[UserSisuSlot(2, 1)][5] = 7;
    UserSisuData[UserSisuSlot(2, 3)][5] = 9;
    EXPECT_EQ(Format(1, 12, 5), "   1.5");
    EXPECT_EQ(Format(1, 29, 5), "  -0.5");
    EXPECT_EQ(Format(3, 24, 5), "   7.0    0.0    9.0");  // user indicator B, all lines on
    Settings.ReverseChartFlag = true;
    EXPECT_EQ(Format(1, 12, 5), "  -1.5");

    // Blank: no issue, a bar outside the range, kinds without values, the top/bottom ratio.
    EXPECT_EQ(Format(1, 10, 21), "      ");
    EXPECT_EQ(Format(1, 10, 0), "      ");
    EXPECT_EQ(Format(1, 30, 5), "      ");
    EXPECT_EQ(Format(1, 15, 5), "      ");
    EXPECT_EQ(Format(1, 1, 5), "      ");  // its indicator fills no series yet
    MainState.MeigaraIndex = 0;
    // The same kind and bar gave -1.5 above; only the missing issue makes it blank.
    EXPECT_EQ(Format(1, 12, 5), "      ");
}

TEST_F(DataBoxColumns, ShinoharaDisplayShowsArAndBr) {
    Settings.SinoharaFlag = true;
    (*ShinoharaSeriesAR)[4] = 120.4f;
    (*ShinoharaSeriesBR)[4] = 95.6f;
    // Kind 7 gives this pair in place of RSI, each rounded to a whole number: 120.4 to 120 and
    // 95.6 to 96.
    EXPECT_EQ(Format(1, 7, 4), "120/96");
}

}  // namespace
