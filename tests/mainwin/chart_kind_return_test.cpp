/*
 * Drives the main window through its chart menu actions, switching from candles to five
 * alternative chart kinds in turn and back after each. On every return it grabs the indicator pane
 * widget and measures how much of it has the background colour, using the same 0.5 limit that the
 * pane had to pass before the first switch. Each pass ends on candles, so the next kind starts
 * from there. When QUELBA_SHOT_DIR is set, pictures are saved along the way without affecting the
 * checks.
 */
#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "mainwin/main_controls.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "state/main_state.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Share of the indicator image's pixels in the pane background colour.
double SisuBackgroundShare(const QImage& image) {
    const QColor want = TColorToQColor(GetSettingColor(ciChartBkSisu));
    int in = 0, all = 0;
    // Samples every third pixel both ways, so a 10 by 10 image gives 4 x 4 = 16 samples.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3, ++all) in += image.pixelColor(x, y) == want;
    // An empty image yields no samples; returning 0 avoids dividing by zero and fails the callers'
    // checks.
    return all == 0 ? 0.0 : static_cast<double>(in) / all;
}

}  // namespace

class ChartKindReturn : public SampleWindowTest {};

// After an alternative chart kind and back to candles from the chart menu, the indicator
// panes are drawn again at once: the pane widget shows the pane image in its background
// colour, as it did before the detour.
TEST_F(ChartKindReturn, IndicatorPanesAreDrawnAgainAfterReturningToCandles) {
    Settings = TSettingsRec{};
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1000, 760);
    form.show();
    // Lets pending layout and paint events run before the height and pixels are read.
    QApplication::processEvents();
    QWidget* panes = form.Controls[TMainControl::SisuBox];
    ASSERT_NE(nullptr, panes);
    const int height = panes->height();
    ASSERT_GT(height, 50);
    ASSERT_GT(SisuBackgroundShare(panes->grab().toImage()), 0.5);
    for (const char* kind : {"mnKamakubiAshi", "mnARMS", "mnSinneAshi", "mnKagiAshi", "mnNeriAshi"}) {
        QAction* alternative = form.findChild<QAction*>(QString::fromLatin1(kind));
        QAction* candles = form.findChild<QAction*>(QStringLiteral("mnRosokuAshi"));
        ASSERT_NE(nullptr, alternative) << kind;
        ASSERT_NE(nullptr, candles);
        alternative->trigger();
        QApplication::processEvents();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/form_in_") + QString::fromLatin1(kind) +
                             QStringLiteral(".png"));
        candles->trigger();
        QApplication::processEvents();
        EXPECT_EQ(0, Settings.ChartKind) << kind;
        EXPECT_TRUE(panes->isVisible()) << kind;
        // Catches a pane that comes back visible but resized.
        EXPECT_EQ(height, panes->height()) << kind;
        const QImage shown = panes->grab().toImage();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/form_after_") + QString::fromLatin1(kind) +
                       QStringLiteral(".png"));
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            shown.save(QString::fromLocal8Bit(dir) + QStringLiteral("/panes_after_") + QString::fromLatin1(kind) +
                       QStringLiteral(".png"));
        EXPECT_GT(SisuBackgroundShare(shown), 0.5) << kind;
    }
    form.close();
}
