#include "macro/biml.h"
#include "mainwin/main_form.h"
#include "state/main_state.h"
#include "fixtures/recording_main_window_services.h"

#include <QApplication>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdlib>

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
