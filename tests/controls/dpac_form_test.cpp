/*
 * Runs the price and margin data window as a user would: it types into the edits, clicks buttons,
 * switches tabs and reads the grid. MainState.DpacFormPage and Settings are set first, because the
 * window takes its opening page and data source from them. Typed text is mirrored in the global
 * DpacFormState, which the fixture clears around each test. The last test carries a whole day file
 * through the window and then reloads everything from disk to see what was stored.
 */
#include "controls/dpac_form.h"

#include "controls/dialog_runner.h"
#include "data/data_paths.h"
#include "data/pack_table.h"
#include "fixtures/sample_dpac_add.h"
#include "fixtures/sample_folder_test.h"
#include "packs/dpac_form_actions.h"
#include "packs/dpac_file_actions.h"
#include "packs/dpac_form_state.h"
#include "packs/sinyo_file_make.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class DpacFormTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        DpacFormState = TDpacFormState{};
    }
    void TearDown() override {
        DpacFormState = TDpacFormState{};
        SampleFolderTest::TearDown();
    }
};

TEST_F(DpacFormTest, TheAddPageShowsTheLastPackFileAndActivationKeepsTheForeignIssueSetting) {
    Settings.NotAddTaishoMeishoGaikokuFlag = true;
    // The source number is not the position in the box: 11 shows up as index 3 below, and 1 as
    // index 0 in the day file test.
    Settings.KabukaSourceNo = 11;
    // The command's page number picks the opening tab: 2 opens the add tab, 1 the correction tab
    // and 4 the link tab.
    MainState.DpacFormPage = 2;
    {
        TDpacForm form;
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(FromQt(form.windowTitle()), "株価・信用データ管理 （追加、訂正、リンク）");
        // The count includes hidden tabs, so a tab keeps its index whether or not it can be seen.
        ASSERT_EQ(form.PageControl1->count(), 8);
        EXPECT_EQ(FromQt(form.PageControl1->tabText(5)), "信用ﾃﾞｰﾀ追加");
        EXPECT_FALSE(form.PageControl1->isTabVisible(DpacTabTest)) << "developer tabs are hidden";
        EXPECT_EQ(form.PageControl1->currentIndex(), DpacTabAdd);
        EXPECT_EQ(form.KabukaDataFrom->currentIndex(), 3);
        EXPECT_EQ(FromQt(form.Control<QLineEdit>("DpacOutName")->text()), "Q03");
        // rfind with position 0 matches only at the start, so this checks the label's prefix and
        // leaves the size itself open.
        EXPECT_TRUE(FromQt(form.Control<QLabel>("QpacFileSize")->text()).rfind(" ﾌｧｲﾙｻｲｽﾞ(", 0) == 0);
        // The box stays unchecked although the setting is true. The setting must survive both the
        // activation and the closing of the window, which is why it is checked again after the
        // block.
        EXPECT_FALSE(form.Control<QCheckBox>("NotAddTaishoMeishoGaikoku")->isChecked());
        EXPECT_TRUE(Settings.NotAddTaishoMeishoGaikokuFlag);
        // The edits upper-case what is typed, the margin file names lower-case it.
        QTest::keyClicks(form.Control<QLineEdit>("DpacFname2"), QStringLiteral("t240105.csv"));
        // The state follows the typing itself; no button or change of focus is needed.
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
    // The switch is undone within this call, so the old index can be checked at once.
    form.PageControl1->setCurrentIndex(DpacTabAdd);
    EXPECT_EQ(form.PageControl1->currentIndex(), DpacTabLink);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(), "起動リンク時は他の操作は出来ません。");
    form.reject();
}

TEST_F(DpacFormTest, TheCorrectionTabLoadsAnIssueInBothGridModes) {
    MainState.DpacFormPage = 1;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    // A PackNo of 0 is taken as 1. The number and its file name are noted before the window opens,
    // to be compared after it has closed.
    const int32_t packNo = Settings.PackNo == 0 ? 1 : Settings.PackNo;
    const std::string packName = PackTable->PackNames[packNo].Str();
    TDpacForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.PageControl1->currentIndex(), DpacTabCorrect);
    EXPECT_EQ(FromQt(form.Control<QLabel>("EditMode")->text()), "編集モード");
    QTest::keyClicks(form.Control<QLineEdit>("DpacFname"), QStringLiteral("q03"));
    // No button follows: typing the file name and then the code is enough to fill the grid.
    QTest::keyClicks(form.Control<QLineEdit>("meigaraCode"), QStringLiteral("19432"));
    EXPECT_EQ(FromQt(form.Control<QLineEdit>("DpacFname")->text()), "Q03");
    EXPECT_EQ(FromQt(form.Control<QLineEdit>("NewSijoCode")->text()), "1");
    EXPECT_EQ(FromQt(form.Control<QLabel>("Prompt")->text()), "ﾃﾞｰﾀ修正可...");
    QAbstractItemModel* model = form.DataGrid->model();
    // The cells read below need these rows, so a short grid stops the test here.
    ASSERT_GE(model->rowCount(), 501);
    EXPECT_EQ(FromQt(model->headerData(1, Qt::Horizontal).toString()), "日付");
    EXPECT_EQ(model->data(model->index(0, 1)).toString().size(), 6);
    EXPECT_TRUE(model->flags(model->index(0, 5)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable) << "the row number";
    EXPECT_NE(form.DataGrid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A date typed into a cell asks before the whole file is re-dated; Cancel keeps the file.
    const std::string q03 = (Program() / "QPAC" / "Q03").string();
    std::string before, after;
    ASSERT_TRUE(ReadWholeFile(q03, before));
    // The recorder hands out prepared answers, so Cancel has to be queued before the edit that
    // raises the question.
    messages.Answers.push_back(TMsgAnswer::Cancel);
    model->setData(model->index(1, 1), QStringLiteral("491231"));
    QApplication::processEvents();
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(), "491231の日付を訂正します。\r\n日付ﾃﾞｰﾀはこのﾌｧｲﾙの全銘柄で共通です。\r\n訂正しますか？");
    // Comparing the whole file shows that not a single byte was changed, whatever the grid
    // displays.
    ASSERT_TRUE(ReadWholeFile(q03, after));
    EXPECT_EQ(after, before);

    // Multi-select mode: rows are selected, nothing is edited, the scale buttons take the rows.
    QTest::mouseClick(form.Control<QPushButton>("Button6"), Qt::LeftButton);
    EXPECT_EQ(FromQt(form.Control<QLabel>("EditMode")->text()), "ﾏﾙﾁ選択ﾓｰﾄﾞ");
    EXPECT_EQ(form.DataGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(form.DataGrid->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(model->flags(model->index(0, 5)) & Qt::ItemIsEditable);
    // Both values are read before the scaling: row index 2 will be selected, while row index 4 is
    // left out and must keep its text.
    const int close3 = model->data(model->index(2, 5)).toString().toInt();
    const QString close5 = model->data(model->index(4, 5)).toString();
    form.DataGrid->selectRow(2);
    // Select without Clear adds to the selection, so rows 2 and 3 are both selected when the
    // button is pressed.
    form.DataGrid->selectionModel()->select(model->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(form.Control<QPushButton>("To1_10"), Qt::LeftButton);
    // This is integer division, so a close of 1234 has to become 123.
    EXPECT_EQ(model->data(model->index(2, 5)).toString().toInt(), close3 / 10);
    EXPECT_EQ(model->data(model->index(4, 5)).toString(), close5);
    QTest::mouseClick(form.Control<QPushButton>("Button6"), Qt::LeftButton);
    // Coming back, the label has the half-width spelling, while the window opened with the
    // full-width one; the two strings are not interchangeable.
    EXPECT_EQ(FromQt(form.Control<QLabel>("EditMode")->text()), "編集ﾓｰﾄﾞ");

    // "終り" puts the pack range back and closes the window.
    QTest::mouseClick(form.Control<QPushButton>("CancelBtn"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // Typing Q03 above pointed the window at another file, so both the number and the name in the
    // pack table have to be back.
    EXPECT_EQ(Settings.PackNo, packNo);
    EXPECT_EQ(PackTable->PackNames[packNo].Str(), packName);
}

TEST_F(DpacFormTest, OnlyHttpAddressesAreOpened) {
    EXPECT_FALSE(OpenWebPage("file:///etc/passwd"));
    EXPECT_FALSE(OpenWebPage("javascript:alert(1)"));
    // The scheme is right here but there is no host, so the scheme alone is not enough.
    EXPECT_FALSE(OpenWebPage("https://"));
    EXPECT_EQ(DpacWebPageUrl(TDpacWebPage::ToshoMargin).rfind("https://", 0), 0u);
}

// The number of colours in a grab of the widget: an empty page shows one or two.
int ColourCount(QWidget* w) {
    // grab() draws the widget into an image of its own, so the count does not depend on other
    // windows covering it. Every second pixel in both directions is read, a quarter of them all: a
    // 400x300 page gives 30000 samples. A colour found only on skipped pixels is missed, so the
    // result can be too low but never too high.
    const QImage image = w->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    return colours.size();
}

// In a developer run every tab shows, drawn with its controls, and the link page holds the
// group that builds an older margin file; its file choice names the file in the box.
TEST_F(DpacFormTest, ADeveloperRunShowsEveryTabAndTheMarginFileGroup) {
    // The parameters are global and outlast the window, so they are set before the form is built
    // and emptied again before the user's window is opened.
    SetCommandLineParams({"qorvamp"});
    MainState.DpacFormPage = 2;
    {
        TDpacForm form;
        form.show();
        QApplication::processEvents();
        for (int tab = 0; tab < 8; ++tab) {
            EXPECT_TRUE(form.PageControl1->isTabVisible(tab)) << tab;
            form.PageControl1->setCurrentIndex(tab);
            // The page has to be laid out after the switch before its drawing is worth counting.
            QApplication::processEvents();
            ASSERT_EQ(form.PageControl1->currentIndex(), tab);
            EXPECT_GT(ColourCount(form.PageControl1->currentWidget()), 2) << "tab " << tab << " is drawn";
        }
        auto* group = form.findChild<QWidget*>(QStringLiteral("MakeNewSinyoData"));
        ASSERT_NE(group, nullptr);
        // isHidden() asks about the group itself. isVisible() would also depend on which tab the
        // loop ended on.
        EXPECT_FALSE(group->isHidden());
        EXPECT_EQ(FromQt(group->property("title").toString()), "Sinyo?.DATを新規に作成(作者用)");
        auto* choice = form.Control<QComboBox>("SinyoFileNo");
        auto* file = form.Control<QLineEdit>("NewSinyoFile");
        EXPECT_EQ(choice->currentIndex(), 2);
        EXPECT_EQ(FromQt(file->text()), NewSinyoFilePath(2));
        // Changing the choice moves both the stored number and the path in the edit.
        choice->setCurrentIndex(1);
        EXPECT_EQ(DpacFormState.SinyoFileNo, 1);
        EXPECT_EQ(FromQt(file->text()), NewSinyoFilePath(1));
        EXPECT_NE(FromQt(file->text()).find("Sinyo1.Dat"), std::string::npos);
        form.reject();
    }
    SetCommandLineParams({});
    TDpacForm user;
    user.show();
    QApplication::processEvents();
    auto* group = user.findChild<QWidget*>(QStringLiteral("MakeNewSinyoData"));
    ASSERT_NE(group, nullptr);
    user.PageControl1->setCurrentIndex(DpacTabLink);
    QApplication::processEvents();
    EXPECT_TRUE(group->isHidden()) << "the group is the developer's";
    for (int tab : {DpacTabAdd, DpacTabCorrect, DpacTabSinyo, DpacTabLink}) {
        user.PageControl1->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_GT(ColourCount(user.PageControl1->currentWidget()), 2) << "tab " << tab << " is drawn";
    }
    user.reject();
}

// The sample folder's vendor day file, picked with "参照" and added with "実行": its new
// listing goes through the price-file management window into Kabu.lst and the last pack
// file, and the repeated run gives it the new day's bar.
TEST_F(DpacFormTest, TheSampleDayFileIsAddedWithItsNewListing) {
    const std::string dayFolder = Settings.DataDotComDir.Str();
    std::string dayName;
    // The loop keeps the last name it meets, and directory order is not fixed, so the folder must
    // hold a single file. The length check fits 8 date digits plus \".txt\", 12 characters.
    for (const auto& entry : std::filesystem::directory_iterator(SysPath(dayFolder)))
        dayName = entry.path().filename().string();
    ASSERT_EQ(dayName.size(), 12u) << "one yyyymmdd.txt";
    EXPECT_EQ(Settings.KabukaSourceNo, 1);
    // The window that would open for the new listing is replaced by its activation code alone, so
    // nothing waits for a user. The registration is global and is taken out again after the run.
    RegisterModalForm("TDpacFileForm", [] {
        bool closeNow = false;
        DpacFileFormActivate(closeNow);
    });
    // Dialogs are answered with 0, and a file request with the day file's full path, which is what
    // the click on the file button picks.
    TScopedDialogRunners runners([](QDialog&) { return 0; },
                                 [&](const TFileRequest&) { return JoinPath(dayFolder, dayName); });
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    MainState.DpacFormPage = 2;
    {
        TDpacForm form;
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.KabukaDataFrom->currentIndex(), 0);
        QTest::mouseClick(form.Control<QPushButton>("FnameBtn1"), Qt::LeftButton);
        EXPECT_EQ(FromQt(form.Control<QLineEdit>("DpacFname1")->text()), dayName);
        QTest::mouseClick(form.Control<QPushButton>("DpacOKBtn"), Qt::LeftButton);
        // The window closes only when the run went through; if it stays open, the recorded
        // messages are printed to tell why.
        EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(messages.Texts());
    }
    RegisterModalForm("TDpacFileForm", nullptr);
    EXPECT_EQ(DpacNewIssueCount, 0);

    // Settings, issue list and pack list are all loaded again, so the checks below see what
    // reached the disk and not what was left in memory.
    Settings = TSettingsRec{};
    ReadMainIni("");
    // This comes after ReadMainIni, which could otherwise overwrite it.
    Settings.ReadDataWithinChartFlag = false;
    MeigaraCount = LoadMeigaraList();
    ASSERT_EQ(MeigaraCount, info_.IssueCount + 1) << "the new listing is in Kabu.lst";
    LoadPackList();
    // Drops the century and the extension: 20240105.txt gives 240105, the six-digit form the bars
    // use.
    const std::string newDay = dayName.substr(2, 6);
    // An issue that was there before and the new listing are both checked; the cast gives the two
    // list entries the same type.
    for (int32_t code : {static_cast<int32_t>(MeigaraList->Rec[1].Code), kSampleNewListingCode}) {
        // Issues are counted from 1, so 0 can mean not found, and it also ends the search at the
        // first match.
        int32_t index = 0;
        for (int32_t i = 1; i <= MeigaraCount && index == 0; ++i)
            if (MeigaraList->Rec[i].Code == code) index = i;
        ASSERT_GT(index, 0) << code;
        bool ok = false;
        const int32_t bars = LoadKabukaData(0, "", index, ok);
        ASSERT_TRUE(ok && bars > 0) << code;
        // Bars are counted from 1 as well, so the returned count is the index of the newest one.
        EXPECT_EQ(KabukaData->Rec[bars].Date.Str(), newDay) << code;
    }
}

}  // namespace
