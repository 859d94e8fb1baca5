/*
 * Clicks through the two pages of the conversion window on the sample folder. The selected tab
 * decides what OKBtn runs: page 0 converts K04 to Q04, page 1 adds data again after checking its
 * boxes. The dialog ends as accepted even when the input is refused, so the outcome is read from
 * the recorded messages and the files on disk.
 */
#include "controls/make_qpac_form.h"

#include "data/price_model.h"
#include "fixtures/sample_folder_test.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using MakeQpacFormTest = SampleFolderTest;

TEST_F(MakeQpacFormTest, ConversionPageMakesQ04FromTheSampleAndTheWindowCloses) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    // A value other than 0, so the check at the end shows that the run has reset it.
    NowMeigaraNo = 5;
    {
        TMakeQpacForm form;
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(FromQt(form.windowTitle()), "DPACファイルからQPACファイルを作成します。");
        EXPECT_EQ(FromQt(form.PageControl1->tabText(1)), "QPACへのﾃﾞｰﾀ再追加");
        EXPECT_EQ(FromQt(form.Control<QLineEdit>("DpacFolder")->text()), "K04");
        EXPECT_EQ(FromQt(form.Control<QLineEdit>("QpacFolder")->text()), "Q04");
        // The label shows the folder in upper case, so the path for the file check is taken from
        // Settings and not from the label.
        EXPECT_EQ(FromQt(form.Control<QLabel>("QpacDir")->text()), FromQt(ToQt(Settings.QpacDir.Str()).toUpper()));
        EXPECT_FALSE(form.Q00Btn->isVisible()) << "developer runs only";
        QTest::mouseClick(form.Control<QPushButton>("OKBtn"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(FromQt(form.Control<QLabel>("Prompt1")->text()),
                  Settings.QpacDir.Str() + "/Q04 ﾌｧｲﾙを作成中...");
    }
    EXPECT_TRUE(std::filesystem::exists(SysPath(Settings.QpacDir.Str()) / "Q04"));
    EXPECT_EQ(NowMeigaraNo, 0);
    EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST_F(MakeQpacFormTest, ReAddPageChecksItsBoxesAndEndsAtTheDigitFile) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    struct TCase {
        const char* Code;
        const char* Date;
        const char* Message;
        int Beeps;
    };
    // The checks run in order: a five-digit code stops first, then a four-digit date. The third
    // case passes both and fails later at the digit file, without a beep.
    const TCase cases[] = {{"12345", "240105", "ｺｰﾄﾞ指定に誤りがあります", 1},
                           {"7203", "2401", "日付のﾌｫｰﾏｯﾄが間違っています。\r\nex 980101など", 1},
                           {"7203", "240105", "桁情報ﾌｧｲﾙをｵｰﾌﾟﾝできません。1", 0}};
    for (const TCase& c : cases) {
        // The recorder outlives the window of one case, so old texts and beeps would otherwise
        // count for the next.
        messages.Clear();
        TMakeQpacForm form;
        form.show();
        QApplication::processEvents();
        // The page must be switched before OKBtn is clicked, or the conversion would run and
        // create Q04.
        form.PageControl1->setCurrentIndex(1);
        form.Control<QLineEdit>("AddCode")->setText(QString::fromLatin1(c.Code));
        form.Control<QLineEdit>("StartDate")->setText(QString::fromLatin1(c.Date));
        form.Control<QLineEdit>("TextDir")->setText(ToQt(Settings.QpacDir.Str()));
        QTest::mouseClick(form.Control<QPushButton>("OKBtn"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted) << c.Code;
        ASSERT_FALSE(messages.Texts().empty()) << c.Code;
        EXPECT_EQ(messages.Texts().back(), c.Message) << c.Code;
        EXPECT_EQ(messages.BeepCount(), c.Beeps) << c.Code;
    }
    // Holds after the three cases together: none of them gets as far as creating Q04.
    EXPECT_FALSE(std::filesystem::exists(SysPath(Settings.QpacDir.Str()) / "Q04"));
}

}  // namespace
