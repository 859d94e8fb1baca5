/*
 * Drives a whole main window and checks its chart commands through the widgets a user touches: a
 * tool button with its popup menu, and items of the menu bar. Each test clicks or triggers
 * something, then reads the outcome back from MainState or Settings and from the item's check
 * mark. The fixture records platform messages so that a beep can be counted.
 */
#include "mainwin/main_form.h"

#include "chart/tool_overlay_commands.h"
#include "mainwin/command_menus.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/message_handler.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using C = TMainControl;

class ChartPositionWindow : public SampleWindowTest {
protected:
    // Declared before the scope that points to it: members are destroyed in reverse, so the scope
    // ends while the recorder still exists.
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

TEST_F(ChartPositionWindow, PositionButtonPopsUpItsItemsAndTheyArmTheChart) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
    QToolButton* button = form.Controls.Button(C::sbStartThisPoint);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Q("位"), button->text());
    auto* popup = form.findChild<QMenu*>(QStringLiteral("PopupmenuStartThisPoint"));
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> captions;
    for (QAction* a : popup->actions()) captions.push_back(FromQt(a->text()));
    EXPECT_EQ((std::vector<std::string>{"表示開始位置のﾏｳｽ指定", " 　 　　〃　 　　　日付指定", "表示終了位置のﾏｳｽ指定",
                                        " 　 　　〃　 　　　日付指定", "全銘柄にも適用", "位置指定とローソク足右移動の全解除"}),
              captions);
    button->click();
    QApplication::processEvents();
    EXPECT_TRUE(popup->isVisible());
    popup->actions().at(0)->trigger();
    // trigger() runs the action but leaves the menu open, so it is hidden by hand. Otherwise the
    // later visibility check could see this popup instead of one opened by the second click.
    popup->hide();
    EXPECT_TRUE(MainState.StartPointFlag[0]);
    EXPECT_TRUE(popup->actions().at(0)->isChecked());

    // A display mode without a single chart: the button only beeps.
    const int beeps = messages_.BeepCount();
    Settings.DispMode = 5;
    button->click();
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(beeps + 1, messages_.BeepCount());
    Settings.DispMode = 8;
    form.close();
}

TEST_F(ChartPositionWindow, MenuItemsRunTheirCommands) {
    TMainForm form;
    form.LoadStartIssue();
    auto item = [&form](const char* name) { return FindMenuAction(form.MenuBar, QString::fromLatin1(name)); };
    for (const char* name : {"mnAutoYahooKabukaData", "mnAutoYahooChumokuKabukaData", "mnPlusCursorWidth",
                             "mnRateOfChart", "mnParabolicParameter", "mnSinohara", "mnSinoharaParameter",
                             "mnYosoSim", "mnFibonatchDel", "mnJokensiki", "mnJokensiki2", "mnDispMemoInChart"})
        EXPECT_NE(item(name), nullptr) << name;
    ASSERT_NE(item("mnParabolic"), nullptr);
    Settings.ChartKind = 0;
    item("mnParabolic")->trigger();
    EXPECT_TRUE(Settings.ParabolicFlag);
    EXPECT_TRUE(item("mnParabolic")->isChecked());
    ASSERT_NE(item("mnFibonatch"), nullptr);
    item("mnFibonatch")->trigger();
    EXPECT_TRUE(Settings.DispFibonatchFlag);
    EXPECT_TRUE(item("mnFibonatch")->isChecked());
    item("mnFibonatchDel")->trigger();
    // Either flag left on fails this check: the setting and FibonatchChecked() must both be
    // cleared.
    EXPECT_FALSE(Settings.DispFibonatchFlag || FibonatchChecked());
    // The mark belongs to another item than the one triggered, so the delete command has to
    // refresh it.
    EXPECT_FALSE(item("mnFibonatch")->isChecked());
}

}  // namespace
