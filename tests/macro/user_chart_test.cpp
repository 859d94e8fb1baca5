// User charts on the chart image: the run-state reset, the slot file run over the shown
// bars with its series drawn, the data test, a zero value inside a series, an error in a
// user function reported with the slot file's line, the chart kinds without user charts,
// the redraw stage's copy into LastUserChartSeries and a redraw during a running macro.
#include "macro/user_chart.h"

#include "chart/user_chart_stage.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "data/price_model.h"
#include "fixtures/recording_main_window_services.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/extlib/ext_functions.h"
#include "macro/graphlib/graph_functions.h"
#include "macro/macro_checker.h"
#include "macro/macro_run_reset.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/user_chart_outputs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Red = 0x0000FF;
constexpr int32_t Bars = 60;

class UserChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        *saved_ = Settings;
        Settings = TSettingsRec{};
        InitMainState();
        MacroEditorExists = true;
        Settings.DataDir = dir_.path().toStdString();
        Settings.DispMode = 8;
        Settings.AshiDot = 4;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = Bars;
        SetSettingColor(2, White);
        for (int32_t i = 1; i <= Bars; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            r.Date = "24" + Two(1 + (i - 1) / 28) + Two(1 + (i - 1) % 28);
            r.Open = r.High = r.Low = r.Close = 100.0f + i;
            r.Dekidaka = 1000;
            AshiDotTable->Dot[i] = 4;
        }
        KabukaCount = Bars;
        MainState.DispStartDno = 1;
        MainState.DispEndDno = Bars;
        MainState.ChartRect = TRect{20, 0, 300, 200};
        MainState.ScaleX = MainState.ScaleY = 1;
        MainState.ChartBox.SetSize(320, 260);
        Clear();
        // Prices 0..200 over rows 200..0.
        ScaleLow = 0;
        ScaleHigh = ScaleRange = 200;
        PricePaneTop = 0;
        PricePaneBottom = 200;
        PricePaneHeight = 200;
        VolumePaneTop = 210;
        VolumePaneBottom = 260;
        biml_.AllowPause = false;
        RegisterExtFunctions(biml_);
        RegisterGraphFunctions(biml_);
        RegisterKabuFunctions(biml_);
        RegisterInitFinalFunctions(biml_);
        SetUserChartInterpreter(&biml_);
        SetMainWindowServices(&window_);
    }
    void TearDown() override {
        SetMainWindowServices(nullptr);
        SetUserChartInterpreter(nullptr);
        MacroEditorExists = false;
        ScaleRange = 0;
        FreeMainState();
        Settings = *saved_;
    }

    static std::string Two(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    static void Clear() {
        MainState.ChartBox.Canvas().Brush.Color = White;
        MainState.ChartBox.Canvas().FillRect(0, 0, 320, 260);
    }
    void Slot(char letter, const std::string& text) {
        std::ofstream out(dir_.path().toStdString() + "/Chart" + letter + ".sim", std::ios::binary);
        out << text;
    }
    static TSisuSeries* Group(int32_t k) { return &UserSisuData[UserSisuSlot(k, 1)]; }
    static void Draw(int32_t k) {
        TSisuSeries* s = Group(k);
        DispUserChartPane(k, 1, Bars, &MainState.ChartBox.Canvas(), nullptr, 1, &s[0], &s[1], &s[2], &s[3], &s[4]);
    }
    static QImage Image() { return MainState.ChartBox.Image().copy(); }
    static TColor Pixel(int x, int y) { return MainState.ChartBox.Canvas().GetPixel(x, y); }
    // x of bar b: one pitch right of the pane's edge at bar 1.
    static int X(int32_t b) { return 24 + 4 * (b - 1); }

    QTemporaryDir dir_;
    TBiMLp biml_;
    TRecordingMainWindowServices window_;
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};

TEST_F(UserChartTest, ResetAfterAHeaderGivesTheDefaults) {
    SetSettingColor(16, 0x010101);
    SetSettingColor(17, 0x020202);
    SetSettingColor(18, 0x030303);
    SetSettingColor(40, 0x040404);
    SetSettingColor(41, 0x050505);
    MainState.MacroText.Lines = {"SisuColor1:=red,2;", "SisuMemori:=10,5,0;", "SisuName:=X;", "OrgChart:=off;",
                                 "begin", "end;"};
    int32_t line = 0, length = 0;
    std::string message;
    CheckMacroSource(0, true, 1, line, length, message);
    TMacroRunState& r = MainState.MacroRunState;
    ASSERT_EQ(r.SisuColor[1], static_cast<int32_t>(Red));
    ASSERT_FALSE(r.OrgChart);
    ASSERT_EQ(r.SisuMemori[1], 5.0f);
    TSisuSeries* s = Group(2);
    for (int j = 0; j < 5; ++j) s[j][7] = 1.5f;
    MainState.MacroErrorText = "old";
    Settings.SisuTenkanFlag = true;
    ResetMacroRunState(&s[0], &s[1], &s[2], &s[3], &s[4]);
    const TColor colours[6] = {0, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(r.SisuColor[k], static_cast<int32_t>(colours[k])) << k;
        EXPECT_EQ(r.SisuWidth[k], 1) << k;
        EXPECT_EQ(s[k - 1][7], 0.0f) << k;
    }
    EXPECT_EQ(r.SisuMemori[0], 0.0f);
    EXPECT_EQ(r.SisuMemori[1], 5.0f);
    EXPECT_EQ(r.SisuMemori[2], 0.0f);
    EXPECT_EQ(r.SisuName, "X");
    EXPECT_TRUE(r.OrgChart);
    EXPECT_EQ(MainState.MacroErrorText, "");
    EXPECT_TRUE(r.SisuMark);
    Settings.SisuTenkanFlag = false;
    ResetMacroRunState(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(r.SisuMark);
}

TEST_F(UserChartTest, DrawsTheSeriesAndShowsTheName) {
    Slot('A', "SisuName:=Band;\r\nSisuColor1:=red;\r\nvar a;\r\nbegin\r\n  UserSisu1[Dno] := Close[Dno];\r\nend;\r\n");
    Draw(1);
    EXPECT_EQ(MainState.MacroErrorText, "");
    EXPECT_EQ(MainState.SuppressPaint, 0);
    EXPECT_EQ(Group(1)[0][30], 130.0f);
    // Bar 30 closes at 130: row 70.
    EXPECT_EQ(Pixel(X(30), 70), Red);
    // The first five bars of the range are never joined.
    EXPECT_EQ(Pixel(X(3), 97), White);
    bool named = false;
    for (const std::string& row : MainState.ChartMsgRowText) named = named || row == "ユーザーＡ:BAND";
    EXPECT_TRUE(named);
    EXPECT_EQ(MainState.MacroRunState.SisuName, "BAND");
}

TEST_F(UserChartTest, DataTestAndZeroValues) {
    // Nothing over the last eleven bars: nothing at all is drawn while SisuError is on.
    Slot('A', "var a;\r\nbegin\r\n  if Dno < 45 then UserSisu1[Dno] := Close[Dno];\r\nend;\r\n");
    const QImage blank = Image();
    Draw(1);
    EXPECT_EQ(Group(1)[0][30], 130.0f);
    EXPECT_EQ(Image(), blank);
    // With SisuError off the base lines over the volume area are drawn all the same.
    Slot('A', "SisuError:=off;\r\nSisuDispPos:=Dekidaka;\r\nvar a;\r\nbegin\r\n  if Dno < 45 then UserSisu1[Dno] := Close[Dno];\r\nend;\r\n");
    Draw(1);
    EXPECT_NE(Image(), blank);
    // A zero inside a series: no segment into that bar; the next one starts at the zero level.
    Clear();
    Slot('A', "SisuColor1:=red;\r\nvar a;\r\nbegin\r\n  if Dno <> 30 then UserSisu1[Dno] := Close[Dno];\r\nend;\r\n");
    Draw(1);
    for (int x = X(29) + 1; x < X(30); ++x)
        for (int y = 0; y < 200; ++y) ASSERT_NE(Pixel(x, y), Red) << x << "," << y;
    EXPECT_EQ(Pixel(X(30), 199), Red);
    EXPECT_EQ(Pixel(X(31), 69), Red);
}

TEST_F(UserChartTest, ErrorInAFunctionAndTheNextChart) {
    Slot('A', "var a;\r\nbegin\r\na:=1;\r\na:=f(0);\r\nend;\r\n\r\nfunction f(x);\r\nbegin\r\n  result:=1 mod x;\r\nend;\r\n");
    Slot('B', "SisuColor1:=red;\r\nvar a;\r\nbegin\r\n  UserSisu1[Dno] := Close[Dno];\r\nend;\r\n");
    const QImage blank = Image();
    Draw(1);
    EXPECT_EQ(MainState.MacroErrorText, biml_.ErrorText);
    EXPECT_NE(MainState.MacroErrorText.find("0で除算"), std::string::npos);
    EXPECT_EQ(MainState.MacroErrorLine[1], 9);
    EXPECT_EQ(Image(), blank);
    // The redraw stage: A fails, B draws, and B's series are the last ones kept.
    MainState.mnUserChart[1] = MainState.mnUserChart[2] = true;
    DrawCheckedUserCharts(&MainState.ChartBox.Canvas(), nullptr, 1);
    EXPECT_EQ(Pixel(X(30), 70), Red);
    EXPECT_EQ(MainState.MacroErrorLine[1], 9);
    EXPECT_EQ(LastUserChartSeries[0][30], 130.0f);
}

TEST_F(UserChartTest, ChartKindsWithoutUserCharts) {
    Slot('A', "SisuColor1:=red;\r\nvar a;\r\nbegin\r\n  UserSisu1[Dno] := Close[Dno];\r\nend;\r\n");
    Group(1)[0][30] = 7;
    const QImage blank = Image();
    for (uint8_t kind : {8, 9, 10}) {
        Settings.ChartKind = kind;
        Draw(1);
        EXPECT_EQ(Group(1)[0][30], 7.0f) << int(kind);
        EXPECT_EQ(Image(), blank) << int(kind);
    }
    // No slot file: nothing runs.
    Settings.ChartKind = 0;
    Draw(3);
    EXPECT_EQ(Image(), blank);
}

// A redraw from inside a running macro leaves its user charts out and asks one repaint
// when the run ends.
void RedrawDuringRun(TBaseBiML*, TArgs*, TValue*) {
    TSisuSeries* s = &UserSisuData[UserSisuSlot(1, 1)];
    DispUserChartPane(1, 1, Bars, &MainState.ChartBox.Canvas(), nullptr, 1, &s[0], &s[1], &s[2], &s[3], &s[4]);
}

TEST_F(UserChartTest, RedrawDuringARunLeavesItAlone) {
    Slot('A', "SisuColor1:=red;\r\nvar a;\r\nbegin\r\n  UserSisu1[Dno] := Close[Dno];\r\nend;\r\n");
    biml_.AddFunction("redraw", RedrawDuringRun);
    Group(1)[0][30] = 7;
    const QImage blank = Image();
    EXPECT_EQ(biml_.Run("var a; begin a := 1; redraw(1); redraw(1); a := a + 1; end;"), 0);
    EXPECT_EQ(biml_.ErrorText, "");
    EXPECT_EQ(Group(1)[0][30], 7.0f);
    EXPECT_EQ(Image(), blank);
    EXPECT_EQ(std::count(window_.Calls.begin(), window_.Calls.end(), "RepaintMainWindow"), 1);
    // The next redraw draws it.
    window_.Calls.clear();
    Draw(1);
    EXPECT_EQ(Pixel(X(30), 70), Red);
    EXPECT_TRUE(window_.Calls.empty());
}

}  // namespace
