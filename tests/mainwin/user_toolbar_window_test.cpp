/*
 * Drives the user toolbar of a real main window with simulated mouse, key and menu input on the
 * sample folder. Each test builds a form and loads the start issue before it acts, then compares
 * the buttons with the globals behind them: MainState for the last command and the shown issue,
 * Settings for the flat style. The order of the buttons is also followed into the main ini file
 * and back.
 */
#include "mainwin/main_form.h"

#include "commands/user_toolbar.h"
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "mainwin/list_menus.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class UserToolBarWindowTest : public SampleWindowTest {
protected:
    // The button table is global and outlives the form, so it is emptied here to keep a moved or
    // added button out of the next test.
    void TearDown() override {
        UserToolButtons = {};
        ClearUserToolBarItems();
        SampleWindowTest::TearDown();
    }
    static QToolButton* Button(TMainForm& form, int n) {
        return form.findChild<QToolButton*>(QStringLiteral("ToolButton%1").arg(n));
    }
    static QString Text(const char* cp932) { return ToQt(std::string(cp932)); }
    // Presses button from and releases the mouse over button to.
    static void Drag(TMainForm& form, int from, int to) {
        QToolButton* a = Button(form, from);
        QToolButton* b = Button(form, to);
        QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
        // The release goes to the pressed button, as Qt's mouse grab would send it, with the
        // target point converted through global coordinates. With from equal to to this is a plain
        // click.
        QTest::mouseRelease(a, Qt::LeftButton, {}, a->mapFromGlobal(b->mapToGlobal(QPoint(5, 5))));
    }
};

}  // namespace

TEST_F(UserToolBarWindowTest, SampleButtonsShowRunAndMove) {
    TMainForm form;
    form.resize(1000, 700);
    form.LoadStartIssue();
    form.show();
    // Pending show and layout events must run before visibility, widths and positions are read.
    QApplication::processEvents();

    const char* captions[] = {"日足", "週足", "次", "見本自"};  // the name cut to 6 bytes
    for (int k = 1; k <= 4; ++k) {
        ASSERT_NE(nullptr, Button(form, k));
        EXPECT_EQ(Text(captions[k - 1]), Button(form, k)->text()) << k;
        EXPECT_TRUE(Button(form, k)->isVisible()) << k;
    }
    EXPECT_FALSE(Button(form, 5)->isVisible());
    EXPECT_TRUE(Button(form, 3)->toolTip().contains(QStringLiteral("[Ctrl-N]")));
    EXPECT_TRUE(Button(form, 4)->toolTip().contains(QStringLiteral("7203")));
    EXPECT_GT(Button(form, 1)->width(), 30);  // the captions fit
    EXPECT_EQ(Button(form, 1)->y(), Button(form, 4)->y());  // one row in a wide window

    Drag(form, 4, 4);  // a click on the issue button shows its issue and keeps it down
    EXPECT_EQ(1, MainState.LastCommandNo);
    // EXPECT_EQ binds its arguments by reference, which a packed field does not allow, hence the
    // copy.
    const int code = MeigaraList->Rec[MainState.MeigaraIndex].Code;  // a packed field
    EXPECT_EQ(7203, code);
    EXPECT_TRUE(Button(form, 4)->isChecked());

    Drag(form, 1, 3);  // 日足 moves behind 次
    // The buttons between close up: 日足, 週足, 次 becomes 週足, 次, 日足.
    EXPECT_EQ(Text("週足"), Button(form, 1)->text());
    EXPECT_EQ(Text("日足"), Button(form, 3)->text());
    std::string saved;
    // The move has to be on disk already, with no close or save in between.
    ASSERT_TRUE(ReadWholeFile(SysPath(MainIniFileName()), saved));
    EXPECT_NE(std::string::npos, saved.find("3= 55:"));

    LoadUserToolBar();  // what a restart reads
    EXPECT_EQ(Text("日足"), Button(form, 3)->text());
}

TEST_F(UserToolBarWindowTest, BoundKeysRunTheirCommands) {
    TMainForm form;
    form.resize(1000, 700);
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    ASSERT_NE(nullptr, form.windowHandle());
    const int32_t shown = MainState.MeigaraIndex;
    // The key is sent to the native window, not to a widget, so it takes Qt's normal route through
    // shortcut handling.
    QTest::keyClick(form.windowHandle(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(59, MainState.LastCommandNo);
    EXPECT_NE(shown, MainState.MeigaraIndex);
    QTest::keyClick(form.windowHandle(), Qt::Key_N);  // no binding without Ctrl
    // An unbound key does not leave the earlier 59 standing; the number goes back to 0.
    EXPECT_EQ(0, MainState.LastCommandNo);
}

TEST_F(UserToolBarWindowTest, PopupAddsAndRemovesTheShownIssue) {
    TMainForm form;
    form.resize(1000, 700);
    form.LoadStartIssue();
    QMenu* popup = form.ListMenus->PopUpMenu1;
    QAction* add = popup->findChild<QAction*>(QStringLiteral("pmAddToUserToolBar"));
    QAction* remove = popup->findChild<QAction*>(QStringLiteral("pmDeleteFromUserToolBar"));
    ASSERT_TRUE(add != nullptr && remove != nullptr);
    EXPECT_EQ(Text("表示銘柄をユーザー・ツール・バーへ追加"), add->text());
    add->trigger();
    const std::string name = MeigaraList->Rec[MainState.MeigaraIndex].Name.Str();
    // This form is never shown, so isVisible would be false for every button; isVisibleTo tells
    // whether the button itself is hidden.
    EXPECT_TRUE(Button(form, 5)->isVisibleTo(Button(form, 5)->parentWidget()));
    // Captions are cut short, so only the first three characters are compared.
    EXPECT_EQ(ToQt(name).left(3), Button(form, 5)->text().left(3));
    remove->trigger();
    EXPECT_FALSE(Button(form, 5)->isVisibleTo(Button(form, 5)->parentWidget()));

    QAction* flat = form.MenuBar.Action(QStringLiteral("mnToolBarFlat"));
    ASSERT_NE(nullptr, flat);
    EXPECT_EQ(Text("ユーザーツール・ボタンをフラット表示"), flat->text());
    const bool before = Settings.ToolBarFlatFlag;
    flat->trigger();
    EXPECT_NE(before, Settings.ToolBarFlatFlag);
    EXPECT_EQ(Settings.ToolBarFlatFlag, Button(form, 1)->autoRaise());
    EXPECT_EQ(Settings.ToolBarFlatFlag, flat->isChecked());
}
