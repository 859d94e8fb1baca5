/*
 * Drives the price data window through its widgets and checks what arrives in the shared globals:
 * Settings, MainState, KabukaDataState and KabukaDataView. MainState.DataGetMode has to be set
 * before FormActivate, which picks the tab from it. Where a button would start a real routine, a
 * test registers a run slot that records the sender's name instead. The globals outlive a test, so
 * the fixture resets them on both sides, and slots, choosers and command line switches set inside
 * a test are taken back.
 */
#include "controls/kabuka_data_form.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_state.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The window on the sample program folder, its issue loaded, boxes recorded.
class KabukaDataFormTest : public RegistryFolderTest {
protected:
    // Settings is copied after the base fixture has set itself up and put back before the base
    // fixture is torn down, so the two undo their work in reverse order. InitMainState has to come
    // before the issue index is written and the prices are loaded.
    void SetUp() override {
        RegistryFolderTest::SetUp();
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
        TSampleDataInfo info;
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
        bool ok = false;
        MainState.MeigaraIndex = 1;
        KabukaCount = LoadKabukaData(0, std::string(), 1, ok);
        ASSERT_TRUE(ok);
        // An empty command line keeps the developer tabs hidden; the test that needs them sets the
        // switch itself.
        SetCommandLineParams({});
        MainState.AutoDataGetMode = 0;
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
    }
    void TearDown() override {
        // The registered lambda refers to a local string of the test body, which is gone by now,
        // so the slot must not outlive the test.
        SetKabukaRunSlot(TKabukaRunSlot::DoKabuBtnClick, nullptr);
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        MainState.DataGetMode = 0;
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    // Reads column 0 of a row. A cell without an item gives an empty string, so unfilled rows can
    // be compared like filled ones.
    static std::string Cell(const QTableWidget* grid, int row) {
        const QTableWidgetItem* item = grid->item(row, 0);
        return item ? FromQt(item->text()) : std::string();
    }

    TRecordingMainWindowServices window_;
    // Declared after the recorder it points to: members are destroyed in reverse order, so the
    // scope ends while the recorder still exists. The message pair below relies on the same order.
    TScopedMainWindowServices windowScope_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler messageScope_{&messages_};

private:
    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(KabukaDataFormTest, OpensOnThePriceTabWithTheMissingDaysAndTheFileCapacity) {
    MainState.DataGetMode = 1;
    TKabukaDataForm form;
    EXPECT_EQ(FromQt(form.windowTitle()), "株価データの取得と追加");
    ASSERT_EQ(form.PageControl1->count(), 13);
    form.FormActivate();
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    // The six hidden and seven visible pages together cover the 13 tabs, so a tab added or moved
    // shows up here.
    for (int page : {4, 5, 7, 9, 10, 11}) EXPECT_FALSE(form.PageControl1->isTabVisible(page)) << page;
    for (int page : {0, 1, 2, 3, 6, 8, 12}) EXPECT_TRUE(form.PageControl1->isTabVisible(page)) << page;
    EXPECT_EQ(FromQt(form.QpacFileSize->text()), " Q03(500/520)");
    EXPECT_EQ(form.AddFnameGrid->rowCount(), 35);
    // The sample's series ended long ago: 31 weekdays, the first right after its last bar.
    EXPECT_EQ(KabukaDataState.DateRowCount, 31);
    // DateRows counts from 1 and the grid from 0: grid row 0 shows DateRows[1], row 30 shows
    // DateRows[31], and row 31 is the first blank one of the 35.
    EXPECT_EQ(Cell(form.AddFnameGrid, 0), KabukaDataState.DateRows[1]);
    EXPECT_EQ(Cell(form.AddFnameGrid, 30), KabukaDataState.DateRows[31]);
    EXPECT_EQ(Cell(form.AddFnameGrid, 31), "");
    EXPECT_EQ(form.PassWord->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(KabukaDataFormTest, TabsFollowTheModeAndButtonsCloseTheWindow) {
    MainState.DataGetMode = 2;
    TKabukaDataForm form;
    form.FormActivate();
    EXPECT_EQ(FromQt(form.PageControl1->tabText(form.PageControl1->currentIndex())), "ﾃｷｽﾄ");
    MainState.DataGetMode = 3;
    // The same window is activated again with another mode, so the tab has to be chosen on each
    // activation and not once at construction.
    form.FormActivate();
    EXPECT_EQ(FromQt(form.PageControl1->tabText(form.PageControl1->currentIndex())), "信用");

    // A password typed in goes to the settings, cut to 50 characters.
    form.PassWord->setText(QString(60, QLatin1Char('x')));
    // Checked straight after setText with no button pressed, so the store must follow the edit
    // box's change itself.
    EXPECT_EQ(Settings.DataDotComPassword.Str(), std::string(50, 'x'));

    // "実行" of the margin tab runs its slot with itself as sender and closes the window.
    std::string sender;
    SetKabukaRunSlot(TKabukaRunSlot::DoKabuBtnClick, [&sender](const std::string& s) { sender = s; });
    // The window has to be visible first, otherwise the later check that it has closed would pass
    // without the button doing anything.
    form.show();
    QApplication::processEvents();
    form.Control<QPushButton>("DoSinyoBtn")->click();
    EXPECT_EQ(sender, "DoSinyoBtn");
    EXPECT_FALSE(form.isVisible());

    // "終り" stores the margin source and closes.
    form.show();
    QApplication::processEvents();
    form.Control<QPushButton>("EndBtn")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(NowMeigaraNo, 0);
}

TEST_F(KabukaDataFormTest, TextAndMarginControlsRunTheirRoutines) {
    MainState.DataGetMode = 2;
    TKabukaDataForm form;
    form.FormActivate();
    std::string sender;
    SetKabukaRunSlot(TKabukaRunSlot::TfxBtnClick, [&sender](const std::string& s) { sender = s; });
    form.Control<QPushButton>("TfxBtn")->click();
    EXPECT_EQ(sender, "TfxBtn");
    // TearDown clears just the DoKabuBtnClick slot, so this one is cleared here before the
    // captured string goes out of scope.
    SetKabukaRunSlot(TKabukaRunSlot::TfxBtnClick, nullptr);

    // Another margin source proposes the next Tuesday after the last margin date.
    KabukaDataView.LastSinyoDate = " 250228";
    auto* source = form.findChild<QComboBox*>(QStringLiteral("AddKabuSinyoDataSource"));
    ASSERT_NE(source, nullptr);
    source->setCurrentIndex(2);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the test sends it. Item 2 is stored as source number 3, since the setting counts from 1.
    emit source->activated(2);
    EXPECT_EQ(KabukaDataView.SinyoDate, "250304");
    EXPECT_EQ(Settings.SinyoDataSourceNo, 3);

    // A date typed into the futures grid becomes a futures date row.
    auto* futures = form.findChild<QTableWidget*>(QStringLiteral("AddSakimonoGrid"));
    ASSERT_NE(futures, nullptr);
    // The grid takes ownership of the item, and setting it reports a cell change just as typing
    // does. Grid row 0 lands in FuturesDateRows[1].
    futures->setItem(0, 0, new QTableWidgetItem(QStringLiteral("20250304")));
    EXPECT_EQ(KabukaDataState.FuturesDateCount, 1);
    EXPECT_EQ(KabukaDataState.FuturesDateRows[1], "20250304");
}

TEST_F(KabukaDataFormTest, TheDeveloperSwitchShowsTheToolTabsWhoseButtonsReadTheirBoxes) {
    // The switch must be in place before the window is built and activated, because it decides
    // which tabs are shown.
    SetCommandLineParams({"qorvamp"});
    MainState.DataGetMode = 11;
    TKabukaDataForm form;
    form.FormActivate();
    for (int page : {5, 9, 10, 11}) EXPECT_TRUE(form.PageControl1->isTabVisible(page)) << page;
    EXPECT_EQ(FromQt(form.PageControl1->tabText(form.PageControl1->currentIndex())), "(n.b.t)各種情報収集３");
    for (const char* name : {"GetFromYahooAtEachPage", "ETFJohouCheckBtn", "Button4", "Button5", "nikkei225meigara",
                             "SinyoTaishaku", "Button6", "Button7", "CheckKabusikiBunkatu", "CheckKabusikiHeigo",
                             "BumonbetuData", "JpxIndex", "Label84", "CheckMeigaraName", "CheckNikkei225list",
                             "CheckJojoHaisi", "CheckGyoshubetuData"})
        EXPECT_NE(form.Control<QPushButton>(name), nullptr) << name;

    // Check 4 reads the year typed into its box.
    form.Control<QLineEdit>("SelectYear")->setText(ToQt(std::string("1999年株価")));
    form.Control<QPushButton>("CheckGyoshubetuData")->click();
    // The year reaches the view although the run then stops at the missing input folder, so the
    // box is read before the folder is checked.
    EXPECT_EQ(KabukaDataView.SelectYear, "1999年株価");
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"入力フォルダーがありません。"});

    // The member file chosen shows in its box.
    const std::string chosen = PathText(Program() / "jpx400.txt");
    SetFileChooser([&chosen](const TFileRequest&) { return chosen; });
    form.Control<QPushButton>("Label84")->click();
    // The chooser holds a reference to a local string, so it is removed as soon as the click is
    // done.
    SetFileChooser(nullptr);
    EXPECT_EQ(FromQt(form.Control<QLineEdit>("JpxIndexGetDate")->text()), chosen);
    EXPECT_EQ(KabukaDataView.JpxIndexGetDate, chosen);
    SetCommandLineParams({});
}

TEST_F(KabukaDataFormTest, TheFuturesMinuteTabsRunTheirRoutines) {
    MainState.DataGetMode = 2;
    TKabukaDataForm form;
    form.FormActivate();
    auto* kind = form.findChild<QComboBox*>(QStringLiteral("NikkeiDataKind"));
    ASSERT_NE(kind, nullptr);
    // The count is asserted first because the two item texts below are read by position.
    ASSERT_EQ(kind->count(), 2);
    EXPECT_EQ(FromQt(kind->itemText(0)), "２２５");
    EXPECT_EQ(FromQt(kind->itemText(1)), "２２５mini");

    std::string sender;
    SetKabukaRunSlot(TKabukaRunSlot::NikkeiDateDLBtnClick, [&sender](const std::string& s) { sender = s; });
    form.Control<QPushButton>("NikkeiDateDLBtn")->click();
    EXPECT_EQ(sender, "NikkeiDateDLBtn");
    // Cleared by the test itself for the same reason as the TfxBtn slot: it captures a local
    // string.
    SetKabukaRunSlot(TKabukaRunSlot::NikkeiDateDLBtnClick, nullptr);

    // The sample folder has no workbook to convert: the prompt line says so.
    form.Control<QPushButton>("ChangeCSVBtn")->click();
    EXPECT_EQ(FromQt(form.Prompt->text()), "指定のファイルがありません。");
}

TEST_F(KabukaDataFormTest, TheEarningsTabSetsItsCodeRangeByButton) {
    TKabukaDataForm form;
    // Set after construction on purpose: the mode is read on activation.
    MainState.DataGetMode = 7;
    form.FormActivate();
    EXPECT_EQ(FromQt(form.PageControl1->tabText(form.PageControl1->currentIndex())), "決算データ");
    // Child widgets report themselves invisible until their window is shown, so without this the
    // check on the hidden button would prove nothing.
    form.show();
    EXPECT_FALSE(form.Control<QPushButton>("DoGetYoso")->isVisible());  // developer only
    EXPECT_TRUE(form.Control<QPushButton>("DoKessanData")->isVisible());
    form.Control<QPushButton>("SetCodeBtn3")->click();
    EXPECT_EQ(FromQt(form.Control<QLineEdit>("TeiseiCode1")->text()), "7001");
    EXPECT_EQ(FromQt(form.Control<QLineEdit>("TeiseiCode2")->text()), "9999");
    form.Control<QPushButton>("Button2")->click();
    // Button2 narrows the range to the current issue: both ends get its code, here that of index 1
    // chosen in SetUp.
    const std::string code = std::to_string(MeigaraList->Rec[MainState.MeigaraIndex].Code);
    EXPECT_EQ(FromQt(form.Control<QLineEdit>("TeiseiCode1")->text()), code);
    EXPECT_EQ(FromQt(form.Control<QLineEdit>("TeiseiCode2")->text()), code);
    form.hide();
}

}  // namespace
