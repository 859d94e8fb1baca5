/*
 * Exercises small menu commands in a shown main window: their place in the menus, their registered
 * handler names, and the flag and tick they switch. Commands run by number through ExecuteCommand
 * or by triggering the menu action, and both helpers drain the event queue before the globals are
 * read. A second test sends mouse events to the data area to drag its edge.
 */
#include "commands/execute_command.h"
#include "mainwin/command_menus.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "pages/small_handlers.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class SmallCommandsWindow : public SampleWindowTest {
protected:
    static void Command(int32_t number) {
        // Both fields are set anew for each run, so that a command does not depend on what the
        // previous one left in MainState.
        MainState.SuppressPaint = 0;
        MainState.LastCommandNo = number;
        ExecuteCommand("", number, 0, "");
        QApplication::processEvents();
    }
    static void Trigger(QAction* action) {
        action->trigger();
        QApplication::processEvents();
    }
    static void Mouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF at(x, 10);
        // A move carries no button of its own, only the held ones in buttons. Press and release
        // name the left button, and a release passes none as held.
        QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
};

TEST_F(SmallCommandsWindow, ItemsStandInTheirMenusAndTheCatalogRunsTheirHandlers) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    auto item = [&form](const char* menu, const char* name) {
        QAction* action = FindMenuAction(form.MenuBar, QString::fromLatin1(name));
        // A lambda that returns a value cannot use ASSERT, so a missing item is recorded here and
        // returned; the ASSERT below stops the test on null.
        EXPECT_TRUE(action != nullptr && form.MenuBar.Menu(QString::fromLatin1(menu))->actions().contains(action))
            << name;
        return action;
    };
    QAction* pldot = item("mnOptionMenu1", "mnPLdot");
    QAction* sar = item("mnOptionMenu1", "mnSAR");
    QAction* trin = item("mnSisuMenu", "mnTrin");
    QAction* wide = item("mnFlagMenu", "mnCursorAtWide");
    ASSERT_TRUE(pldot && sar && trin && wide);
    for (const char* name : {"mnToolBarClick", "mnToolBarParameterClick", "mnExtportClick", "N65Click",
                             "mnPLdotClick", "mnSARClick", "mnSGNoutClick", "mnTrinClick", "sbSearchNameClick",
                             "mnMotikabuParameterClick", "mnUSAnichuAshiClick", "mn3ChargClick"})
        EXPECT_TRUE(form.CommandHandlerRegistry.Has(name)) << name;
    // The TRIN switch stands above its smoothing period.
    const QList<QAction*> sisu = form.MenuBar.Menu(QStringLiteral("mnSisuMenu"))->actions();
    // indexOf gives -1 for a missing action, which cannot equal the position of trin plus one, so
    // a missing period item fails too.
    EXPECT_EQ(sisu.indexOf(trin) + 1, sisu.indexOf(FindMenuAction(form.MenuBar, QStringLiteral("mnSetTrin"))));

    // Commands 18 and 19 are the PLdot and SAR items.
    Command(18);
    EXPECT_TRUE(Settings.PLDotFlag && pldot->isChecked());
    Command(19);
    EXPECT_TRUE(Settings.SarFlag && sar->isChecked());
    // Switching SAR on has switched PLdot off, both the flag and its tick. After SAR goes off
    // again, KabukaIdoFlag must be on.
    EXPECT_FALSE(Settings.PLDotFlag || pldot->isChecked());
    Trigger(sar);
    EXPECT_FALSE(Settings.SarFlag || sar->isChecked());
    EXPECT_TRUE(Settings.KabukaIdoFlag);

    // The starting value is not assumed; the test only requires that the trigger inverts it.
    const bool cursor = Settings.CursorAtWideFlag;
    Trigger(wide);
    EXPECT_EQ(!cursor, Settings.CursorAtWideFlag);
    EXPECT_EQ(!cursor, wide->isChecked());

    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    Trigger(trin);
    EXPECT_TRUE(mnTrin && trin->isChecked());
    Trigger(trin);
    EXPECT_FALSE(mnTrin || trin->isChecked());
}

TEST_F(SmallCommandsWindow, DraggingTheDataAreaEdgeWidensIt) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    QWidget* box = form.Controls[TMainControl::DataBox1];
    ASSERT_NE(nullptr, box);
    const int width = MainState.DataBox1.Width();
    ASSERT_GT(width, 20);
    // Five pixels inside the right edge already count as the edge, so hovering without a button
    // must show the split cursor.
    Mouse(box, QEvent::MouseMove, width - 5, Qt::NoButton);
    EXPECT_EQ(Qt::SplitHCursor, box->cursor().shape());
    Mouse(box, QEvent::MouseButtonPress, width - 5, Qt::LeftButton);
    Mouse(box, QEvent::MouseMove, width + 10, Qt::LeftButton);
    Mouse(box, QEvent::MouseButtonRelease, width + 10, Qt::NoButton);
    QApplication::processEvents();
    // The new width is the pointer's position, not the old width plus the distance moved. From
    // 200, a press at 195 and a release at 210 give 210, not 215.
    EXPECT_EQ(width + 10, Settings.DataArea);
    EXPECT_GT(MainState.DataBox1.Width(), width);  // laid out again wider
}

}  // namespace
