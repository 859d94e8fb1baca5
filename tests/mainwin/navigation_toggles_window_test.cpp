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
    EXPECT_EQ(signs.indexOf(FindMenuAction(form.MenuBar, QStringLiteral("mnSGNQuelba"))) + 1, signs.indexOf(quelba));

    const bool moon = Settings.MonthFlag;
    month->trigger();
    QApplication::processEvents();
    EXPECT_EQ(!moon, Settings.MonthFlag);
    EXPECT_EQ(!moon, month->isChecked());
    Command(92);
    EXPECT_EQ(moon, Settings.MonthFlag);
    EXPECT_EQ(moon, month->isChecked());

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
    for (const bool on : {true, false}) {
        range->trigger();
        QApplication::processEvents();
        EXPECT_EQ(on, Settings.ReadDataWithinChartFlag);
        EXPECT_EQ(on, range->isChecked());
        EXPECT_EQ(MainState.MeigaraIndex, NowMeigaraNo);
    }
    form.close();
}

}  // namespace
