/*
 * Checks when the detail settings window writes to the global Settings. Check box clicks and
 * folder changes are stored at once, while the timeout, the output format and the watch list flags
 * are stored on closing, even through reject. The folder box edits one of several folder settings,
 * chosen by AutoDataSourceNo. With SubFormMode 2 the same window shows the change list page
 * instead. The fixture swaps in known settings, so tests have to set anything else before
 * FormActivate reads it.
 */
#include "controls/kabuka_data_sub_form.h"

#include "controls/dialog_runner.h"
#include "download/kabuka_data_state.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Settings with every flag of the page set, source "株価情報" (item 3) chosen.
class KabukaDataSubFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // The copy must be taken before Settings is overwritten below; TearDown writes it back.
        saved_ = std::make_unique<TSettingsRec>(Settings);
        savedMark_ = MainState.mnCutOffInterNet;
        Settings = TSettingsRec{};
        // Flag is a pointer to a member of the settings record, so the table of boxes drives both
        // this setup and Snapshot. A box added to the table is covered without touching either.
        for (const TSubCheckBox& box : SubCheckBoxes) Settings.*box.Flag = true;
        Settings.TimeoutMiliSec = 90000;
        Settings.YahooFormatNo = 2;
        // 65535 has the low 16 bits set, which makes the watch list boxes open checked.
        Settings.ChumokuSelFlags = 65535;
        Settings.AutoDataSourceNo = 4;
        Settings.KabukaJohoDir = "/kabuka/joho";
        Settings.ChokanDir = "/chokan";
        Settings.DataDotComDir = "/datadotcom";
        Settings.DataDir = "/data";
        KabukaDataState = TKabukaDataState{};
        // The internet mark lives in MainState beside the setting, and the first check box changes
        // both, so it is saved and restored separately.
        MainState.mnCutOffInterNet = true;
    }
    void TearDown() override {
        KabukaDataState = TKabukaDataState{};
        MainState.mnCutOffInterNet = savedMark_;
        Settings = *saved_;
    }
    // Every setting the window edits, as texts.
    static std::vector<std::string> Snapshot() {
        std::vector<std::string> values;
        for (const TSubCheckBox& box : SubCheckBoxes) values.push_back(Settings.*box.Flag ? "1" : "0");
        for (const int32_t n : {Settings.TimeoutMiliSec, Settings.YahooFormatNo,
                                static_cast<int32_t>(Settings.ChumokuSelFlags)})
            values.push_back(std::to_string(n));
        // The folders are compared as plain strings taken from their settings fields, so a later
        // change of Settings does not alter a snapshot already made.
        for (const auto* folder : {&Settings.KabukaJohoDir, &Settings.ChokanDir, &Settings.DataDotComDir})
            values.push_back(folder->Str());
        return values;
    }
    // Builds a path below the temporary folder without creating it, so a test can tell whether the
    // window did.
    std::string Folder(const char* name) const { return tmp_.path().toStdString() + "/" + name; }

    TRecordingMessageHandler messages_;
    TScopedMessageHandler messageScope_{&messages_};
    QTemporaryDir tmp_;

private:
    std::unique_ptr<TSettingsRec> saved_;
    bool savedMark_ = false;
};

TEST_F(KabukaDataSubFormTest, OpeningAndClosingWithoutAClickChangesNoSetting) {
    const std::vector<std::string> before = Snapshot();
    TKabukaDataSubForm form;
    form.FormActivate();
    EXPECT_EQ(FromQt(form.windowTitle()), "株価データの取得と追加の詳細設定");
    EXPECT_EQ(FromQt(form.KabukaJohoDrive->text()), "/kabuka/joho");
    EXPECT_EQ(FromQt(form.TimeoutMiliSec->text()), "90000");
    // Format numbers count from 1 and combo items from 0, so number 2 is item 1.
    EXPECT_EQ(form.FormatNo->currentIndex(), 1);
    EXPECT_EQ(FromQt(form.FormatNo->itemText(1)), "無料ﾃﾞｰﾀ１のフォーマットで出力");
    EXPECT_EQ(FromQt(form.drive->text()), "/data/ChgList.txt");
    EXPECT_TRUE(form.PageControl1->isTabVisible(0));
    EXPECT_FALSE(form.PageControl1->isTabVisible(1));
    for (QCheckBox* box : form.CheckBoxes) EXPECT_TRUE(box->isChecked());
    for (QCheckBox* box : form.WatchListBoxes) EXPECT_TRUE(box->isChecked());
    // Closing writes the timeout, format and watch list flags back from the widgets. The
    // comparison that follows fails if showing a value and reading it again is not exact.
    form.reject();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(MainState.mnCutOffInterNet);
}

TEST_F(KabukaDataSubFormTest, ClicksStoreAtOnceAndClosingStoresTimeoutFormatAndWatchLists) {
    TKabukaDataSubForm form;
    form.FormActivate();
    form.show();
    // click() toggles the box and sends clicked as a user would; setChecked would change the box
    // without that signal.
    form.CheckBoxes[0]->click();  // CutOffInternet
    EXPECT_FALSE(Settings.CutOffInternetFlag);
    EXPECT_FALSE(MainState.mnCutOffInterNet);
    form.CheckBoxes[7]->click();  // DLUsaData
    EXPECT_FALSE(Settings.DLUsaDataFlag);
    form.CheckBoxes[2]->click();  // CalcRankF: shown only
    EXPECT_TRUE(Settings.RankFlag);

    form.FormatNo->setCurrentIndex(2);
    // The watch list boxes need no click signal, because their state is collected when the window
    // closes.
    for (QCheckBox* box : form.WatchListBoxes) box->setChecked(false);
    // An empty timeout falls back to the default instead of being stored as 0.
    form.TimeoutMiliSec->clear();
    form.reject();
    EXPECT_EQ(Settings.YahooFormatNo, 3);
    EXPECT_EQ(Settings.ChumokuSelFlags, 0);
    EXPECT_EQ(Settings.TimeoutMiliSec, DefaultTimeoutMiliSec);

    struct Case {
        const char* Text;
        int32_t Stored;
    } const cases[] = {{"0", 120000}, {"-5", 120000}, {"abc", 120000}, {"30000", 30000}};
    // Settings carry over between rounds. The first round starts with the watch lists cleared
    // above, and box 1 stays set from then on. Zero, negative and non-numeric timeouts become
    // 120000, while 30000 is kept.
    for (const Case& c : cases) {
        TKabukaDataSubForm again;
        again.FormActivate();
        again.WatchListBoxes[1]->setChecked(true);
        again.TimeoutMiliSec->setText(ToQt(std::string(c.Text)));
        QTest::mouseClick(again.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(Settings.TimeoutMiliSec, c.Stored) << c.Text;
        again.reject();
        // Box 1 stands for bit 1, so the stored value is 1 << 1 = 2.
        EXPECT_EQ(Settings.ChumokuSelFlags, 2);  // B only
    }
}

TEST_F(KabukaDataSubFormTest, TheFolderGoesToTheChosenSourceAndABadChoiceIsRefused) {
    std::string answer;
    // The chooser returns whatever the captured string holds at the time of the call, so assigning
    // it sets the next answer.
    const TScopedDialogRunners runners(nullptr, [&answer](const TFileRequest&) { return answer; });
    TKabukaDataSubForm form;
    form.FormActivate();

    // A refused name must leave no trace: both folder settings keep their values and no folder is
    // created.
    answer = Folder("with space");
    form.sashoBtnClick();
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"フォルダー名に日本語とスペースは使用出来ません。"});
    EXPECT_EQ(Settings.KabukaJohoDir.Str(), "/kabuka/joho");
    EXPECT_EQ(Settings.ChokanDir.Str(), "/chokan");
    EXPECT_FALSE(std::filesystem::exists(SysPath(answer)));

    // Neither of the two levels exists yet, so the window has to create the whole path. Source 4
    // from SetUp sends the result to KabukaJohoDir.
    answer = Folder("day/files");
    form.sashoBtnClick();
    EXPECT_TRUE(std::filesystem::is_directory(SysPath(answer)));
    EXPECT_EQ(Settings.KabukaJohoDir.Str(), answer);

    // Typing stores into the chosen source's folder as well; source 2 keeps ChokanDir.
    Settings.AutoDataSourceNo = 2;
    form.KabukaJohoDrive->clear();
    // Typed after the source changed while the window was open, so the target folder is looked up
    // at each edit and not remembered from activation.
    QTest::keyClicks(form.KabukaJohoDrive, QStringLiteral("/typed"));
    EXPECT_EQ(Settings.ChokanDir.Str(), "/typed");
    EXPECT_EQ(Settings.KabukaJohoDir.Str(), answer);
    form.reject();
}

TEST_F(KabukaDataSubFormTest, AfterARunOnlyTheChangeListIsShownThroughTheRegisteredOpener) {
    KabukaDataState.SubFormMode = 2;
    KabukaDataState.ChangeLogDate = "2024/05/20";
    // The lines are joined with line feeds from index 0 on, so the empty first entry gives the
    // text its leading line break.
    KabukaDataState.ChangeLog.Lines = {"", "＜称号変更＞", "", "7203 新社名"};
    RegisterKabukaDataSubForm(nullptr);
    bool seen = false;
    // Runs in place of the modal loop, so the checks see the window while it is alive. The cast
    // relies on this being the dialog that the opener creates.
    const TScopedDialogRunners runners(
        [&seen](QDialog& dialog) {
            auto& form = static_cast<TKabukaDataSubForm&>(dialog);
            seen = KabukaDataSubForm == &form;
            EXPECT_FALSE(form.PageControl1->isTabVisible(0));
            EXPECT_TRUE(form.PageControl1->isTabVisible(1));
            EXPECT_EQ(form.PageControl1->currentIndex(), 1);
            EXPECT_EQ(FromQt(form.DateLabel->text()), "2024/05/20");
            EXPECT_EQ(FromQt(form.MeigaraMemo->toPlainText()), "\n＜称号変更＞\n\n7203 新社名");
            EXPECT_EQ(FromQt(form.drive->text()), "/data/ChgList.txt");
            EXPECT_EQ(FromQt(form.Prompt->text()), "下記の内容は、下記ファイルへ出力されます。");
            return static_cast<int>(QDialog::Rejected);
        },
        nullptr);
    ASSERT_TRUE(ShowModalForm("TKabukaDataSubForm"));
    EXPECT_TRUE(seen);
    // The global pointer is set while the window exists and must be null again once the opener has
    // returned.
    EXPECT_EQ(KabukaDataSubForm, nullptr);
}

}  // namespace
