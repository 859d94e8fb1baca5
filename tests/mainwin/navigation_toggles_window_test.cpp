/*
 * Drives the main window over the sample folder and checks that a display switch reached by
 * different routes stays one switch. Triggering a menu item or running a numbered command flips a
 * flag in Settings, and the tests then read both that flag and the item's check mark. Events are
 * processed after each step, so queued layout and paint work is done before anything is read. For
 * the scale the tests also compare where the widgets stand on the screen.
 */
#include "commands/execute_command.h"
#include "data/price_model.h"
#include "mainwin/command_menus.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class NavigationTogglesWindow : public SampleWindowTest {
protected:
    // Runs a command by its number. Paint suppression is lifted first so that a value left from an
    // earlier step cannot hold back the display, and the event loop runs before returning, so the
    // caller can read flags and check marks at once.
    static void Command(int32_t number) {
        MainState.SuppressPaint = 0;
        MainState.LastCommandNo = number;
        ExecuteCommand("", number, 0, "");
        QApplication::processEvents();
    }
};

// The items in their menus, and the user-tool commands 92 and 130 switching as the items do.
TEST_F(NavigationTogglesWindow, ItemsAndUserToolCommandsSwitchTheDisplays) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    // The action is looked up by name alone, and its place in the named menu is checked
    // separately. EXPECT does not stop the test, so null can be returned: the null check comes
    // first in the condition, and the ASSERT_TRUE after the four lookups stops the test before a
    // null is used.
    auto item = [&form](const char* menu, const char* name) {
        QAction* action = FindMenuAction(form.MenuBar, QString::fromLatin1(name));
        EXPECT_NE(nullptr, action) << name;
        EXPECT_TRUE(action != nullptr &&
                    form.MenuBar.Menu(QString::fromLatin1(menu))->actions().contains(action))
            << name;
        return action;
    };
    QAction* month = item("mnFlagMenu", "mnMonth");
    QAction* sim = item("mnMacroMenu", "mnDispSimSonekizu");
    QAction* quelba = item("mnOptionMenuSign", "mnDispQuelbaSonekizu");
    QAction* range = item("mnSetteiMenu", "mnReadDataWithinChart");
    ASSERT_TRUE(month && sim && quelba && range);
    EXPECT_FALSE(form.MenuBar.Menu(QStringLiteral("mnDataMenu"))->actions().contains(range));
    const QList<QAction*> signs = form.MenuBar.Menu(QStringLiteral("mnOptionMenuSign"))->actions();
    // The item must stand directly after mnSGNQuelba: with that one at index 4, this one has to be
    // at 5.
    EXPECT_EQ(signs.indexOf(FindMenuAction(form.MenuBar, QStringLiteral("mnSGNQuelba"))) + 1, signs.indexOf(quelba));

    // The starting value is read, not assumed, so the item must give its opposite and command 92
    // must bring it back.
    const bool moon = Settings.MonthFlag;
    month->trigger();
    QApplication::processEvents();
    EXPECT_EQ(!moon, Settings.MonthFlag);
    EXPECT_EQ(!moon, month->isChecked());
    Command(92);
    EXPECT_EQ(moon, Settings.MonthFlag);
    EXPECT_EQ(moon, month->isChecked());

    // One flag is shown by two items in different menus. Command 130 must tick both, and
    // triggering one must untick the other too. The expected values are fixed, so the flag has to
    // start false.
    ASSERT_FALSE(Settings.SimSonekiZuFlag);
    Command(130);
    EXPECT_TRUE(Settings.SimSonekiZuFlag);
    EXPECT_TRUE(sim->isChecked());
    EXPECT_TRUE(quelba->isChecked());
    quelba->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Settings.SimSonekiZuFlag);
    EXPECT_FALSE(sim->isChecked());
    EXPECT_FALSE(quelba->isChecked());

    // The sample's simulation keeps every bar loaded; without it the item switches the
    // reading and the shown issue is loaded again.
    Settings.SgnUser1Flag = false;
    MainState.mnSGNUser[1] = false;
    // The first trigger must turn the flag on and the second off, which needs it off on entry.
    // Each time the loaded issue must be the one shown.
    for (const bool on : {true, false}) {
        range->trigger();
        QApplication::processEvents();
        EXPECT_EQ(on, Settings.ReadDataWithinChartFlag);
        EXPECT_EQ(on, range->isChecked());
        EXPECT_EQ(MainState.MeigaraIndex, NowMeigaraNo);
    }
    form.close();
}

// The layout switches of the settings menu move the scale and the data box without a
// redraw; the pull-back sign item and command 219 are one switch.
TEST_F(NavigationTogglesWindow, LayoutSwitchItemsMoveTheScaleAndKeepTheirFlags) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    QAction* scaleItem = FindMenuAction(form.MenuBar, QStringLiteral("mnMemoriRight"));
    QAction* dataItem = FindMenuAction(form.MenuBar, QStringLiteral("mnDataPageRight"));
    QAction* sign = FindMenuAction(form.MenuBar, QStringLiteral("mnOshimeModori"));
    ASSERT_TRUE(scaleItem && dataItem && sign);
    EXPECT_TRUE(form.MenuBar.Menu(QStringLiteral("mnSetteiMenu"))->actions().contains(scaleItem));
    EXPECT_TRUE(form.MenuBar.Menu(QStringLiteral("mnOptionMenuSign"))->actions().contains(sign));

    QWidget* scale = form.Controls.Widgets[static_cast<int>(TMainControl::ChartMemoriBox)];
    QWidget* chart = form.Controls.Widgets[static_cast<int>(TMainControl::ChartBox)];
    ASSERT_TRUE(scale && chart);
    // Global coordinates let the two widgets be compared whatever their parents are, since x()
    // alone is relative to the parent.
    auto left = [](QWidget* w) { return w->mapToGlobal(QPoint(0, 0)).x(); };
    auto switchScale = [&] {
        scaleItem->trigger();
        QApplication::processEvents();
        EXPECT_EQ(Settings.MemoriRightFlag, scaleItem->isChecked());
    };
    // Puts the scale on the left whichever side the settings start with, so the switch below is a
    // real move to the right.
    if (Settings.MemoriRightFlag) switchScale();
    ASSERT_FALSE(Settings.MemoriRightFlag);
    EXPECT_LT(left(scale), left(chart));
    switchScale();
    EXPECT_TRUE(Settings.MemoriRightFlag);
    EXPECT_GT(left(scale), left(chart));

    const bool dataRight = Settings.DataPageRightFlag;
    dataItem->trigger();
    QApplication::processEvents();
    EXPECT_EQ(!dataRight, Settings.DataPageRightFlag);
    EXPECT_EQ(!dataRight, dataItem->isChecked());

    const bool pullBack = Settings.OshimeModoriFlag;
    sign->trigger();
    QApplication::processEvents();
    EXPECT_EQ(!pullBack, Settings.OshimeModoriFlag);
    EXPECT_EQ(!pullBack, sign->isChecked());
    Command(219);
    EXPECT_EQ(pullBack, Settings.OshimeModoriFlag);
    EXPECT_EQ(pullBack, sign->isChecked());
    form.close();
}

}  // namespace
