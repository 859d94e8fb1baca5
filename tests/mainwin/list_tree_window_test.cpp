/*
 * Drives the main window on sample data with real clicks, key presses and menu signals, and checks
 * that the shared globals follow. Both tests build a TMainForm, call LoadStartIssue, act on
 * widgets found by position or object name, and then read MainState and Settings. The first walks
 * the tree on page 3 of the data book, the second opens the issue menu and triggers a group item.
 * As the state is global, a step starts from whatever the step before it left behind.
 */
#include "mainwin/main_form.h"

#include "data/meigara_list.h"
#include "lists/list_kinds.h"
#include "mainwin/data_book_view.h"
#include "mainwin/list_menus.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class ListTreeWindowTest : public SampleWindowTest {};

}  // namespace

TEST_F(ListTreeWindowTest, ListTabShowsTheListsAndAClickShowsTheIssue) {
    TMainForm form;
    form.LoadStartIssue();
    Settings.DispDataFlag = true;
    // The window is sized, shown and laid out before the tree is used, because the clicks below
    // need real item rectangles.
    form.resize(1000, 700);
    form.show();
    form.LayoutMainWindow(true, MainState.MeigaraIndex);
    QApplication::processEvents();

    form.Controls.DataBook->setCurrentIndex(3);
    EXPECT_TRUE(MainState.ListTabShown);
    EXPECT_EQ(3, MainState.DataBookPageIndex);
    QTreeWidget* tree = form.DataBookView->TreeView1;
    ASSERT_TRUE(tree->isVisible());
    // The ten watch lists, then the five rankings of the sample's Rank.ini.
    ASSERT_EQ(15, tree->topLevelItemCount());
    EXPECT_EQ(Q("注目:Ａ"), tree->topLevelItem(0)->text(0));
    EXPECT_EQ(2, tree->topLevelItem(0)->childCount());
    EXPECT_EQ(Q("全銘柄Up"), tree->topLevelItem(10)->text(0));
    EXPECT_EQ(Q("出来高"), tree->topLevelItem(14)->text(0));
    QTreeWidgetItem* listC = tree->topLevelItem(2);
    ASSERT_EQ(3, listC->childCount());
    EXPECT_EQ(Q("1301見本水産"), listC->child(0)->text(0));

    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the tree itself. SelectMeigara counts lists from 1: top-level item 2 gives 3.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(listC->child(0)).center());
    EXPECT_EQ(IndexOfCode(1301), MainState.MeigaraIndex);
    EXPECT_EQ(3, Settings.SelectMeigara);
    QApplication::processEvents();
    // Moves from child 0 (1301) to child 1 (6501) of the same list; the shown issue must follow
    // the current item without a click.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(IndexOfCode(6501), MainState.MeigaraIndex);
    EXPECT_EQ(listC->child(1), tree->currentItem());
    if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/list_tree.png"));

    // A ranking's issue node: 7203 is in lists A and C, so list A becomes the walked one.
    QTreeWidgetItem* risers = tree->topLevelItem(10);
    QTreeWidgetItem* toyota = nullptr;
    // Item texts begin with the issue code, so the prefix finds 7203 at whatever rank it stands.
    for (int i = 0; i < risers->childCount(); ++i)
        if (risers->child(i)->text(0).startsWith(QStringLiteral("7203"))) toyota = risers->child(i);
    ASSERT_NE(nullptr, toyota);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(toyota).center());
    EXPECT_EQ(IndexOfCode(7203), MainState.MeigaraIndex);
    EXPECT_EQ(1, Settings.SelectMeigara);

    form.Controls.DataBook->setCurrentIndex(0);
    EXPECT_FALSE(MainState.ListTabShown);
}

TEST_F(ListTreeWindowTest, ListMenusCarryTheMarketSectorGroupAndBookmarkItems) {
    TMainForm form;
    form.LoadStartIssue();
    QMenu* meigara = form.MenuBar.Menu(QStringLiteral("mnMeigaraMenu"));
    // Emitting the signal by hand runs the handlers of an opening menu without putting a popup on
    // the screen.
    emit meigara->aboutToShow();
    QAction* group = form.findChild<QAction*>(QStringLiteral("mnCg3"));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(Q("見本電機群(2)"), group->text());
    EXPECT_TRUE(group->isVisible());
    EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("mnCg1"))->isVisible());
    EXPECT_EQ(Q("東証1部"), form.findChild<QAction*>(QStringLiteral("mnS1"))->text());
    EXPECT_EQ(Q("ﾌﾞｯｸ･ﾏｰｸ1へ追加"), form.findChild<QAction*>(QStringLiteral("AddBookMark1"))->text());

    // The group item opens the multi-issue display of the group from its start.
    Settings.DataKind = 3;
    group->trigger();
    EXPECT_EQ(26, Settings.SelectMeigara);
    EXPECT_EQ(kSampleGroup, SelectGyoshuNo);
    EXPECT_EQ(4, Settings.DispMode);
    EXPECT_EQ(0, MainState.ListMeigaraIndex);
    EXPECT_EQ(0, MainState.ChumokuGyoshuPos);

    // "今日のランキング" shows no message once the sample's rankings are read.
    QAction* ranking = form.MenuBar.Action(QStringLiteral("mnRanking"));
    ASSERT_NE(nullptr, ranking);
    EXPECT_TRUE(ranking->text().startsWith(Q("今日のランキング(")));
}
