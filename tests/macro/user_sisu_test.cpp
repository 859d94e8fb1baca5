// User indicators in the indicator panes: the pane's scale from a fixed header scale and
// on a reversed chart, the queued pane shapes and how they are drawn, the compute-only
// call of the easy screening, checker messages on the pane and with SisuError off, an
// empty slot setting and a series without a usable scale.
#include "macro/user_sisu.h"

#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "data/chart_pixels.h"
#include "data/price_model.h"
#include "indicators/sisu_kinds.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/extlib/ext_functions.h"
#include "macro/graphlib/graph_functions.h"
#include "macro/user_chart.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/user_chart_state.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Red = 0x0000FF;
constexpr int32_t Bars = 60;
constexpr int32_t Top = 10;  // top of the indicator area

// The fixture builds a sixty-bar chart in global state; a test then writes a slot file with Slot,
// runs it through Draw and reads back the series, the error text and the pixels of SisuBox.
// Settings and MainState outlive a test, so TearDown has to undo what SetUp changes.
class UserSisuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        *saved_ = Settings;
        // The copy in saved_ has to be taken before this line, because TearDown restores the
        // settings from it.
        Settings = TSettingsRec{};
        InitMainState();
        MacroEditorExists = true;
        Settings.DataDir = dir_.path().toStdString();
        Settings.DispMode = 8;
        Settings.AshiDot = 4;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = Bars;
        Settings.SisuPaneMode = 1;
        Settings.FontSize = 9;
        // Kind 23 is user indicator 1, as Draw passes 22 + n. The UserSisuNo fields then choose
        // the slot file, 1 for A and 2 for B, so indicators 1 and 4 both run slot A.
        Settings.SisuKinds[1] = 23;
        Settings.UserSisuNo1 = 1;
        Settings.UserSisuNo2 = 2;
        Settings.UserSisuNo4 = 1;
        SetSettingColor(2, White);
        for (int32_t i = 1; i <= Bars; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            // Months of 28 days keep the dates valid and rising: bar 28 is 240128 and bar 29 is
            // 240201.
            r.Date = "24" + Two(1 + (i - 1) / 28) + Two(1 + (i - 1) % 28);
            // The price gives away its bar: bar 30 closes at 130, the value the tests look up.
            r.Open = r.High = r.Low = r.Close = 100.0f + i;
            r.Dekidaka = 1000;
            AshiDotTable->Dot[i] = 4;
        }
        KabukaCount = Bars;
        MainState.DispStartDno = 1;
        MainState.DispEndDno = Bars;
        MainState.ChartRect = TRect{20, 0, 300, 200};
        MainState.SisuRect = TRect{0, Top, 300, 400};
        MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1;
        MainState.ChartBox.SetSize(320, 260);
        MainState.SisuBox.SetSize(320, 400);
        MainState.SisuMemoriBox.SetSize(60, 400);
        // One scale step is 30 pixels, so a scale of 200,100,0 puts its three values 30, 60 and 90
        // pixels below Top.
        SisuStepPixels = 30;
        SisuBoxShiftX = 0;
        Clear();
        biml_.AllowPause = false;
        RegisterExtFunctions(biml_);
        RegisterGraphFunctions(biml_);
        RegisterKabuFunctions(biml_);
        RegisterInitFinalFunctions(biml_);
        SetUserChartInterpreter(&biml_);
    }
    void TearDown() override {
        // The interpreter was handed over by address and biml_ dies with the fixture, so it has to
        // be withdrawn here.
        SetUserChartInterpreter(nullptr);
        MacroEditorExists = false;
        FreeMainState();
        Settings = *saved_;
    }

    static std::string Two(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    static void Clear() {
        MainState.SisuBox.Canvas().Brush.Color = White;
        MainState.SisuBox.Canvas().FillRect(0, 0, 320, 400);
    }
    void Slot(char letter, const std::string& text) {
        // Binary mode keeps the \r\n of the macro texts as written. Opening truncates the file, so
        // a second call for the same letter replaces the macro.
        std::ofstream out(dir_.path().toStdString() + "/Sisu" + letter + ".sim", std::ios::binary);
        out << text;
    }
    // The five series of an indicator lie side by side: Group(n)[j] is UserSisu(j + 1) of its
    // macro.
    static TSisuSeries* Group(int32_t n) { return &UserSisuData[UserSisuSlot(n, 1)]; }
    // User indicator n in pane 1 (or computed only, pane 0).
    static void Draw(int32_t n, bool computeOnly = false) {
        const int32_t pane = computeOnly ? 0 : 1;
        TSisuPaneArgs args = SisuKindArgs(22 + n, 1, Bars, computeOnly ? 2 : 0, &MainState.SisuBox.Canvas(),
                                          SisuPaneTop(1), pane);
        CallSisuEntry(22 + n, args);
    }
    static QImage Image() { return MainState.SisuBox.Image().copy(); }
    static TColor Pixel(int x, int y) { return MainState.SisuBox.Canvas().GetPixel(x, y); }
    // Red pixels in the message row of pane 1 (y0 + 8 and below).
    static int RedInMessageRow() {
        int n = 0;
        for (int y = Top + 60 + 8; y < Top + 60 + 24; ++y)
            for (int x = 0; x < 200; ++x) {
                // TColor holds red in the lowest byte, then green, then blue. The limits also
                // accept text pixels slightly blended with the background, while white fails on
                // its green byte.
                const TColor c = Pixel(x, y);
                n += (c & 0xFF) > 150 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100;
            }
        return n;
    }
    // The chart's left edge is 20 and the bar pitch 4, so bar 30 lies at 24 + 116 = 140.
    static int X(int32_t b) { return 24 + 4 * (b - 1); }

    QTemporaryDir dir_;
    TBiMLp biml_;
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};

// The series stays at the upper scale value, so it draws a level line whose height shows directly
// where 200 lies.
const char* const FixedScale =
    "SisuMemori:=200,100,0;\r\nSisuColor1:=red;\r\nvar a;\r\nbegin\r\n  UserSisu1[Dno] := 200;\r\nend;\r\n";

TEST_F(UserSisuTest, FixedScaleMiddleLineAndReversedChart) {
    Slot('A', FixedScale);
    Draw(1);
    EXPECT_EQ(MainState.MacroErrorText, "");
    EXPECT_EQ(Group(1)[0][30], 200.0f);
    EXPECT_EQ(UserSisuValueToY(100), Top + 60);
    EXPECT_EQ(UserSisuValueToY(200), Top + 30);
    EXPECT_EQ(UserSisuValueToY(0), Top + 90);
    EXPECT_EQ(Pixel(X(30), Top + 30), Red);

    // Without this the red line of the first draw would still be at Top + 30 and the last check
    // would fail.
    Clear();
    Settings.ReverseChartFlag = true;
    Draw(1);
    // Reversing mirrors the scale about its middle value: 200 and 0 change places and 100 stays at
    // Top + 60.
    EXPECT_EQ(UserSisuValueToY(200), Top + 90);
    EXPECT_EQ(UserSisuValueToY(100), Top + 60);
    EXPECT_EQ(Pixel(X(30), Top + 90), Red);
    EXPECT_NE(Pixel(X(30), Top + 30), Red);
}

// The fixed-scale labels take two decimals only where the value has a fraction; the title
// names the indicator, not the slot it shows.
TEST(UserSisuTexts, ScaleLabelsAndTitles) {
    const std::pair<float, const char*> labels[] = {
        {200, "  200"}, {100, "  100"}, {0, "    0"}, {200.5f, "200.50"}, {-5, "   -5"}};
    for (const auto& [value, text] : labels) EXPECT_EQ(UserSisuScaleLabel(value), text) << value;
    EXPECT_EQ(UserSisuTitle(1, "OSC"), "ﾕｰｻﾞｰA:OSC");
    EXPECT_EQ(UserSisuTitle(4, "Band"), "ﾕｰｻﾞｰD:Band");
}

TEST_F(UserSisuTest, QueuedShapesAreWrittenAndDrawnInThePane) {
    // The shapes are queued at bar 60 only, since the body runs once per bar and would otherwise
    // queue them again. The series is blue, so red pixels can come only from the queued lines.
    Slot('A',
         "SisuMemori:=200,100,0;\r\nSisuColor1:=blue;\r\nvar a;\r\nbegin\r\n  UserSisu1[Dno] := Close[Dno];\r\n"
         "  if Dno = 60 then begin\r\n    SisuLine(Red,2,40,3,10.5,4,20.5);\r\n"
         "    SisuRectAngle(Lime,1,30,2,5.5,31);\r\n    SisuLine(Red,1,50,0,12.5,0,13.5);\r\n  end;\r\nend;\r\n");
    Draw(1);
    ASSERT_EQ(MainState.MacroErrorText, "");
    // Values are rounded half to even when queued: 10.5 gives 10 and 12.5 gives 12, but 5.5 gives
    // 6 and 13.5 gives 14. Colours are written as decimal numbers, Red as 255.
    const std::vector<std::string> queued = {"1,255,2,40,3,10,4,20", "4,65280,1,30,2,6,31,0,0",
                                             "1,255,1,50,0,12,0,14"};
    EXPECT_EQ(UserChartState.SisuDrawList.Lines, queued);
    // Y(10) = 70 + 27 and Y(20) = 70 + 24, from 3 left of bar 40 to 4 right of it.
    const int x = BarToChartX(40, true);
    EXPECT_EQ(Pixel(x - 3, Top + 87), Red);
    EXPECT_EQ(Pixel(x + 4, Top + 84), Red);
    EXPECT_NE(Pixel(x - 6, Top + 87), Red);
}

TEST_F(UserSisuTest, ComputeOnlyFillsTheSeriesAndDrawsNothing) {
    Slot('B', "SisuColor1:=red;\r\nvar a;\r\nbegin\r\n  UserSisu1[Dno] := Close[Dno];\r\n  UserSisu5[Dno] := 7;\r\nend;\r\n");
    const QImage before = Image();
    Draw(2, true);
    EXPECT_EQ(Group(2)[0][30], 130.0f);
    EXPECT_EQ(Group(2)[4][59], 7.0f);
    EXPECT_EQ(Image(), before);

    // An unknown colour stops the check: nothing runs, and still nothing is written.
    Slot('B', "SisuColor1:=orange;\r\nvar a;\r\nbegin\r\n  UserSisu1[Dno] := Close[Dno];\r\nend;\r\n");
    Draw(2, true);
    // The first run left 130 here, so 0 shows that the old series is cleared even when the check
    // fails.
    EXPECT_EQ(Group(2)[0][30], 0.0f);
    EXPECT_EQ(Image(), before);
    EXPECT_FALSE(MainState.MacroErrorText.empty());
}

TEST_F(UserSisuTest, CheckerMessageOnThePaneAndWithSisuErrorOff) {
    Slot('A', "SisuName:=X;\r\nSisuMemori:=100,50,0;\r\nSisuColor1:=orange;\r\nvar a;\r\nbegin\r\n"
              "  UserSisu1[Dno] := 5;\r\nend;\r\n");
    Draw(1);
    // The unknown colour stands on the third line of the slot file.
    EXPECT_EQ(MainState.MacroErrorLine[2], 3);
    EXPECT_EQ(MainState.MacroErrorText, "未定義の色指定です(ORANGE)。");
    EXPECT_EQ(Group(1)[0][30], 0.0f);
    EXPECT_GT(RedInMessageRow(), 0);

    Clear();
    Slot('A', "SisuError:=off;\r\nSisuMemori:=100,50,0;\r\nSisuColor1:=orange;\r\nvar a;\r\nbegin\r\n"
              "  UserSisu1[Dno] := 5;\r\nend;\r\n");
    Draw(1);
    EXPECT_EQ(MainState.MacroErrorText, "未定義の色指定です(ORANGE)。");
    // SisuError off only keeps the message off the pane; the error text is still stored.
    EXPECT_EQ(RedInMessageRow(), 0);
}

TEST_F(UserSisuTest, EmptySlotSettingAndNoUsableScale) {
    Slot('A', FixedScale);
    // Slot A holds a working macro, so running it by mistake would leave 200 in the series instead
    // of 0.
    Settings.UserSisuNo3 = 0;
    for (int j = 0; j < 5; ++j) Group(3)[j][20] = 4;
    const QImage before = Image();
    Draw(3);
    EXPECT_EQ(Group(3)[0][20], 0.0f);
    EXPECT_EQ(MainState.MacroErrorText, "");
    EXPECT_EQ(Image(), before);

    // User indicator 4 shows slot A too; an all-zero series without a fixed scale.
    Slot('A', "var a;\r\nbegin\r\n  UserSisu1[Dno] := 0;\r\nend;\r\n");
    // The macro itself runs without error; the message comes from the missing scale and is painted
    // in the same row as a checker message.
    Draw(4);
    EXPECT_EQ(MainState.MacroErrorText, "CenterS=0");
    EXPECT_GT(RedInMessageRow(), 0);
}

}  // namespace
