// The three small pieces around the price pane: Fibonacci lines, the macro display switches
// and the signal-system title.
#include "chart/fibonacci_lines.h"
#include "chart/macro_display_switches.h"
#include "chart/signal_system_title.h"

#include "chart_fixture.h"
#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "data/chart_pixels.h"
#include "platform/window_services.h"

#include <QTemporaryDir>

#include <fstream>

namespace {

// Colour slot of the line that joins the two anchor points. SetUp gives it a value found nowhere
// else on the test chart, so a matching pixel can only come from that line.
constexpr uint8_t ciLine = 35;

// Draws on a chart with one flat background and three distinct colours, for the rising, falling
// and joining lines. A pixel's exact colour then tells which line was drawn there, which is what
// Pixel and Count rely on.
class FibonacciLinesTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        UseThreeHundredRowPanes();
        // The shown range is held both in the settings and in the main state, so both get 1 to 90.
        // Bars 20 and 40, the anchors of the tests below, lie inside it.
        Settings.RangeStartDno = MainState.DispStartDno = 1;
        Settings.RangeEndDno = MainState.DispEndDno = 90;
        MainState.ChartBox.Canvas().Brush.Color = Bk;
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
        SetSettingColor(ciAshiUp, 0x0000E0);
        SetSettingColor(ciAshiDn, 0x00C000);
        SetSettingColor(ciLine, 0xC00000);
    }
    // Stores the two ends of the move in entry 1. The dates are copied from existing bars, so
    // DateToChartX can later turn the same dates back into the columns the test checks.
    static void Anchors(int32_t bar1, float p1, int32_t bar2, float p2) {
        TMeigaraInfoRec& info = MeigaraInfo->Rec[1];
        info.PointDate1 = KabukaData->Rec[bar1].Date.View();
        info.PointDate2 = KabukaData->Rec[bar2].Date.View();
        info.PointPrice1 = p1;
        info.PointPrice2 = p2;
    }
    static TColor Pixel(int x, int y) { return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y)); }
    // Counts exact matches only over the 600 by 500 area that SetUp fills; a blended edge pixel is
    // not counted.
    static int Count(TColor c) {
        int n = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 600; ++x) n += Pixel(x, y) == c;
        return n;
    }
    static constexpr TColor Bk = 0xE8E8E8;
};

// The percentage tells how far a level lies back from the end price. Rising from 1000 to 1500,
// 61.8% is 1500 - 0.618 x 500 = 1191; falling from 1500 to 1000, the same 1191 is 1000 + 0.382 x
// 500 and so carries 38.2%. The inner levels come in ascending price either way, between start and
// end, and the two colours swap with the direction. Equal prices give no levels.
TEST(FibonacciLevels, RisingAndFallingMovesAndTheirLabels) {
    struct TLevel {
        int Price;
        uint8_t Colour;
        const char* Text;
    };
    const struct {
        float P1, P2;
        std::vector<TLevel> Levels;
    } cases[] = {
        {1000, 1500, {{1000, 13, "(起点) "}, {1191, 14, "(61.8%)"}, {1250, 14, "(50.0%)"},
                      {1309, 14, "(38.2%)"}, {1500, 13, "(終点) "}}},
        {1500, 1000, {{1500, 14, "(起点) "}, {1191, 13, "(38.2%)"}, {1250, 13, "(50.0%)"},
                      {1309, 13, "(61.8%)"}, {1000, 14, "(終点) "}}},
        {1200, 1200, {}},
    };
    for (const auto& c : cases) {
        const std::vector<TFibonacciLevel> got = FibonacciLevels(c.P1, c.P2);
        // A different count stops the test here, before the loop below indexes both lists with the
        // same k.
        ASSERT_EQ(c.Levels.size(), got.size()) << c.P1;
        for (size_t k = 0; k < got.size(); ++k) {
            // The levels are fractional prices, so they are compared after rounding to the nearest
            // whole number.
            EXPECT_EQ(c.Levels[k].Price, static_cast<int>(std::lround(got[k].Price))) << c.P1 << " " << k;
            EXPECT_EQ(c.Levels[k].Colour, got[k].ColorIndex) << c.P1 << " " << k;
            EXPECT_EQ(c.Levels[k].Text, got[k].Text) << c.P1 << " " << k;
        }
    }
}

TEST_F(FibonacciLinesTest, LevelsAndJoiningLineOnTheChart) {
    Anchors(20, 150, 40, 250);
    DrawFibonacciLines();
    const int32_t c = DateToChartX(KabukaData->Rec[20].Date.View(), false);
    const int32_t f = DateToChartX(KabukaData->Rec[40].Date.View(), false);
    // The columns further down are measured from f as the right-hand anchor, so the order must
    // hold first.
    ASSERT_LT(c, f);
    // Level lines two pixels thick from c - 30 to f + 130, ends in the rising colour.
    const int32_t x = f + 100;
    EXPECT_EQ(TColor{0x0000E0}, Pixel(x, PriceToY(150)));
    EXPECT_EQ(TColor{0x0000E0}, Pixel(x, PriceToY(250)));
    EXPECT_EQ(TColor{0x00C000}, Pixel(x, PriceToY(200)));
    EXPECT_EQ(Bk, Pixel(f + 140, PriceToY(200)));
    // The joining line crosses the middle of the move.
    EXPECT_EQ(TColor{0xC00000}, Pixel((c + f) / 2, PriceToY(200)));
    EXPECT_EQ(8, MainState.ChartBox.Canvas().Font.Size);
}

// A move of zero height has no levels, so neither level colour may appear, while the horizontal
// line from bar 20 to bar 40 is still drawn. With entry index 0 there is no current entry and even
// that line is left out.
TEST_F(FibonacciLinesTest, EqualPricesDrawOnlyTheJoiningLine) {
    Anchors(20, 200, 40, 200);
    DrawFibonacciLines();
    EXPECT_EQ(0, Count(0x0000E0));
    EXPECT_EQ(0, Count(0x00C000));
    EXPECT_GT(Count(0xC00000), 20);
    MainState.MeigaraIndex = 0;
    // Wipes the joining line of the first drawing, which would otherwise be counted again below.
    MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
    DrawFibonacciLines();
    EXPECT_EQ(0, Count(0xC00000));
}

// Points the data folder at a fresh temporary directory, so the readers find only the macro files
// that the running test has written.
class MacroDisplaySwitchesTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Settings.DataDir = Dir.path().toStdString();
    }
    // Binary mode keeps the line ends exactly as given, both \r\n and \n. The stream is a
    // temporary that closes at the end of the statement, so the file is complete before a reader
    // opens it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(Dir.path().toStdString() + "/" + name, std::ios::binary) << text;
    }
    QTemporaryDir Dir;
};

// A switch is found whatever its letter case or spacing, and both Off and False set the matching
// flag to true. In the cases where a slash stands before the name, blanks aside, the switch does
// not count; the third case shows this even though a plain statement comes on an earlier line.
TEST_F(MacroDisplaySwitchesTest, UserChartMacroLines) {
    struct TCase {
        const char* Text;
        bool Found, NoIdo, NoChart, NoAll, Full;
    };
    const TCase cases[] = {
        {"  OrgChart  :=  Off ;\r\n", true, false, true, false, false},
        {"x := 1; // OrgChart := Off;\n", false, false, false, false, false},
        {"ORGCHART := OFF;\nY := X /ORGCHART;\n", false, false, false, false, false},
        {"orgidoheikin:=false; ORGALLCHART := off;\nFullCanvas := FALSE;\n", true, true, false, true, true},
        {"/ ORGCHART := OFF; a line left out\n", false, false, false, false, false},
    };
    MainState.mnUserChart[1] = true;
    for (const TCase& c : cases) {
        Write("ChartA.sim", c.Text);
        MainState.MacroText.Clear();
        MainState.MacroText.Add("kept");
        // A new object for each case, so no flag from the case before can make this one pass.
        TMacroDisplaySwitches sw;
        EXPECT_EQ(c.Found, ReadUserChartSwitches(sw)) << c.Text;
        EXPECT_EQ(c.NoIdo, sw.NoIdoHeikin) << c.Text;
        EXPECT_EQ(c.NoChart, sw.NoChart) << c.Text;
        EXPECT_EQ(c.NoAll, sw.NoAllChart) << c.Text;
        EXPECT_EQ(c.Full, sw.FullCanvas) << c.Text;
        // The reader must leave the shared macro text alone: the one line put there beforehand is
        // still the only one.
        EXPECT_EQ(1, MainState.MacroText.Count()) << c.Text;
    }
    // Nothing checked, or a checked slot without its file: no switch.
    TMacroDisplaySwitches sw;
    MainState.mnUserChart[1] = false;
    EXPECT_FALSE(ReadUserChartSwitches(sw));
    MainState.mnUserChart[3] = true;
    EXPECT_FALSE(ReadUserChartSwitches(sw));
    EXPECT_FALSE(sw.NoChart);
}

// The simulation slots read the runner's own file names, whatever their letter case.
TEST_F(MacroDisplaySwitchesTest, SimulationSlotFiles) {
    Write("jokenB.sim", "ORGCHART:=OFF;\n");
    MainState.mnSGNUser[2] = true;
    TMacroDisplaySwitches sw;
    EXPECT_TRUE(ReadSimSwitches(sw));
    EXPECT_TRUE(sw.NoChart);
    // The two readers look at separate slot tables. Only a simulation slot is checked here, so the
    // user chart reader finds nothing.
    EXPECT_FALSE(ReadUserChartSwitches(sw));
}

class SignalSystemTitleTest : public ChartFixture {
protected:
    // The command line outlives a single test and decides what the title shows, so it is emptied
    // before the next test runs.
    void TearDown() override {
        SetCommandLineParams({});
        ChartFixture::TearDown();
    }
};

// Each system that is switched on adds its name with a leading blank and, where it has them, its
// parameters in brackets. Building the text also writes to shared state: a band period of 0
// becomes 30 and an empty Kizami becomes 1/650, in the tables themselves.
TEST_F(SignalSystemTitleTest, SystemsWithTheirParameters) {
    Settings.DispMode = 6;
    Settings.HLBandFlag = true;
    SisuPeriodTable.HlBandPeriods[0] = 0;
    EXPECT_EQ(" HLﾊﾞﾝﾄﾞ(30)", SignalSystemTitleText());
    EXPECT_EQ(30, SisuPeriodTable.HlBandPeriods[0]);

    Settings.HLBandFlag = false;
    Settings.ChugensenFlag = true;
    MeigaraList->Rec[1].Kizami = "";
    EXPECT_EQ(" 中源線(1/650)", SignalSystemTitleText());
    EXPECT_EQ("1/650", MeigaraList->Rec[1].Kizami.Str());
    MeigaraList->Rec[1].Kizami = "5";
    EXPECT_EQ(" 中源線(5)", SignalSystemTitleText());

    Settings.ChugensenFlag = false;
    Settings.DispUnifySignFlag = true;
    // With no kind marked the title says so in brackets; one mark in the first place is enough to
    // drop that note.
    Settings.UnifySign = "00000000";
    Settings.RiskSisuFlag = true;
    SisuPeriodTable.RiskSisuPeriods[0] = 10;
    SisuPeriodTable.RiskSisuPeriods[1] = 20;
    SisuPeriodTable.RiskSisuPeriods[2] = 25;
    EXPECT_EQ(" ﾘｽｸ指数(10,20,25) 統合ｻｲﾝ(種別の指定なし)", SignalSystemTitleText());
    Settings.UnifySign = "10000000";
    Settings.PatternFlag = true;  // shown only to the developer
    EXPECT_EQ(" ﾘｽｸ指数(10,20,25) 統合ｻｲﾝ", SignalSystemTitleText());
    SetCommandLineParams({"qorvamp"});
    EXPECT_EQ(" ﾘｽｸ指数(10,20,25) 統合ｻｲﾝ ﾊﾟﾀｰﾝ認識", SignalSystemTitleText());
}

// Only the program's own switches are echoed onto the chart.
TEST_F(SignalSystemTitleTest, CommandLineEchoShowsOnlyKnownSwitches) {
    using V = std::vector<std::string>;
    EXPECT_EQ("", CommandLineEcho(V{}));
    EXPECT_EQ("paramstr(1)=qorvamp", CommandLineEcho(V{"qorvamp"}));
    EXPECT_EQ("", CommandLineEcho(V{"/home/user/secret.txt"}));
    // At most the first two parameters are echoed, in the letter case they were typed in. An
    // unknown second one is dropped, and an unknown first one suppresses the whole echo.
    EXPECT_EQ("AutoDataGet usadata", CommandLineEcho(V{"AutoDataGet", "usadata", "more"}));
    EXPECT_EQ("autodataget", CommandLineEcho(V{"autodataget", "password=x"}));
    EXPECT_EQ("", CommandLineEcho(V{"token", "password=x"}));

    // Messages in the chart's background colour would blank their row.
    SetSettingColor(ciChartBk, 0xE8E8E8);
    Settings.DispMode = 6;
    Settings.HLBandFlag = true;
    SisuPeriodTable.HlBandPeriods[0] = 12;
    // The title goes to message row 1 without its leading blank. No command line was given, so row
    // 2 stays empty.
    ShowSignalSystemTitle();
    EXPECT_EQ("HLﾊﾞﾝﾄﾞ(12)", MainState.ChartMsgRowText[1]);
    EXPECT_TRUE(MainState.ChartMsgRowText[2].empty());

    // After the reset no signal system is switched on, so there is no title and the echo moves up
    // into row 1.
    Reset();
    SetSettingColor(ciChartBk, 0xE8E8E8);
    Settings.DispMode = 6;
    SetCommandLineParams({"palrune", "x"});
    ShowSignalSystemTitle();
    EXPECT_EQ("palrune", MainState.ChartMsgRowText[1]);
}

}  // namespace
