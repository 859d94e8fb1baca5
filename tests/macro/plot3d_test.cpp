// The 3-D plotter: its settings, the rewriting of POWER terms, the heights of plots and
// parametric plots, the hidden-line test, and what it draws on the chart image and on the
// user canvas, through Plot3D, ParametricPlot3D and Reg3DEquat in macros.
#include "macro/graphlib/graph_functions.h"
#include "macro/plot3d/plot3d_plot.h"
#include "macro/plot3d/plot3d_settings.h"
#include "macro/plot3d/plot3d_state.h"
#include "macro/plot3d/plot3d_view.h"

#include "macro/biml.h"
#include "macro_program_fixture.h"
#include "platform/canvas.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/user_chart_outputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr TColor White = 0xFFFFFF;

class Plot3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedState_ = std::make_unique<TMainState>(MainState);
        savedPlot_ = std::make_unique<TPlot3DState>(Plot3DState);
        MainState = TMainState();
        Plot3DState = TPlot3DState();
        MainState.ChartBox.SetSize(600, 400);
        Clear(MainState.ChartBox);
    }
    void TearDown() override {
        UserCanvasWindowLink() = TUserCanvasWindowLink{};
        UserCanvasExists = false;
        UserCanvasBox = TBitmap();
        MainState = *savedState_;
        Plot3DState = *savedPlot_;
    }
    static void Clear(TBitmap& image) {
        image.Canvas().Brush.Color = White;
        image.Canvas().FillRect(0, 0, image.Width(), image.Height());
    }
    static std::string Run(const std::string& body) {
        TBiMLp biml;
        biml.AllowPause = false;
        RegisterGraphFunctions(biml);
        biml.Run("begin\n" + body + "\nend;");
        return biml.ErrorText;
    }
    // Pixels of the image by kind: filled cells (blue 255 with no green, or green 255 with
    // no blue) and others that are not white.
    struct TCounts {
        int Blue = 0, Green = 0, Other = 0;
    };
    static TCounts Count(const TBitmap& image) {
        TCounts n;
        const QImage& img = image.Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y) & 0xFFFFFF;
                if (p == 0xFFFFFF) continue;
                if (qBlue(p) == 255 && qGreen(p) == 0) ++n.Blue;
                else if (qGreen(p) == 255 && qBlue(p) == 0) ++n.Green;
                else ++n.Other;
            }
        return n;
    }
    std::unique_ptr<TMainState> savedState_;
    std::unique_ptr<TPlot3DState> savedPlot_;
};

TPlot3DState Settled(const std::string& text) {
    TPlot3DState st;
    ResetPlotDefaults(st);
    ApplyPlotSettings(st, PlotTextFields(text, 4), 1);
    return st;
}

}  // namespace

TEST_F(Plot3DTest, SettingsOfThePlotText) {
    struct TCase {
        const char* Text;
        int32_t Grid;
        double XMin, XMax;
        bool Color, Box;
    };
    const TCase cases[] = {
        {"x", 50, -3, 3, true, true},
        {"x,GRID=4", 5, -3, 3, true, true},
        {"x,GRID=3", 5, -3, 3, true, true},
        {"x,GRID=300", 200, -3, 3, true, true},
        {"x,GRID=0", 50, -3, 3, true, true},
        {"x,GRID=-2", -2, -3, 3, true, true},
        {"x,GRID= 40", 40, -3, 3, true, true},
        {"x,X=-1.5 1.5", 50, -1, 2, true, true},
        {"x,X=-2.5 2.5", 50, -2, 3, true, true},
        {"x,X=0 0", 50, -3, 3, true, true},
        {"x,X= -1 1", 50, -3, 3, true, true},  // a blank after "=" makes it ineffective
        {"x,X=1 2 3", 50, -3, 3, true, true},
        {"x,COLOR = FALSE", 50, -3, 3, true, true},
        {"x,COLOR=false", 50, -3, 3, false, true},
        {"x,COLOR =FALSE", 50, -3, 3, false, true},
        {"x,BOX=FALSE,AXES=TRUE", 50, -3, 3, true, false},
        {"x,BOX= FALSE", 50, -3, 3, true, true},
        {"x,SIZE=3", 50, -3, 3, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TPlot3DState st = Settled(c.Text);
        EXPECT_EQ(st.GridCount, c.Grid);
        EXPECT_EQ(st.XMin, c.XMin);
        EXPECT_EQ(st.XMax, c.XMax);
        EXPECT_EQ(st.YMin, -3);
        EXPECT_EQ(st.ColorOn, c.Color);
        EXPECT_EQ(st.BoxOn, c.Box);
    }
    const TPlot3DState plain = Settled("x");
    EXPECT_FLOAT_EQ(plain.Phi, Pi / 6);
    EXPECT_FLOAT_EQ(plain.Theta, Pi / 24);
    EXPECT_FLOAT_EQ(plain.Psi, Pi / 6);
    EXPECT_EQ(plain.Distance, 10);

    const TPlot3DState view = Settled("x,VIEW=10 -10 5");
    const double d = std::sqrt(200.0) - 1.5;
    EXPECT_FLOAT_EQ(view.Phi, std::atan(9.5 / 10.5));
    EXPECT_FLOAT_EQ(view.Distance, d);
    EXPECT_FLOAT_EQ(view.Theta, Pi / 4);
    EXPECT_NEAR(view.Psi, std::atan(5.5 / (d + 0.5)), 1e-6);
    // A zero denominator takes the limit of the arctangent.
    const TPlot3DState edge = Settled("x,VIEW=-0.5 0 1");
    EXPECT_FLOAT_EQ(edge.Phi, -Pi / 2);
    const TPlot3DState below = Settled("x,VIEW=0.5 -1 0");
    EXPECT_FLOAT_EQ(below.Theta, Pi / 2);
    const TPlot3DState near = Settled("x,VIEW=1.5 0 1");  // D = 0, so psi divides by 0.5
    EXPECT_FLOAT_EQ(near.Psi, std::atan(1.5 / 0.5));
}

TEST_F(Plot3DTest, PowerTermsBecomeCarets) {
    EXPECT_EQ(ConvertPowerToCaret("power(x,3)*2"), " x^3 *2");
    EXPECT_EQ(ConvertPowerToCaret("POWER(X,2)+y"), " X^2 +y");
    EXPECT_EQ(ConvertPowerToCaret(ConvertPowerToCaret("power(x,2)+power(y,2)")), " x^2 + y^2 ");
    EXPECT_EQ(ConvertPowerToCaret("power(x"), "power(x");
    EXPECT_EQ(ConvertPowerToCaret("power(x,2"), "power(x,2");
    EXPECT_EQ(ConvertPowerToCaret("sin(x)"), "sin(x)");
    // The plot text is upper-cased and split at commas.
    EXPECT_EQ(PlotTextFields("power(x,2)*y, grid=10,  box=false", 4),
              (std::vector<std::string>{" X^2 *Y", "GRID=10", "BOX=FALSE"}));
}

TEST_F(Plot3DTest, HeightsOfPlotsAndRangesKept) {
    Plot3DOnUserCanvas("x*y,X=1 2,Y=-1 1,GRID=10");
    EXPECT_EQ(Plot3DState.GridCount, 10);
    EXPECT_DOUBLE_EQ(Plot3DState.Height(0, 0), -1);
    EXPECT_DOUBLE_EQ(Plot3DState.Height(10, 10), 2);
    EXPECT_DOUBLE_EQ(Plot3DState.ZMin, -2);
    EXPECT_DOUBLE_EQ(Plot3DState.ZMax, 2);
    // Without X= and Y= the next plot keeps the ranges.
    Plot3DOnUserCanvas("x,GRID=5");
    EXPECT_EQ(Plot3DState.XMin, 1);
    EXPECT_EQ(Plot3DState.XMax, 2);
    EXPECT_EQ(Plot3DState.YMin, -1);

    Plot3DState = TPlot3DState();
    ParametricPlot3DOnUserCanvas("3,3,2");
    EXPECT_EQ(Plot3DState.GridCount, 50);
    EXPECT_DOUBLE_EQ(Plot3DState.Height(25, 25), 2);  // (0, 0)
    EXPECT_DOUBLE_EQ(Plot3DState.Height(0, 0), 0);    // outside the ellipse
    EXPECT_NEAR(Plot3DState.Height(25, 0), 0, 1e-12);  // on its rim
    ParametricPlot3DOnUserCanvas("2,2,1,GRID=6");
    EXPECT_DOUBLE_EQ(Plot3DState.Height(0, 0), 0);
    EXPECT_NEAR(Plot3DState.Height(3, 3), 1, 1e-12);
    EXPECT_NEAR(Plot3DState.Height(4, 3), std::sqrt(1 - 1.0 / 4), 1e-12);  // x = 1, y = 0
}

TEST_F(Plot3DTest, HiddenLinesBehindAWall) {
    TPlot3DState& st = Plot3DState;
    ResetPlotDefaults(st);
    st.GridCount = 10;
    // A wall of height 1 along the near edge (small i), flat ground behind it.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) st.Height(i, j) = i <= 2 ? 1 : 0;
    st.ZMin = 0;
    st.ZMax = 1;
    TPlot3DView view(st);
    EXPECT_TRUE(view.IsPointVisible(0.1, 0.5));   // on the wall
    EXPECT_FALSE(view.IsPointVisible(0.6, 0.5));  // the ground behind it
    EXPECT_FALSE(view.IsPointVisible(0.5, 0.3));
    // From the hidden ground to the wall top the bisection ends in the hidden part.
    double u = 0, w = 0;
    view.FindVisibleEnd(0.1, 0.5, 0.6, 0.5, true, u, w);
    EXPECT_TRUE(view.IsPointVisible(u, w));
    EXPECT_GT(u, 0.1);
    EXPECT_LT(u, 0.6);
    // A flat surface hides nothing.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) st.Height(i, j) = 0;
    TPlot3DView flat(st);
    for (double p : {0.0, 0.35, 0.5, 1.0}) EXPECT_TRUE(flat.IsPointVisible(p, 1 - p)) << p;
    EXPECT_EQ(GridIndex(2.9999999999), 3);
    EXPECT_EQ(GridIndex(2.9), 2);
    EXPECT_EQ(GridIndex(-0.5), 0);
}

TEST_F(Plot3DTest, DrawsCellsOrMeshOnTheChartImage) {
    ASSERT_EQ(Run("Plot3D('sin(x)*cos(y)', 'GRID=20');"), "");
    const TCounts coloured = Count(MainState.ChartBox);
    EXPECT_GT(coloured.Blue + coloured.Green, 20000);
    EXPECT_GT(coloured.Other, 100);  // outlines and box in the pen colour, shaded cells
    // The plot's size follows the target's height: centre (300, 200), half width 190.
    EXPECT_EQ(Plot3DState.CentreX, 300);
    EXPECT_EQ(Plot3DState.HalfWidth, 190);
    EXPECT_EQ(Plot3DState.HalfHeight, 114);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(MainState.ChartBox.Canvas().GetPixel(x, 200), White) << x;

    Clear(MainState.ChartBox);
    ASSERT_EQ(Run("Plot3D('sin(x)*cos(y)', 'GRID=20', 'COLOR=false');"), "");
    const TCounts mesh = Count(MainState.ChartBox);
    EXPECT_EQ(mesh.Blue + mesh.Green, 0);
    EXPECT_GT(mesh.Other, 1000);

    // A constant equation is a flat surface at mid height, drawn without an error.
    Clear(MainState.ChartBox);
    ASSERT_EQ(Run("Plot3D('1', 'GRID=5', 'BOX=FALSE');"), "");
    const QImage& img = MainState.ChartBox.Image();
    int midShade = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) == 128 && qBlue(p) + qGreen(p) == 255) ++midShade;
        }
    EXPECT_GT(midShade, 1000);

    // A negative grid draws only the box.
    Clear(MainState.ChartBox);
    ASSERT_EQ(Run("Plot3D('x', 'GRID=-1');"), "");
    const TCounts box = Count(MainState.ChartBox);
    EXPECT_EQ(box.Blue + box.Green, 0);
    EXPECT_GT(box.Other, 300);
}

TEST_F(Plot3DTest, ErrorsEndTheMacro) {
    EXPECT_EQ(Run("Plot3D('(x+1');"), "実行エラー: Plot3D:括弧の数が一致していません。");
    EXPECT_EQ(Run("Plot3D('e*x');"), "実行エラー: Plot3D :誤った表記が見られます。修正して下さい。");
    EXPECT_EQ(Run("Plot3D('power(x)');"), "実行エラー: Plot3D :誤った表記が見られます。修正して下さい。");
    EXPECT_EQ(Run("Plot3D('1/(x-x)');"), "実行エラー: 0で除算しました:Plot3D");
    EXPECT_EQ(Run("ParametricPlot3D(0, 1, 1);"), "実行エラー: 0で除算しました:ParametricPlot3D");
    EXPECT_EQ(Run("Plot3D('sqrt(x)');"), "実行エラー: 不正な計算が行われました:Plot3D");
    EXPECT_EQ(Run("Plot3D('sin x');"), "実行エラー: 数値型に変換できません:Plot3D");
    EXPECT_NE(Run("Plot3D();"), "");
}

TEST_F(Plot3DTest, UserCanvasWindowTakesThePlotAndTheEquations) {
    // As under the editor's run with the user canvas window open.
    MainState.MacroKind = 1;
    MainState.MacroRunState.UseUserCanvas = 1;
    MainState.MacroRunState.UserCanvasBkColor = 0x00FFFF;
    UserCanvasExists = true;
    UserCanvasBox.SetSize(300, 200);
    Clear(UserCanvasBox);
    std::vector<std::string> shown, added;
    std::string chosen;
    TUserCanvasWindowLink& link = UserCanvasWindowLink();
    link.ShowEquation = [&](const std::string& text) { shown.push_back(text); };
    link.SelectedEquation = [&](std::string& text) {
        text = chosen;
        return !chosen.empty();
    };
    link.AddEquations = [&](const std::vector<std::string>& texts) { added.insert(added.end(), texts.begin(), texts.end()); };

    ASSERT_EQ(Run("Reg3DEquat('x*y', 'sin(x)', 3); Plot3D('power(x,3)*2', 'GRID=10', 'BOX=FALSE');"), "");
    EXPECT_EQ(added, (std::vector<std::string>{"x*y", "sin(x)", "3"}));
    EXPECT_EQ(shown, (std::vector<std::string>{" x^3 *2,GRID=10,BOX=FALSE"}));
    EXPECT_DOUBLE_EQ(Plot3DState.Height(10, 10), 54);
    // The canvas was cleared in the background colour before the plot; the chart is not touched.
    EXPECT_EQ(UserCanvasBox.Canvas().GetPixel(2, 2), 0x00FFFF);
    EXPECT_EQ(Count(MainState.ChartBox).Blue, 0);
    EXPECT_GT(Count(UserCanvasBox).Blue + Count(UserCanvasBox).Green, 1000);

    // A chosen equation replaces the macro's own, with its own settings.
    chosen = "x+y,GRID=3";
    ASSERT_EQ(Run("Plot3D('sin(x)*cos(y)', 'GRID=40');"), "");
    EXPECT_EQ(Plot3DState.GridCount, 5);
    EXPECT_DOUBLE_EQ(Plot3DState.Height(5, 5), 6);

    // Without the window nothing is drawn and Reg3DEquat does nothing.
    UserCanvasExists = false;
    added.clear();
    Clear(UserCanvasBox);
    ASSERT_EQ(Run("Reg3DEquat('x'); Plot3D('x');"), "");
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(Count(UserCanvasBox).Blue + Count(UserCanvasBox).Green + Count(UserCanvasBox).Other, 0);

    // Run from the chart (no editor), the user canvas means the main window's own canvas.
    MainState.MacroKind = 0;
    MainState.ClientWidth = 400;
    MainState.ClientHeight = 300;
    MainState.MainFormImage.SetSize(400, 300);
    Clear(MainState.MainFormImage);
    ASSERT_EQ(Run("Plot3D('x');"), "");
    EXPECT_GT(Count(MainState.MainFormImage).Blue + Count(MainState.MainFormImage).Green, 1000);
}
