/*
 * Checks that items of the macro, file, settings and internet menus exist in the main window and
 * that some of them act on the shared state. An item is found by name in the menu bar and
 * triggered, and the result is read from Settings, MainState, the item's check mark or the
 * window's timer. Prompts are answered from a queue in the recording message handler, so an answer
 * has to be queued before its item is triggered.
 */
#include "mainwin/page_tool_menus.h"

#include "fixtures/registry_fixture.h"
#include "mainwin/command_menus.h"
#include "mainwin/main_form.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Copies Settings before each test and puts them back afterwards, because the triggered commands
// write to that global record. Messages is declared before MessagesScope, which holds its address,
// so it is built first and destroyed last.
class PageToolMenusTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        saved_ = std::make_unique<TSettingsRec>(Settings);
    }
    void TearDown() override {
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};

private:
    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(PageToolMenusTest, MenuItemsRunTheirCommandsAndShowTheirChecks) {
    TMainForm form;
    QAction* chartC = FindMenuAction(form.MenuBar, QStringLiteral("mnUserChart3"));
    ASSERT_NE(nullptr, chartC);
    QMenu* macro = form.MenuBar.Menu(QStringLiteral("mnMacroMenu"));
    EXPECT_TRUE(macro->actions().contains(chartC));
    Settings.MultiUserChartFlag = false;
    chartC->trigger();
    // One trigger must set both the state's entry 3 and the saved flag.
    EXPECT_TRUE(MainState.mnUserChart[3] && Settings.UserChart3Flag);
    EXPECT_TRUE(chartC->isChecked());
    chartC->trigger();
    EXPECT_FALSE(chartC->isChecked());

    // Each print and copy item of the file menu, the set items of the settings menu and the
    // intraday items of the internet menu are in place; the timer item moved there.
    for (const char* name : {"mnMonoPrinterLandScape", "mnWidthPrinterTate", "mnHardCopy", "mnQuelbaToclip",
                             "mnWindowstoClip", "mnParameterSave", "mnParameterLoad", "mnNikkeiJikanChart",
                             "mnGetNikkeiJikanChart", "mnSetJikanChartTimerInterval", "mnUser45"})
        EXPECT_NE(nullptr, FindMenuAction(form.MenuBar, QString::fromLatin1(name))) << name;
    QMenu* internet = form.MenuBar.Menu(QStringLiteral("mnInternetMenu"));
    QAction* timerItem = form.MenuBar.Action(QStringLiteral("mnJikanChartTimer"));
    ASSERT_NE(nullptr, timerItem);
    EXPECT_TRUE(internet->actions().contains(timerItem));

    // The interval item sets the window's timer while the timer item is on.
    QTimer* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(nullptr, timer);
    MainState.mnJikanChartTimer = true;
    // The answer 3 is taken as minutes: Settings keeps 3, and the timer gets 3 * 60 * 1000 =
    // 180000 ms.
    Messages.InputAnswers.push_back({"3", false});
    FindMenuAction(form.MenuBar, QStringLiteral("mnSetJikanChartTimerInterval"))->trigger();
    EXPECT_EQ(3, Settings.JikanChartTimer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(180000, timer->interval());
    // This fixture copies back only Settings, so the timer fields of MainState are reset by hand.
    MainState.mnJikanChartTimer = false;
    MainState.Timer1Interval = 0;
}

}  // namespace
