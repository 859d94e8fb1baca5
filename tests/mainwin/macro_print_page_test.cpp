// The main window's interpreter on the sample folder: Print lines reach the "Prn" page,
// which stays readable, and the chart built-ins see the shown issue.
#include "mainwin/main_form.h"
#include "macro/biml.h"
#include "platform/text_codec.h"
#include "sample_window_fixture.h"
#include "state/macro_output.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>

class MacroPrintPage : public SampleWindowTest {};

TEST_F(MacroPrintPage, PrintLinesAppearOnThePrnPageOfTheWindow) {
    Settings = TSettingsRec{};
    {
        TMainForm form;
        form.LoadStartIssue();
        ASSERT_NE(Settings.DispMode, 0);
        ASSERT_TRUE(HasMacroOutputSink(TMacroOutputTarget::PrintMemo));
        QPlainTextEdit* memo = form.Controls.PrintMemo;
        // A scheme that paints the page's text in its background colour.
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Base, Qt::white);
        memo->setPalette(palette);

        form.BiMLp1->AllowPause = false;
        EXPECT_EQ(form.BiMLp1->Run("begin Print('v', 7); Print(MeigaraName(7203), SijoName(7203)) end"), 0);
        EXPECT_EQ(form.BiMLp1->ErrorText, "");
        EXPECT_EQ(FromQt(memo->toPlainText()), "v     7.0\n見本自工株式会社大証１部");
        EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::black));

        // Another colour on itself turns gray.
        palette.setColor(QPalette::Text, Qt::blue);
        palette.setColor(QPalette::Base, Qt::blue);
        memo->setPalette(palette);
        EXPECT_EQ(form.BiMLp1->Run("begin Print(2500.5) end"), 0);
        EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::gray));
        EXPECT_EQ(FromQt(memo->toPlainText().section(QLatin1Char('\n'), 2)), "    2500.5");
    }
    // The page is gone with the window: its lines are dropped.
    EXPECT_FALSE(HasMacroOutputSink(TMacroOutputTarget::PrintMemo));
    AddMacroOutputLine(TMacroOutputTarget::PrintMemo, "x");
}
