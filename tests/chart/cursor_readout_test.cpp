/*
 * Checks the column of values shown for the bar under the mouse, from the formatting of one number
 * up to pixels on the chart. The plain tests call the format helpers directly, while the fixture
 * tests fill bars 4 and 5 of KabukaData and compare the strings that CursorReadoutLines returns.
 * Settings and MainState are shared globals read by the code under test, so a test sets its
 * switches before the call and then changes one to show which condition adds or removes a line.
 * The padding blanks are part of the expected strings.
 */
#include "chart/cursor_readout.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "state/sisu_series.h"
#include "state/user_chart_outputs.h"

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

class CursorReadoutTest : public ChartFixture {};

TEST(CursorReadoutFormat, NumbersByWidthAndDecimals) {
    struct TCase {
        // Width is a minimum: 9.75 with 4 decimals takes 6 characters although 5 were asked for. A
        // value of 0 gives blanks of that width, whatever the decimals.
        int32_t Width, Decimals;
        double Value;
        const char* Expected;
    } const cases[] = {
        {5, 0, 0, "     "},
        {5, 2, 0, "     "},
        {5, 0, 1234, " 1234"},
        {5, 2, 12.5, "12.50"},
        {5, 0, -10, "  -10"},
        {5, 4, 9.75, "9.7500"},               // wider when it does not fit
        {6, 0, 2500, "  2500"},
        {5, 2, 123456789.0, "123456789."},    // cut to 10 characters
    };
    for (const auto& c : cases) {
        // The capacity of 10 makes the cut in the last case: 123456789.00 has 12 characters, and
        // the first 10 end at the decimal point.
        ShortString<10> out{};
        FormatReadoutNumber(c.Width, c.Decimals, out, c.Value);
        EXPECT_EQ(out.Str(), c.Expected) << c.Value;
    }
}

TEST(CursorReadoutFormat, WidthAndDecimalsOfTheBar) {
    // The limit is inclusive: 100000 itself still gets width 5, although it has six digits.
    EXPECT_EQ(ReadoutWidth(100000), 5);
    EXPECT_EQ(ReadoutWidth(100001), 6);
    EXPECT_EQ(ReadoutDecimals(3, 9.75, 10, 9, 9.5, 0.5), 0);   // a share shows whole prices
    EXPECT_EQ(ReadoutDecimals(1, 9.75, 10, 9, 9.5, 1), 4);     // a text series below 10
    EXPECT_EQ(ReadoutDecimals(1, 19.5, 20, 19, 19.5, 1), 2);
    EXPECT_EQ(ReadoutDecimals(6, 4000, 4010, 3990, 4005, 10), 0);
    // The prices are the same whole numbers as in the line before. Changing the last argument from
    // 10 to 2.5 is enough to bring in two decimals.
    EXPECT_EQ(ReadoutDecimals(6, 4000, 4010, 3990, 4005, 2.5), 2);  // the scale step counts
}

TEST(CursorReadoutFormat, ChangeLineArrowsAndVolume) {
    // The arrow comes from the open and the number from the close. An open of 1030 after a close
    // of 1000 is a gap of 3%, above the 2% rate, so the up arrow appears; 1010 is 1% and leaves a
    // blank. The number is 1040 - 1000 = 40 in both. A previous close of 0 or a false flag blanks
    // number and arrow together.
    const float g = 0.02f;  // the default gap rate
    EXPECT_EQ(ReadoutChangeLine(5, 0, true, 1000, 1030, 1040, g), "前比 =    40↑ ");
    EXPECT_EQ(ReadoutChangeLine(5, 0, true, 1000, 1010, 1040, g), "前比 =    40  ");
    EXPECT_EQ(ReadoutChangeLine(5, 0, true, 1000, 970, 960, g), "前比 =   -40↓ ");
    EXPECT_EQ(ReadoutChangeLine(5, 0, true, 0, 970, 960, g), "前比 =       ");
    EXPECT_EQ(ReadoutChangeLine(5, 0, false, 1000, 970, 960, g), "前比 =       ");

    EXPECT_EQ(ReadoutVolumeLine(5, 2500000), "出来 =  2500k ");
    EXPECT_EQ(ReadoutVolumeLine(5, 800), "出来 =   800   ");
    EXPECT_EQ(ReadoutVolumeLine(5, 0), "出来 =        ");
}

TEST_F(CursorReadoutTest, SignNamesInTheThreeSets) {
    // Kind is not a plain index into SignNames: in set 1, kind 12 reads entry 6 while kind 6 reads
    // UserChart2Name. Sets 2 and 3 keep their fixed names for kind 12, but set 3 does take entry 2
    // for kind 2.
    Settings.SignNames[2] = "ﾊﾟﾀｰﾝ";
    Settings.SignNames[6] = "私の短期3";
    Settings.UserChart2Name = "自作B";
    struct TCase {
        int32_t Set, Kind;
        const char* Expected;
    } const cases[] = {
        {2, 12, "短期3"}, {3, 12, "1234's"}, {3, 31, "聖杯"}, {3, 10, "ﾀｰﾄﾙ・ｽｰﾌﾟ・ﾌﾟﾗｽ・ﾜﾝ"},
        {1, 12, "私の短期3"}, {1, 2, "ﾊﾟﾀｰﾝ"}, {3, 2, "ﾊﾟﾀｰﾝ"}, {1, 6, "自作B"},
        {2, 6, "ﾕｰｻﾞｰ設定2"}, {1, 4, ""}, {3, 32, ""}, {4, 12, ""}, {2, -1, ""},
    };
    for (const auto& c : cases) {
        // The old content shows that an unknown set or kind must clear the name and not just leave
        // it alone.
        std::string name = "stale";
        TankiSignName(c.Set, c.Kind, name);
        EXPECT_EQ(name, c.Expected) << c.Set << "/" << c.Kind;
    }
}

namespace {

// A share whose bar 5 opened at 1,030 after a close of 1,000 and traded 2,500,000.
class CursorReadoutLinesTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 500;
        Settings.GapRate = 0.02f;
        // The line counts of 9 and 10 expected further down hold with these three kinds at 0.
        Settings.SisuKinds[1] = Settings.SisuKinds[2] = Settings.SisuKinds[3] = 0;
        TKabukaRec& prev = KabukaData->Rec[4];
        prev.Close = 1000;
        TKabukaRec& r = KabukaData->Rec[5];
        r.Open = 1030;
        r.High = 1060;
        r.Low = 1020;
        r.Close = 1040;
        r.Dekidaka = 2500000;
    }
    // Holds the nine basic lines with their labels kept and values blank. Callers cut the result
    // to nine lines before comparing, so extra lines after them do not matter.
    static std::vector<std::string> EmptyColumn() {
        return {"日付 =        ", " No. =        ", "始値 =        ", "高値 =        ", "安値 =        ",
                "終値 =        ", "前比 =        ", "H-L  =        ", "出来 =        "};
    }
};

}  // namespace

TEST_F(CursorReadoutLinesTest, ValuesOfTheBar) {
    const std::vector<std::string> lines = CursorReadoutLines(1, 5);
    // An assertion that stops the test, because the lines below index up to 8.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ("日付 =01/01/05", lines[0].substr(0, std::string("日付 =01/01/05").size()));
    EXPECT_EQ(" No. =    5", lines[1]);
    EXPECT_EQ("始値 =  1030 ", lines[2]);
    EXPECT_EQ("終値 =  1040 ", lines[5]);
    EXPECT_EQ("前比 =    40↑ ", lines[6]);
    // High minus low: 1060 - 1020 = 40. It equals the change from the previous close by
    // coincidence of the test data.
    EXPECT_EQ("H-L  =    40 ", lines[7]);
    EXPECT_EQ("出来 =  2500k ", lines[8]);
    // The gap drops to 1%, so the arrow goes while the change stays at 40.
    KabukaData->Rec[5].Open = 1010;
    EXPECT_EQ("前比 =    40  ", CursorReadoutLines(1, 5)[6]);
    // The first bar has no change.
    EXPECT_EQ("前比 =       ", CursorReadoutLines(1, 1)[6]);
}

TEST_F(CursorReadoutLinesTest, BarsOutsideTheShownOrLoadedBarsGiveTheEmptyColumn) {
    // Bar 5 is loaded but now lies before the first shown bar, which is enough to blank the
    // column.
    Settings.RangeStartDno = 10;
    std::vector<std::string> lines = CursorReadoutLines(1, 5);
    lines.resize(9);
    EXPECT_EQ(EmptyColumn(), lines);
    Settings.RangeStartDno = 1;
    Settings.RangeEndDno = 700;  // past the 500 loaded bars
    // Bar 600 lies inside the shown range but past the loaded bars, so the range check alone would
    // let it through. The others are below the first bar or far beyond both limits.
    for (int32_t bar : {600, 0, -3, 20000}) {
        lines = CursorReadoutLines(1, bar);
        lines.resize(9);
        EXPECT_EQ(EmptyColumn(), lines) << bar;
    }
}

TEST_F(CursorReadoutLinesTest, SeveralBarsADotColumnAndTheClamps) {
    // A negative AshiDot puts several bars on one dot column, here 3, counted from the range
    // start: 100 + (110 - 100) * 3 = 130. For 60 the sum is -20, which is clamped to 0. For
    // 2000000000 it is 5999999800, too large for 32 bits, yet the result must be the upper limit
    // of 12000.
    Settings.AshiDot = -3;
    Settings.RangeStartDno = 100;
    EXPECT_EQ(130, ReadoutBar(110));
    EXPECT_EQ(100, ReadoutBar(100));
    EXPECT_EQ(0, ReadoutBar(60));  // before the first bar
    EXPECT_EQ(12000, ReadoutBar(2000000000));
    // With a positive AshiDot the bar number is not scaled, but the limits 0 and 12000 still hold.
    Settings.AshiDot = 6;
    EXPECT_EQ(12000, ReadoutBar(12001));
    EXPECT_EQ(0, ReadoutBar(0));
}

TEST_F(CursorReadoutLinesTest, DrawnOnTheChartUnlessVirtualTrading) {
    constexpr TColor Bk = 0xFFFFFF, Text = 0x0000FF;
    SetSettingColor(2, Bk);
    SetSettingColor(10, Text);
    Settings.DataInChartFlag = true;
    MainState.MacroRunState.OrgAllChart = true;
    auto inked = [] {
        int n = 0;
        for (int y = 100; y < 400; ++y)
            for (int x = 300; x < 500; ++x) n += QRgbToTColor(MainState.ChartBox.Image().pixel(x, y)) != Bk;
        return n;
    };
    TCanvas& c = MainState.ChartBox.Canvas();
    // The area must start in the background colour, since inked() counts every pixel that differs
    // from it.
    c.Brush = TBrush{Bk, bsSolid};
    c.FillRect(0, 0, 600, 500);
    // The case that draws nothing has to come first; after a real drawing the leftover pixels
    // would be counted.
    MainState.mnKasoTrade = true;
    DrawCursorReadout(1, 5, 300, 100);
    EXPECT_EQ(0, inked());
    MainState.mnKasoTrade = false;
    DrawCursorReadout(1, 5, 300, 100);
    EXPECT_GT(inked(), 200);
}

namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST_F(CursorReadoutLinesTest, MacroLineOfTheFirstCheckedUserChart) {
    // Charts 3 and 5 are both checked but one line is added, labelled C and filled from
    // LastUserChartSeries[2], so the lower chart number wins.
    MainState.mnUserChart[3] = MainState.mnUserChart[5] = true;
    MainState.MacroRunState.SisuDispPos = 2;
    LastUserChartSeries[2].Value[5] = 4321;
    std::vector<std::string> lines = CursorReadoutLines(1, 5);
    EXPECT_TRUE(HasLine(lines, "ﾏｸﾛC =   4321  "));
    EXPECT_EQ(10u, lines.size());
    // Not while the user charts draw elsewhere, nor with the indicator panes hidden.
    MainState.MacroRunState.SisuDispPos = 0;
    EXPECT_EQ(9u, CursorReadoutLines(1, 5).size());
    // Put back to the working value so that the pane mode is the sole reason for the missing line.
    MainState.MacroRunState.SisuDispPos = 2;
    Settings.SisuPaneMode = 1;
    EXPECT_EQ(9u, CursorReadoutLines(1, 5).size());
}

TEST_F(CursorReadoutLinesTest, ContractMonthSpreadLineWithTheIndicators) {
    Settings.SisuInChartFlag = true;
    Settings.SayaFlag = true;
    // The value is present from the start, so the first check fails to find the line because of
    // the data kind and not for want of data.
    SisuSeriesTable->Slot[RiskSeries1Slot].Value[5] = -2.5f;
    EXPECT_FALSE(HasLine(CursorReadoutLines(1, 5), "ｻﾔ   =  -2.5     "));  // a share
    Settings.DataKind = 6;
    EXPECT_TRUE(HasLine(CursorReadoutLines(1, 5), "ｻﾔ   =  -2.5     "));
    Settings.SisuInChartFlag = false;
    EXPECT_FALSE(HasLine(CursorReadoutLines(1, 5), "ｻﾔ   =  -2.5     "));
}
