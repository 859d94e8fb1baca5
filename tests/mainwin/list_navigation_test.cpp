/*
 * Checks the ways to move from one issue to another in the main window: the next button, the
 * history menu, the watch list menus and the slide show timer. Each way ends in
 * MainState.MeigaraIndex, the number of the shown issue in MeigaraList, while
 * Settings.SelectMeigara says which list is walked and MainState.ChumokuPos where the walk stands.
 * The tests set these globals, trigger a button or menu item and compare the index, and often also
 * the chart's picture before and after. Settings is saved before each test and put back
 * afterwards, since the items write to it.
 */
#include "mainwin/main_form.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "core/main_ini.h"
#include "mainwin/list_menus.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class ListNavigationTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), info_, error)) << error;
    }
    void TearDown() override {
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    // Paints the window at once and lets waiting events finish before it takes the picture. The
    // deep copy matters: the chart box draws its next issue into its own image, and a before and
    // after comparison needs two separate ones.
    static QImage ShownChart(TMainForm& form) {
        form.repaint();
        QApplication::processEvents();
        return MainState.ChartBox.Image().copy();
    }
    // The signal makes a menu fill itself as it would before showing. Separators are left out, so
    // a position in the result can differ from the position in actions().
    static QStringList Captions(QMenu* menu) {
        emit menu->aboutToShow();
        QStringList out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    }

    TSampleDataInfo info_;
    std::unique_ptr<TSettingsRec> saved_;
};

}  // namespace

TEST_F(ListNavigationTest, NextButtonShowsTheNextIssueOfTheList) {
    TMainForm form;
    form.resize(900, 640);
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    // Value 0 walks the whole issue list, so the button simply goes from number 5 to 6.
    Settings.SelectMeigara = 0;
    MainState.MeigaraIndex = 5;
    form.ShowMeigaraChart();
    const QImage before = ShownChart(form);

    QToolButton* next = form.Controls.Button(TMainControl::sbNextBtn);
    ASSERT_NE(next, nullptr);
    next->click();
    EXPECT_EQ(6, MainState.MeigaraIndex);
    // The walk's own position in the whole list must move along with the shown issue.
    EXPECT_EQ(6, MainState.ListMeigaraIndex);
    const QImage after = ShownChart(form);
    EXPECT_NE(before, after);
    // Saves a picture when the environment variable names a folder; the checks don't depend on it.
    if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/next_issue.png"));

    // Watch list C walks its members in list order and wraps.
    Settings.SelectMeigara = 3;
    MainState.ChumokuPos = 0;
    // Issues are found by code, as their numbers depend on the sample list. A code that is not
    // found leaves its number at 0.
    int32_t sony = 0, hitachi = 0, toyota = 0, kyokuyo = 0;
    for (int32_t i = 1; i <= info_.IssueCount; ++i) {
        const int code = MeigaraList->Rec[i].Code;
        if (code == 6758) sony = i;
        if (code == 6501) hitachi = i;
        if (code == 7203) toyota = i;
        if (code == 1301) kyokuyo = i;
    }
    // Starts in the middle of list C: from 6501 the button goes to 7203, the last member, and from
    // there round to 1301, the first.
    MainState.MeigaraIndex = hitachi;
    next->click();
    EXPECT_EQ(toyota, MainState.MeigaraIndex);
    next->click();
    EXPECT_EQ(kyokuyo, MainState.MeigaraIndex);
    EXPECT_GT(sony, 0);
}

TEST_F(ListNavigationTest, WatchListMenusListTheMembersOfTheSample) {
    TMainForm form;
    // Lists A to E are numbered from 1, so A has two members here and C three. The counts are
    // ready once the window is created, without an issue being loaded.
    EXPECT_EQ(2, MainState.ChumokuCount[1]);
    EXPECT_EQ(3, MainState.ChumokuCount[3]);
    const QStringList a = Captions(form.ListMenus->PopupMenuChumoku[1]);
    ASSERT_EQ(2, a.size());
    EXPECT_TRUE(a[0].startsWith(QStringLiteral("6758/"))) << a[0].toStdString();
    EXPECT_EQ(3, Captions(form.ListMenus->pmChumokuList[3]).size());
    EXPECT_EQ(ToQt(std::string("(Ａ)注目銘柄(2)")), form.ListMenus->pmChumokuList[1]->title());
    QAction* select = form.findChild<QAction*>(QStringLiteral("mnSelectChumokuC"));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(ToQt(std::string("(Ｃ)注目銘柄(3)")), select->text());
    QAction* del = form.findChild<QAction*>(QStringLiteral("pmChumokuDDel"));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(ToQt(std::string("(Ｄ)の解除")), del->text());

    if (const char* dir = std::getenv("QUELBA_SHOT_DIR")) {
        form.show();
        // popup() returns at once, unlike exec(), so the open menu can be grabbed and hidden
        // again.
        form.ListMenus->PopUpMenu1->popup(form.mapToGlobal(QPoint(100, 100)));
        QApplication::processEvents();
        form.ListMenus->PopUpMenu1->grab().save(QString::fromLocal8Bit(dir) +
                                                QStringLiteral("/chart_popup.png"));
        form.ListMenus->PopUpMenu1->hide();
    }
}

TEST_F(ListNavigationTest, HistoryEntryShowsItsIssueInItsPeriod) {
    // Written before the window is created, because the history is read from the ini file at
    // start-up. The caption holds what the item needs later: W for the weekly period and 6758, the
    // code at the end.
    TIniFile(MainIniFileName()).WriteString("meigara_rireki", "rireki1", "W/架空電子 [6Q6758]");
    TMainForm form;
    form.resize(900, 640);
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    const QImage before = ShownChart(form);
    // The chart starts in another period, so the 1 expected below can only come from the history
    // entry.
    ASSERT_EQ(0, Settings.AshiKind);

    // The bookmark and text list menus must be filled from the sample folder as well, with two and
    // three entries.
    EXPECT_EQ(2, Captions(form.ListMenus->Menu(QStringLiteral("PopupMenuBook1"))).size());
    EXPECT_EQ(3, Captions(form.ListMenus->Menu(QStringLiteral("pmTextFile1List"))).size());
    QMenu* history = form.ListMenus->Menu(QStringLiteral("pmRireki"));
    const QStringList entries = Captions(history);
    ASSERT_FALSE(entries.isEmpty());
    QAction* sony = nullptr;
    for (QAction* a : history->actions())
        if (a->text() == ToQt(std::string("W/架空電子 [6Q6758]"))) sony = a;
    ASSERT_NE(sony, nullptr);
    sony->trigger();
    QApplication::processEvents();

    ASSERT_GE(MainState.MeigaraIndex, 1);
    // The code in the caption has to lead to the issue's number in the master list.
    EXPECT_EQ(6758, int{MeigaraList->Rec[MainState.MeigaraIndex].Code});
    EXPECT_EQ(3, Settings.DataKind);
    EXPECT_EQ(1, Settings.AshiKind);
    EXPECT_NE(before, ShownChart(form));
    if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/history_entry.png"));
}

// An entry the redraw put into the history opens its issue like one read at start-up.
TEST_F(ListNavigationTest, HistoryEntryOfTheSessionShowsItsIssue) {
    TMainForm form;
    form.resize(900, 640);
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    // Two issues are shown in turn, so that the history holds the fifth as an older entry while
    // the first is on the chart.
    MainState.MeigaraIndex = 5;
    form.ShowMeigaraChart();
    const int32_t fifth = MeigaraList->Rec[5].Code;
    MainState.MeigaraIndex = 1;
    form.ShowMeigaraChart();
    const QImage first = ShownChart(form);

    QMenu* history = form.ListMenus->Menu(QStringLiteral("pmRireki"));
    const QStringList entries = Captions(history);
    ASSERT_GE(entries.size(), 2);
    QAction* older = nullptr;
    // Matches the end of the caption, the code with its closing bracket, as the period and name in
    // front don't matter here.
    for (QAction* a : history->actions())
        if (a->text().endsWith(QStringLiteral("%1]").arg(fifth))) older = a;
    ASSERT_NE(older, nullptr) << entries.join(QLatin1Char('|')).toStdString();
    older->trigger();
    QApplication::processEvents();
    EXPECT_EQ(5, MainState.MeigaraIndex);
    EXPECT_NE(first, ShownChart(form));
}

// A member of watch list A chosen in the chart popup is shown, with the list walk on it.
TEST_F(ListNavigationTest, WatchListMemberShowsItsIssue) {
    TMainForm form;
    form.resize(900, 640);
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    const QImage before = ShownChart(form);

    QMenu* listA = form.ListMenus->pmChumokuList[1];
    ASSERT_EQ(2, Captions(listA).size());
    // Position 1 is the second member, as actions count from 0. Captions has filled the menu just
    // before.
    QAction* second = listA->actions().at(1);
    // The caption starts with the four-digit code, so the expected issue is read from the menu
    // itself.
    const int32_t code = second->text().left(4).toInt();
    second->trigger();
    QApplication::processEvents();
    ASSERT_GE(MainState.MeigaraIndex, 1);
    EXPECT_EQ(code, int{MeigaraList->Rec[MainState.MeigaraIndex].Code});
    EXPECT_EQ(1, Settings.SelectMeigara);
    // The position in the watch list counts from 0, so the second member stands at 1; the next
    // button would go on from there.
    EXPECT_EQ(1, MainState.ChumokuPos);
    EXPECT_NE(before, ShownChart(form));
    if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/watch_member.png"));

    // A caption whose code is not in the master list changes nothing.
    const int32_t shown = MainState.MeigaraIndex;
    // Calls the click handler of the menu model directly with a made-up item, since the real menu
    // offers no unknown code.
    MainState.PopupMenuChumoku[1].Items.front().OnClick(TMenuItemModel{"9999/東１/ﾅｼ", {}, {}, false});
    EXPECT_EQ(shown, MainState.MeigaraIndex);
}

// 注目銘柄の設定 > (B)に設定 toggles the shown issue's membership of list B; the only and
// unset items act on the lists they name. The counts and captions follow.
TEST_F(ListNavigationTest, WatchListSetItemsChangeTheShownIssuesLists) {
    TMainForm form;
    form.LoadStartIssue();
    const int32_t shown = MainState.MeigaraIndex;
    ASSERT_GE(shown, 1);
    // The ASSERT leaves just this lambda when an item is missing; the checks after the call still
    // run.
    auto trigger = [&form](const char* name) {
        QAction* action = form.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    };

    trigger("pmChumokuB");
    EXPECT_TRUE(IsChumokuMeigara(shown, 2));
    EXPECT_EQ(1, MainState.ChumokuCount[2]);
    EXPECT_EQ(1, Captions(form.ListMenus->pmChumokuList[2]).size());
    // The title with the count is renewed when the chart popup is about to show, so the signal
    // must come before the check.
    emit form.ListMenus->PopUpMenu1->aboutToShow();
    EXPECT_EQ(ToQt(std::string("(Ｂ)注目銘柄(1)")), form.ListMenus->pmChumokuList[2]->title());
    EXPECT_TRUE(MainState.ListsChanged);

    trigger("mnChumokuB");  // the main menu's item toggles it out again
    EXPECT_FALSE(IsChumokuMeigara(shown, 2));
    EXPECT_EQ(0, MainState.ChumokuCount[2]);

    // The issue joins list C first, so that the D-only item has a membership to remove.
    trigger("pmChumokuC");
    trigger("pmChumokuDOnly");
    // Each list has one bit, counted from 0 for A: D is bit 3, value 8. Had C stayed, the flags
    // would be 4 + 8 = 12.
    EXPECT_EQ(1 << 3, int{MeigaraList->Rec[shown].ChumokuFlags});
    trigger("pmChumokuDDel");
    EXPECT_EQ(0, int{MeigaraList->Rec[shown].ChumokuFlags});

    // Only stock data has watch lists.
    Settings.DataKind = 7;
    // For this data kind the item must do nothing, so the flags stay at 0.
    trigger("pmChumokuE");
    EXPECT_EQ(0, int{MeigaraList->Rec[shown].ChumokuFlags});
    Settings.DataKind = 3;
}

// "時" starts the slide show on the window's timer: two ticks show the next two members of
// the walked watch list; "時" again stops the timer.
TEST_F(ListNavigationTest, SlideShowStepsThroughTheListOnTheTimer) {
    TMainForm form;
    form.resize(900, 640);
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    Settings.SelectMeigara = 3;
    // One second, the interval that the timer is checked for below in milliseconds.
    Settings.TimerInterval = 1;
    MainState.ChumokuPos = 0;
    MainState.MeigaraIndex = 0;
    // Starts on the first member of list C; the loop stops as soon as the index is no longer 0.
    for (int32_t i = 1; i <= info_.IssueCount && MainState.MeigaraIndex == 0; ++i)
        if (IsChumokuMeigara(i, 3)) MainState.MeigaraIndex = i;
    const int32_t first = MainState.MeigaraIndex;

    QToolButton* timer = form.Controls.Button(TMainControl::sbTimer);
    ASSERT_NE(timer, nullptr);
    timer->click();
    EXPECT_TRUE(MainState.SlideShowOn);
    EXPECT_TRUE(timer->isChecked());
    auto* timer1 = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer1, nullptr);
    EXPECT_TRUE(timer1->isActive());
    EXPECT_EQ(1000, timer1->interval());

    std::vector<int32_t> shown;
    // Waits up to 100 times 50 ms, about five seconds for two ticks due after one and two, and
    // ends early when both have come. A change is noted when the index differs from the last one
    // seen, so one tick is not counted twice.
    for (int wait = 0; wait < 100 && shown.size() < 2; ++wait) {
        QTest::qWait(50);
        if (MainState.MeigaraIndex != (shown.empty() ? first : shown.back())) shown.push_back(MainState.MeigaraIndex);
    }
    ASSERT_EQ(2u, shown.size());
    EXPECT_NE(shown[0], shown[1]);
    for (int32_t issue : shown) EXPECT_TRUE(IsChumokuMeigara(issue, 3)) << issue;

    // The same button is a switch; a timer left running would go on changing the shown issue.
    timer->click();
    EXPECT_FALSE(MainState.SlideShowOn);
    EXPECT_FALSE(timer1->isActive());
}
