// The user canvas window offscreen: made once and shown without its equation box, the
// canvas sized to the client area in the background colour, a macro's Reg3DEquat and
// Plot3D on it, the equation chosen by the user, and what closing leaves.
#include "macroui/user_canvas_form.h"

#include "fixtures/recording_main_window_services.h"
#include "fixtures/scoped_env.h"
#include "macro/biml.h"
#include "macro/graphlib/graph_functions.h"
#include "macro/plot3d/plot3d_plot.h"
#include "macro/plot3d/plot3d_state.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/user_chart_outputs.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each test starts from a fresh MainState set up as for a run from the editor, with a yellow
// canvas. Macro text goes through Run to the interpreter, and the tests read the results from the
// window, UserCanvasBox and Plot3DState.
class UserCanvasFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MainState is global, so a copy is kept and written back in TearDown.
        savedState_ = std::make_unique<TMainState>(MainState);
        MainState = TMainState();
        MainState.MacroKind = 1;
        MainState.MacroRunState.UseUserCanvas = 1;
        MainState.MacroRunState.UserCanvasBkColor = 0x00FFFF;  // yellow
        MainState.MeigaraIndex = 7;
        RegisterGraphFunctions(biml_);
        biml_.AllowPause = false;
    }
    void TearDown() override {
        // A test may have closed the window already. FPerspec is then null, and deleting a null
        // pointer does nothing.
        delete FPerspec;
        QApplication::processEvents();  // windows released with deleteLater
        MainState = *savedState_;
    }
    // Wraps the statements in a begin and end block and returns the interpreter's error text,
    // which is empty after a run without errors.
    std::string Run(const std::string& body) {
        biml_.Run("begin\n" + body + "\nend;");
        return biml_.ErrorText;
    }
    // Pixels of the window's picture that are filled cells of a plot.
    static int CellPixels(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Counts full blue without green, or full green without blue. The test on red
                // keeps the yellow background out: it has red and green at 255 and blue at 0.
                if ((qBlue(p) == 255 && qGreen(p) == 0) || (qGreen(p) == 255 && qBlue(p) == 0 && qRed(p) != 255)) ++n;
            }
        return n;
    }

    QTemporaryDir dir_;
    // Uses the path of dir_, so it must stay below it; members are built in the order they are
    // declared.
    TScopedEnv home_{"QUELBA_HOME", dir_.path().toStdString()};
    TRecordingMainWindowServices window_;
    TScopedMainWindowServices services_{&window_};
    TBiMLp biml_;
    std::unique_ptr<TMainState> savedState_;
};

}  // namespace

TEST_F(UserCanvasFormTest, ShowsTheCanvasAndPlotsOnIt) {
    ShowUserCanvasForm(nullptr, &biml_);
    ASSERT_NE(FPerspec, nullptr);
    TFPerspec* window = FPerspec;
    ShowUserCanvasForm(nullptr, &biml_);
    EXPECT_EQ(FPerspec, window);  // made once
    EXPECT_TRUE(UserCanvasExists);
    EXPECT_EQ(FromQt(window->windowTitle()), "ユーザーキャンバス");
    EXPECT_EQ(FromQt(window->btExit->text()), "終り");
    EXPECT_EQ(FromQt(window->btReRun->text()), "再実行");
    EXPECT_EQ(FromQt(window->Equation->toolTip()), "方程式を選んでください。");
    // The box stays hidden until a macro registers equations, as the checks after the first run
    // show.
    EXPECT_FALSE(window->Equation->isVisible());
    EXPECT_EQ(window->btReRun->x(), window->btExit->width());

    window->resize(500, 320);
    // Lets the resize reach the window, so that the canvas and the controls have their new sizes
    // before they are checked.
    QApplication::processEvents();
    EXPECT_EQ(UserCanvasBox.Width(), 500);
    EXPECT_EQ(UserCanvasBox.Height(), 320);
    EXPECT_EQ(UserCanvasBox.Canvas().GetPixel(250, 300), 0x00FFFF);
    EXPECT_EQ(window->Equation->x(), window->btReRun->x() + window->btReRun->width() + 1);
    // The box takes what the two buttons leave. It starts one pixel right of them and is one pixel
    // narrower than the rest, so it ends exactly at 500.
    EXPECT_EQ(window->Equation->width(), 500 - window->btExit->width() - window->btReRun->width() - 1);

    ASSERT_EQ(Run("Reg3DEquat('sin(x)*cos(y)', 'x+y,GRID=3'); Plot3D('sin(x)*cos(y)', 'GRID=40');"), "");
    EXPECT_TRUE(window->Equation->isVisible());
    ASSERT_EQ(window->Equation->count(), 2);
    // Nothing is chosen yet: the text is the equation the macro plotted, not an item of the list.
    EXPECT_EQ(window->Equation->currentIndex(), -1);
    EXPECT_EQ(FromQt(window->Equation->currentText()), "sin(x)*cos(y),GRID=40");
    EXPECT_EQ(Plot3DState.GridCount, 40);
    EXPECT_GT(CellPixels(window->grab().toImage()), 5000);

    // The user's choice replaces the macro's equation; Reg3DEquat no longer appends.
    window->Equation->setCurrentIndex(1);
    ASSERT_EQ(Run("Reg3DEquat('sin(x)*cos(y)', 'x+y,GRID=3'); Plot3D('sin(x)*cos(y)', 'GRID=40');"), "");
    EXPECT_EQ(window->Equation->count(), 2);
    // The grid count ends at 5, neither the 3 of the chosen text nor the macro's 40. The height at
    // (5, 5), its last corner, is x+y there.
    EXPECT_EQ(Plot3DState.GridCount, 5);
    EXPECT_DOUBLE_EQ(Plot3DState.Height(5, 5), 6);
}

// What closing does depends on MacroKind. With 1, a run from the editor, the window is released
// and its marks are cleared; with 0 it is hidden and kept for the next run.
TEST_F(UserCanvasFormTest, ClosingForgetsTheWindowOfTheEditorsRun) {
    ShowUserCanvasForm(nullptr, &biml_);
    // Both are set so that closing has something to clear.
    MainState.mnUserChart[2] = true;
    MainState.SuppressPaint = 1;
    FPerspec->btExit->click();
    QApplication::processEvents();
    EXPECT_EQ(FPerspec, nullptr);
    EXPECT_FALSE(UserCanvasExists);
    EXPECT_FALSE(MainState.mnUserChart[2]);
    EXPECT_EQ(MainState.SuppressPaint, 0);
    // The 7 is the MeigaraIndex from SetUp: closing lays out the main window again for the issue
    // shown.
    EXPECT_EQ(window_.Calls.back(), "LayoutMainWindow(1,7)");
    // Without the window Plot3D draws nothing and raises nothing.
    EXPECT_EQ(Run("Plot3D('x');"), "");

    // Run from the chart (no editor) the window only hides.
    MainState.MacroKind = 0;
    ShowUserCanvasForm(nullptr, &biml_);
    TFPerspec* window = FPerspec;
    window->close();
    QApplication::processEvents();
    // The same object is still there, and TearDown deletes it.
    EXPECT_EQ(FPerspec, window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(UserCanvasExists);
}

TEST_F(UserCanvasFormTest, AnEquationWithABadCharacterClosesTheWindow) {
    ShowUserCanvasForm(nullptr, &biml_);
    EXPECT_EQ(Run("Plot3D('e*x');"), "実行エラー: Plot3D :誤った表記が見られます。修正して下さい。");
    // The window is released through the event loop, so the pointer is checked after the events
    // have run.
    QApplication::processEvents();
    EXPECT_EQ(FPerspec, nullptr);
}
