// The main window over the sample folder: the menus and dot buttons show the settings,
// and the "C" button's popup applies the saved display condition.
#include "mainwin/main_form.h"

#include "state/settings_record.h"
#include "mainwin/list_menus.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "sample_window_fixture.h"
#include "state/main_state.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

namespace {

class DisplayConditionWindowTest : public SampleWindowTest {};

// Finds a menu item by its caption, or gives nullptr when no item has it. The signal goes first
// because a menu may be filled just before it shows; a search without it could miss the items.
QAction* ItemOf(QMenu* menu, const std::string& caption) {
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->text() == ToQt(caption)) return a;
    return nullptr;
}

}  // namespace

TEST_F(DisplayConditionWindowTest, DotButtonsAndMenusShowTheSettings) {
    TMainForm form;
    form.resize(1000, 700);
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    const char* labels[8] = {"1/3", "1/2", "１", "２", "３", "４", "５", "６"};
    int selected = 0;
    // Counting down leaves the lowest matching button in selected when two buttons hold the same
    // dot value. 0 means that no button matches, which the next check refuses.
    for (int n = 8; n >= 1; --n)
        if (Settings.DotButtons[n] == Settings.AshiDot) selected = n;
    ASSERT_GT(selected, 0);
    for (int n = 1; n <= 8; ++n) {
        // Relies on the eight dot buttons standing in a row in the enum: n = 1 gives DotBtn1
        // itself, n = 8 the seventh value after it.
        QToolButton* b = form.Controls.Button(static_cast<TMainControl>(static_cast<int>(TMainControl::DotBtn1) + n - 1));
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(ToQt(std::string(labels[n - 1])), b->text()) << n;
        // Compares two truth values: the two buttons with fractions must have the 8 point font,
        // and the other six must not.
        EXPECT_EQ(n <= 2, b->font().pointSize() == 8) << n;
        EXPECT_EQ(n == selected, b->isChecked()) << n;
    }
    // A data kind whose menus hide the data menu.
    Settings.DataKind = 6;
    form.SyncChartMenus();
    EXPECT_FALSE(form.mnDataMenu->menuAction()->isVisible());
    Settings.DataKind = 7;
    form.SyncChartMenus();
    EXPECT_TRUE(form.mnDataMenu->menuAction()->isVisible());
    Settings.DataKind = 3;
}

TEST_F(DisplayConditionWindowTest, ChangeParameterButtonAppliesTheSampleCondition) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);
    TMainForm form;
    form.resize(1000, 700);
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    QToolButton* c = form.Controls.Button(TMainControl::sbChangeParameter);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(QStringLiteral("C"), c->text());
    QMenu* popup = form.ListMenus->ListPopup("PopupMenuChangeParameter");
    ASSERT_NE(nullptr, popup);

    // Not on the list page.
    MainState.ChartPageActive = false;
    // The count is taken before the click, so earlier beeps don't matter; the refused click must
    // add exactly one and open no popup.
    const int beeps = messages.BeepCount();
    c->click();
    EXPECT_EQ(beeps + 1, messages.BeepCount());
    EXPECT_FALSE(popup->isVisible());
    MainState.ChartPageActive = true;

    // Applying a condition writes into Settings, so the data folder is kept here to check that it
    // survives.
    const std::string dataDir = Settings.DataDir.Str();
    // Both values differ from those expected after the condition is applied; otherwise the checks
    // below could pass without it.
    Settings.ChartKind = 0;
    Settings.BollingerFlag = false;
    c->click();
    QApplication::processEvents();
    EXPECT_TRUE(popup->isVisible());
    // The caption is the condition's name with the file ending, so the item stands for a saved
    // file.
    QAction* sample = ItemOf(popup, std::string(kSampleConditionName) + ".cht");
    ASSERT_NE(nullptr, sample);
    popup->hide();
    sample->trigger();
    QApplication::processEvents();
    EXPECT_EQ(3, Settings.ChartKind);
    EXPECT_TRUE(Settings.BollingerFlag);
    EXPECT_EQ(dataDir, Settings.DataDir.Str());
    // The menu mark has to follow the chart kind that the condition brought in, not just the
    // setting.
    QAction* oresen = form.findChild<QAction*>(QStringLiteral("mnOresen"));
    ASSERT_NE(nullptr, oresen);
    EXPECT_TRUE(oresen->isChecked());
}
