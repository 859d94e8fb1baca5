/*
 * Checks the download window's tabs, check boxes and log, and how its settings travel between the
 * main ini file and the boxes. The form is never shown; each test calls FormActivate itself to
 * load the settings. Messages go to a recording handler, and the global Settings and VerupState
 * are put back afterwards so that other tests do not see the changes.
 */
#include "controls/data_dl_form.h"

#include "core/main_ini.h"
#include "download/verup_state.h"
#include "fixtures/registry_fixture.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

class DataDLFormTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // The copy is taken before Settings is cleared, and TearDown writes it back.
        saved_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
        SetMessageHandler(&messages_);
    }
    void TearDown() override {
        // The handler is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        SetMessageHandler(nullptr);
        VerupState = TVerupState{};
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    TRecordingMessageHandler messages_;
    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(DataDLFormTest, TabsBoxesAndAnEmptyAddress) {
    TDataDLForm form;
    form.FormActivate();
    EXPECT_EQ(FromQt(form.windowTitle()), "QuelbaHPからのデータDL");
    ASSERT_EQ(form.PageControl->count(), 4);
    const char* tabs[] = {"DLデータの設定", "DL条件", "ログ", "お知らせ"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(FromQt(form.PageControl->tabText(k)), tabs[k]);
    // Without a main settings file every file-kind box is checked.
    for (const char* name : {"ExeData", "KabuData", "SinyoData", "ShohinData", "KigyoData", "TextData", "CheckDate"})
        EXPECT_TRUE(form.findChild<QCheckBox*>(QString::fromLatin1(name))->isChecked()) << name;
    EXPECT_TRUE(form.HPAddres->text().isEmpty());
    // click() runs the connected slot before it returns, so the beep and the message are already
    // recorded on the next line.
    form.OKBtn->click();
    EXPECT_EQ(messages_.BeepCount(), 1);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"HPのアドレスがありません。"});
}

TEST_F(DataDLFormTest, SettingsAreReadAndWrittenWithTheMainFile) {
    // The file has to exist before FormActivate reads it. It leaves out SkipPromptDLMessage, which
    // then comes up unchecked.
    ASSERT_TRUE(WriteFileAtomically(Program() / "Quelba.ini",
                                    std::string("[verup]\r\nhpadrs=https://example.invalid\r\nshohindata=1\r\n"
                                                "exedata=0\r\n")));
    {
        TDataDLForm form;
        form.FormActivate();
        EXPECT_EQ(FromQt(form.HPAddres->text()), "https://example.invalid");
        EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("ExeData"))->isChecked());
        EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("ShohinData"))->isChecked());
        EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("SkipPromptDLMessage"))->isChecked());
        form.findChild<QCheckBox*>(QStringLiteral("CutOffInterNet"))->setChecked(false);
        // LogDLMessage is a free function that is given no form, yet its text lands in this form's
        // memo, so the form must be alive here.
        LogDLMessage(clRed, "赤");
        EXPECT_EQ(FromQt(form.ShosaiMemo->toPlainText()), "赤");
        form.reject();
    }
    // The file is read after the form is gone. Each default is the opposite of the expected value,
    // so a key that was not written fails the check: cutoffinternet falls back to true but must be
    // false.
    const TMemIniFile ini(Program() / "Quelba.ini");
    EXPECT_FALSE(ini.ReadBool("verup", "cutoffinternet", true));
    EXPECT_TRUE(ini.ReadBool("verup", "deletetempfolder", false));
    EXPECT_EQ(ini.ReadString("verup", "hpadrs", ""), "https://example.invalid");
}

}  // namespace
