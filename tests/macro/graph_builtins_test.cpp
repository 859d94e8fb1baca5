// The drawing library on the chart image and the user canvas: its constants and value
// built-ins, the colour codes, the bar-and-price shapes placed by bar number and price, the
// coordinate queries and the pen position the pixel shapes share.
#include "macro/graphlib/graph_functions.h"

#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "macro/biml.h"
#include "macro_program_fixture.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/user_chart_outputs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor RisingRed = 0x0000FF;

class GraphBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        *savedSettings_ = Settings;
        savedState_ = std::make_unique<TMainState>(MainState);
        Settings = TSettingsRec{};
        MainState = TMainState();
        Settings.DispMode = 8;
        Settings.AshiDot = 4;
        SetSettingColor(2, 0xE8E8E8);
        SetSettingColor(13, RisingRed);
        MainState.ChartBox.SetSize(200, 220);
        ClearChart();
        UserCanvasBox.SetSize(150, 120);
        UserCanvasBox.Canvas().Brush.Color = White;
        UserCanvasBox.Canvas().FillRect(0, 0, 150, 120);
        // Prices 0..2000 over rows 200..0.
        saved_ = {ScaleLow, ScaleHigh, ScaleRange, PricePaneHeight, PricePaneTop, PricePaneBottom};
        ScaleLow = 0;
        ScaleHigh = ScaleRange = 2000;
        PricePaneTop = 0;
        PricePaneBottom = 200;
        PricePaneHeight = 200;
        MainState.ScaleY = 1;
        MainState.ChartTopY = 0;
    }
    void TearDown() override {
        ScaleLow = saved_.Low;
        ScaleHigh = saved_.High;
        ScaleRange = saved_.Range;
        PricePaneHeight = saved_.Height;
        PricePaneTop = saved_.Top;
        PricePaneBottom = saved_.Bottom;
        UserCanvasBox = TBitmap();
        MainState = *savedState_;
        Settings = *savedSettings_;
    }

    // Runs the Pascal-style body; the out() lines joined with ",", or the error text.
    static std::string Run(const std::string& body) {
        TBiMLp biml;
        biml.AllowPause = false;
        biml.AddFunction("out", ProgramOutHandler);
        RegisterGraphFunctions(biml);
        ProgramOutput().clear();
        biml.Run("begin\n" + body + "\nend;");
        if (!biml.ErrorText.empty()) return biml.ErrorText;
        std::string joined;
        for (size_t i = 0; i < ProgramOutput().size(); ++i) joined += (i ? "," : "") + ProgramOutput()[i];
        return joined;
    }
    static void ClearChart() {
        MainState.ChartBox.Canvas().Brush.Color = White;
        MainState.ChartBox.Canvas().FillRect(0, 0, 200, 220);
    }
    static TColor ChartPixel(int x, int y) { return MainState.ChartBox.Canvas().GetPixel(x, y); }
    static TColor UserPixel(int x, int y) { return UserCanvasBox.Canvas().GetPixel(x, y); }

    struct {
        float Low, High, Range, Height;
        int32_t Top, Bottom;
    } saved_{};
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
    std::unique_ptr<TMainState> savedState_;
};

TEST_F(GraphBuiltinsTest, ConstantsAndValueBuiltins) {
    EXPECT_EQ(Run("out(PS_DOT + 1, PS_INSIDEFRAME, PM_BLACK, PM_NOTXOR, Aqua, Red, bkUser);"), "3 6 0 15 1 14 24");
    EXPECT_EQ(Run("out(BkColor, UpColor, AshiDot, ChartW, ChartH);"), "0 255 4 200 220");
    SetSettingColor(2, clBlack);
    EXPECT_EQ(Run("out(BkColor = Black);"), "1");
    // Under the user canvas condition the sizes are the user canvas's.
    MainState.MacroRunState.UseUserCanvas = 1;
    EXPECT_EQ(Run("out(ChartW, ChartH);"), "150 120");
    // The families not built here stay unknown names.
    EXPECT_NE(Run("SoundWave(1);"), "");
}

TEST_F(GraphBuiltinsTest, ColourArgumentsArePaletteCodes) {
    // UpColor is a colour value, no palette code: black. Code 25 is the rising colour.
    EXPECT_EQ(Run("LineD(UpColor, 1, 0, 0, 10, 10);"), "");
    EXPECT_EQ(ChartPixel(5, 5), clBlack);
    EXPECT_EQ(Run("LineD(25, 1, 0, 5, 10, 15);"), "");
    EXPECT_EQ(ChartPixel(5, 10), RisingRed);
    EXPECT_EQ(Run("LineD(-3, 1, 20, 0, 30, 0); LineD(27, 1, 20, 2, 30, 2);"), "");
    EXPECT_EQ(ChartPixel(25, 0), clBlack);
    EXPECT_EQ(ChartPixel(25, 2), clBlack);
}

TEST_F(GraphBuiltinsTest, BarAndPriceShapes) {
    Settings.RangeStartDno = 50;
    MainState.ChartRect = TRect{20, 0, 180, 200};
    // Bar 52 is the third pitch: x 12, plus the pane's left edge on the chart image.
    EXPECT_EQ(Run("Line(Red, 1, 52, 0, 1000, 5, 500);"), "");
    EXPECT_EQ(ChartPixel(32, 100), 0x0000FFu);
    EXPECT_EQ(ChartPixel(31, 100), White);
    EXPECT_EQ(MainState.PenPosX, 37);
    EXPECT_EQ(MainState.PenPosY, 150);
    MainState.MacroRunState.UseUserCanvas = 1;
    EXPECT_EQ(Run("Line(Red, 1, 52, 0, 1000, 0, 500);"), "");
    EXPECT_EQ(UserPixel(12, 100), 0x0000FFu);
    EXPECT_EQ(UserPixel(11, 100), White);
    EXPECT_EQ(MainState.PenPosX, 12);
    MainState.MacroRunState.UseUserCanvas = 0;
    // At or left of the range start nothing is drawn and the pen stays.
    ClearChart();
    EXPECT_EQ(Run("Line(Red, 1, 50, 0, 1000, 0, 500); FillCircle(Red, 1, 49, 0, 1000, 5);"), "");
    EXPECT_EQ(ChartPixel(28, 100), White);
    EXPECT_EQ(ChartPixel(24, 100), White);
    EXPECT_EQ(MainState.PenPosX, 12);
    EXPECT_EQ(Run("out(GetX(52), GetY(999.5) = " + std::to_string(PriceToY(1000)) + ", GetY(1234.6) = " +
                  std::to_string(PriceToY(1235)) + ");"),
              "12 1 1");
}

TEST_F(GraphBuiltinsTest, RectangleOffsetSignsDoNotMatter) {
    Settings.RangeStartDno = 50;
    MainState.ChartRect = TRect{20, 0, 180, 200};
    EXPECT_EQ(Run("RectAngle(Blue, 1, 60, -2, 1000, 2, 800);"), "");
    const QImage first = MainState.ChartBox.Image().copy();
    ClearChart();
    EXPECT_EQ(Run("RectAngle(Blue, 1, 60, 2, 1000, -2, 800);"), "");
    EXPECT_EQ(MainState.ChartBox.Image(), first);
    // The inside is painted in the chart background; the outline 2 pixels either side.
    EXPECT_EQ(ChartPixel(64, 110), 0xE8E8E8u);
    EXPECT_EQ(ChartPixel(62, 110), 0xFF0000u);
    EXPECT_EQ(ChartPixel(61, 110), White);
}

TEST_F(GraphBuiltinsTest, PenPositionOfThePixelLines) {
    EXPECT_EQ(Run("MoveToD(7, 9); LineToD(Black, 1, 7, 30);"), "");
    EXPECT_EQ(ChartPixel(7, 9), clBlack);
    EXPECT_EQ(ChartPixel(7, 8), White);
    EXPECT_EQ(Run("LineD(1, 1, 3, 4, 60, 70); LineToD(Black, 1, 60, 90);"), "");
    EXPECT_EQ(ChartPixel(60, 80), clBlack);
    EXPECT_EQ(Run("LineRelD(Black, 1, 10, 0);"), "");
    EXPECT_EQ(MainState.PenPosX, 70);
    EXPECT_EQ(MainState.PenPosY, 90);
    EXPECT_EQ(ChartPixel(65, 90), clBlack);
    // A missing argument is the check's message with the built-in's name.
    EXPECT_NE(Run("LineD(1, 1, 3);").find("LineD"), std::string::npos);
}

TEST_F(GraphBuiltinsTest, FilledShapesGiveTheBrushBackOnTheChart) {
    EXPECT_EQ(Run("FillCircleD(Red, 1, 40, 40, 5); WriteData(Black, 9, 100, 100, 'X');"), "");
    EXPECT_EQ(ChartPixel(40, 40), 0x0000FFu);
    EXPECT_EQ(MainState.ChartBox.Canvas().Brush.Color, 0xE8E8E8u);
    EXPECT_EQ(Run("out(Candle(1, 2, 3, 4, 5, 6) > 0);"), "1");
    EXPECT_EQ(Run("FillEllipseD(Lime, 1, 80, 40, 6, 3);"), "");
    EXPECT_EQ(ChartPixel(84, 40), 0x00FF00u);
    EXPECT_EQ(ChartPixel(80, 44), White);
}

}  // namespace

namespace {

int Inked(const TBitmap& box, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) n += box.Image().pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

TEST_F(GraphBuiltinsTest, GraphAreaOnlyUnderItsConditionAndTheAxes) {
    MainState.GraphBox.SetSize(200, 150);
    MainState.GraphBox.Canvas().Brush.Color = White;
    MainState.GraphBox.Canvas().FillRect(0, 0, 200, 150);
    // Off: nothing is drawn and not even the arguments are checked.
    EXPECT_EQ(Run("GLineD(1); GAxisX(1); GLineD(Red, 1, 0, 0, 50, 50);"), "");
    // GraphW leaves its result undefined (out writes nothing, where 0 would show).
    EXPECT_EQ(Run("out(GraphW);"), "");
    EXPECT_EQ(Inked(MainState.GraphBox, 0, 0, 200, 150), 0);

    MainState.UseGraphCanvas = true;
    EXPECT_EQ(Run("out(GraphW, GraphH); GLineD(Red, 1, 0, 0, 50, 50);"), "200 150");
    EXPECT_EQ(MainState.GraphBox.Canvas().GetPixel(25, 25), 0x0000FFu);
    EXPECT_EQ(MainState.PenPosX, 50);
    EXPECT_NE(Run("GLineD(1);"), "");
    // Count 0: the start value alone under x, and without a name the font stays at 10.
    MainState.GraphBox.Canvas().Brush.Color = White;
    MainState.GraphBox.Canvas().FillRect(0, 0, 200, 150);
    EXPECT_EQ(Run("GAxisX(10, 100, 20, 0, 5, 1, '');"), "");
    EXPECT_EQ(MainState.GraphBox.Canvas().Font.Size, 10);
    EXPECT_GT(Inked(MainState.GraphBox, 0, 100, 20, 125), 0);
    EXPECT_EQ(Inked(MainState.GraphBox, 20, 100, 200, 150), 0);
    // A named y scale leaves the turned font behind.
    EXPECT_EQ(Run("GAxisY(60, 120, 20, 3, 0, 10, 'Y');"), "");
    EXPECT_EQ(MainState.GraphBox.Canvas().Font.Orientation, 900);
    EXPECT_EQ(MainState.GraphBox.Canvas().Font.Size, 12);

    // Axis on the chart image: a step of 0 (or one going the wrong way) ends its loop after
    // the first line.
    ClearChart();
    EXPECT_EQ(Run("Axis(100, 200, 0, 300, 0, 0, 100, 20); Axis(20, 100, 0, 50, 10, 0, 40, -5);"), "");
    const TBitmap& chart = MainState.ChartBox;
    EXPECT_GT(Inked(chart, 100, 101, 101, 119), 0);  // the one vertical grid line
    EXPECT_EQ(Inked(chart, 101, 101, 200, 119), 0);
    EXPECT_GT(Inked(chart, 150, 180, 200, 181), 0);  // horizontal grid every 20
    EXPECT_EQ(Inked(chart, 21, 61, 30, 100), 0);     // stepY -5: only the line at 100
    EXPECT_NE(Run("Axis(1, 2, 3, 4, 5);"), "");
}

}  // namespace
