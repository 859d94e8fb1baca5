/*
 * Round-trips window placements through the main ini file: one widget is saved under a section
 * name, then a second widget with another geometry is restored from that section. The name links
 * the two calls, so a name without a section leaves the widget as it was. The last test passes
 * false for keep-size and applies a hand-made placement directly.
 */
#include "controls/form_placement.h"

#include "core/main_ini.h"
#include "platform/ini_file.h"
#include "fixtures/registry_fixture.h"

#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class FormPlacementTest : public RegistryFolderTest {};

// Goes by width and height because QRect's corner form counts the right and bottom pixels as
// inside.
QRect Rect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

TEST_F(FormPlacementTest, SavedGeometryAndStateComeBack) {
    {
        QWidget form;
        form.setGeometry(110, 130, 640, 480);
        SaveWindowPlacement(&form, "UserChartForm");
    }
    {
        QWidget form;
        form.setGeometry(0, 0, 200, 100);
        RestoreWindowPlacement(&form, "UserChartForm", true);
        EXPECT_EQ(form.geometry(), QRect(110, 130, 640, 480));
        EXPECT_EQ(form.windowState(), Qt::WindowNoState);

        form.setWindowState(Qt::WindowMaximized);
        SaveWindowPlacement(&form, "UserChartForm");
    }
    const TIniFile ini(MainIniFileName());
    EXPECT_EQ(ini.ReadInteger("UserChartForm", "PlaceShowCmd", 0), PlaceShowMaximized);
    // The normal rectangle is kept while the window is maximized: 110 + 640 = 750.
    EXPECT_EQ(ini.ReadInteger("UserChartForm", "PlaceNormalPos.Right", 0), 750);
    QWidget form;
    RestoreWindowPlacement(&form, "UserChartForm", true);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

TEST_F(FormPlacementTest, FormWithoutSectionKeepsItsPlacement) {
    QWidget other;
    other.setGeometry(5, 5, 300, 200);
    // Another form's section is written first, so what is missing is the section and not the whole
    // ini contents.
    SaveWindowPlacement(&other, "OtherForm");
    QWidget form;
    form.setGeometry(40, 50, 320, 240);
    RestoreWindowPlacement(&form, "HigaraMenuForm", true);
    EXPECT_EQ(form.geometry(), QRect(40, 50, 320, 240));
}

// Without keep-size the window fills its screen; an unreadable rectangle is not applied.
TEST_F(FormPlacementTest, WithoutKeepSizeTheFormFillsItsScreen) {
    QWidget form;
    form.setGeometry(10, 20, 300, 200);
    RestoreWindowPlacement(&form, "MainForm", false);
    const QSize screen = form.screen()->geometry().size();
    TWindowPlacement expected;
    expected.NormalPos = {10, 20, 310, 220};
    // The expectation is fitted to the real screen size, so the test does not depend on one
    // resolution.
    FitPlacementToScreen(expected, screen.width(), screen.height());
    EXPECT_EQ(form.geometry(), Rect(expected.NormalPos));

    TWindowPlacement broken;
    // Right 100 minus left 500 gives a width of -400, so the earlier geometry must stay.
    broken.NormalPos = {500, 500, 100, 100};
    ApplyWindowPlacement(&form, broken);
    EXPECT_EQ(form.geometry(), Rect(expected.NormalPos));
}

}  // namespace
