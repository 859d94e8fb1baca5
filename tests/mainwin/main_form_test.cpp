#include "macro/biml.h"
#include "mainwin/main_form.h"
#include "state/main_state.h"
#include "fixtures/recording_main_window_services.h"

#include "fixtures/scoped_env.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(MainFormTest, OpensAsTheMainWindowAndClosesCleanly) {
    TRecordingMainWindowServices fake;
    TScopedMainWindowServices scope(&fake);
    MainState.MeigaraIndex = 7;
    MainState.KenriList.Add("1301=20200101:1:200");
    {
        TMainForm form;
        EXPECT_EQ(MainForm, &form);
        EXPECT_EQ(&MainWindowServices(), static_cast<TMainWindowServices*>(&form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Quelba for Windows"));
        // Creating the window starts from a fresh state.
        EXPECT_EQ(MainState.MeigaraIndex, 0);
        EXPECT_TRUE(MainState.KenriList.Empty());
        // The window's macro interpreter speaks the Pascal-style syntax.
        ASSERT_NE(form.BiMLp1, nullptr);
        form.BiMLp1->AllowPause = false;
        EXPECT_EQ(form.BiMLp1->Run("var x; begin x := Copy('abcdef', 3, 3) end"), 0);
        EXPECT_EQ(form.BiMLp1->ErrorText, "");

        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        MainWindowServices().RepaintMainWindow();

        QPixmap shot = form.grab();
        EXPECT_FALSE(shot.isNull());
        EXPECT_GT(shot.width(), 0);
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/main_window.png"));

        EXPECT_TRUE(form.close());
        QApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(MainForm, nullptr);
    // The window hands the services back; a later call reaches the no-op default.
    EXPECT_NE(&MainWindowServices(), static_cast<TMainWindowServices*>(&fake));
    MainWindowServices().RepaintMainWindow();
    EXPECT_TRUE(fake.Calls.empty());
}

TEST(MainFormTest, RankingMenuLoadsOnFirstOpenWithASeparatorBeforeItsSecondColumn) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TScopedEnv home("QUELBA_HOME", tmp.path().toStdString());
    std::string text = "[rankingup]\n";
    for (int k = 1; k <= 21; ++k) text += std::to_string(k) + "=r" + std::to_string(k) + "\n";
    ASSERT_TRUE(WriteFileAtomically(SysPath(tmp.path().toStdString() + "/Quelba2.ini"), text));

    TMainForm form;
    emit form.PopupMenuRankUp->aboutToShow();
    emit form.PopupMenuRankUp->aboutToShow();  // a second opening adds nothing
    const QList<QAction*> actions = form.PopupMenuRankUp->actions();
    ASSERT_EQ(actions.size(), 22);
    EXPECT_TRUE(actions[20]->isSeparator());
    EXPECT_EQ(actions[21]->text(), QStringLiteral("r21"));
    actions[21]->trigger();  // does nothing yet, and must not fail
    emit form.PopupMenuRankDn->aboutToShow();
    EXPECT_TRUE(form.PopupMenuRankDn->actions().isEmpty());
}
