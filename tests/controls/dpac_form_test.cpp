#include "controls/dpac_form.h"

#include "controls/dialog_runner.h"
#include "core/main_ini.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "packs/dpac_form_actions.h"
#include "packs/dpac_form_state.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class DpacFormTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), info_, error_)) << error_;
        Settings = TSettingsRec{};
        ReadMainIni("");
        MeigaraCount = LoadMeigaraList();
        LoadPackList();
        MainState.MeigaraIndex = 1;
        DpacFormState = TDpacFormState{};
    }
    void TearDown() override {
        DpacFormState = TDpacFormState{};
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    TSampleDataInfo info_;
    std::string error_;
    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(DpacFormTest, TheAddPageShowsTheLastPackFileAndActivationKeepsTheForeignIssueSetting) {
    Settings.NotAddTaishoMeishoGaikokuFlag = true;
    Settings.KabukaSourceNo = 11;
    MainState.DpacFormPage = 2;
    {
        TDpacForm form;
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(FromQt(form.windowTitle()), "株価・信用データ管理 （追加、訂正、リンク）");
        ASSERT_EQ(form.PageControl1->count(), 8);
        EXPECT_EQ(FromQt(form.PageControl1->tabText(5)), "信用ﾃﾞｰﾀ追加");
        EXPECT_FALSE(form.PageControl1->isTabVisible(DpacTabTest)) << "developer tabs are hidden";
        EXPECT_EQ(form.PageControl1->currentIndex(), DpacTabAdd);
        EXPECT_EQ(form.KabukaDataFrom->currentIndex(), 3);
        EXPECT_EQ(FromQt(form.Control<QLineEdit>("DpacOutName")->text()), "Q03");
        EXPECT_TRUE(FromQt(form.Control<QLabel>("QpacFileSize")->text()).rfind(" ﾌｧｲﾙｻｲｽﾞ(", 0) == 0);
        EXPECT_FALSE(form.Control<QCheckBox>("NotAddTaishoMeishoGaikoku")->isChecked());
        EXPECT_TRUE(Settings.NotAddTaishoMeishoGaikokuFlag);
        // The edits upper-case what is typed, the margin file names lower-case it.
        QTest::keyClicks(form.Control<QLineEdit>("DpacFname2"), QStringLiteral("t240105.csv"));
        EXPECT_EQ(DpacFormState.DpacFname2, "T240105.CSV");
        form.PageControl1->setCurrentIndex(DpacTabSinyo);
        EXPECT_EQ(form.PageControl1->currentIndex(), DpacTabSinyo);
        QTest::keyClicks(form.Control<QLineEdit>("SinyoFname2"), QStringLiteral("Z20240105.TXT"));
        EXPECT_EQ(DpacFormState.SinyoFname2, "z20240105.txt");
        form.reject();
    }
    EXPECT_TRUE(Settings.NotAddTaishoMeishoGaikokuFlag);
}

TEST_F(DpacFormTest, OpenedForTheLinkCommandThePageCannotChange) {
    MainState.DpacFormPage = 4;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    TDpacForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.PageControl1->currentIndex(), DpacTabLink);
    form.PageControl1->setCurrentIndex(DpacTabAdd);
    EXPECT_EQ(form.PageControl1->currentIndex(), DpacTabLink);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(), "起動リンク時は他の操作は出来ません。");
    form.reject();
}

TEST_F(DpacFormTest, OnlyHttpAddressesAreOpened) {
    EXPECT_FALSE(OpenWebPage("file:///etc/passwd"));
    EXPECT_FALSE(OpenWebPage("javascript:alert(1)"));
    EXPECT_FALSE(OpenWebPage("https://"));
    EXPECT_EQ(DpacWebPageUrl(TDpacWebPage::ToshoMargin).rfind("https://", 0), 0u);
}

}  // namespace
