// The easy screening window offscreen over the sample program folder: its panels in each
// open mode, the buy/sell captions, the exclusive boxes, the stored conditions across a
// close, the condition files and the result pages.
#include "controls/dialog_runner.h"
#include "core/kensaku_ini.h"
#include "core/sisu_periods.h"
#include "fixtures/sample_folder_test.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "screening/easy_search_form.h"
#include "screening/easy_search_results.h"
#include "screening/easy_search_sisu.h"
#include "state/main_window_services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

// Gives each test the sample folder, a recorder in place of real message boxes and at most one
// window at a time. Answers queued in messages_ decide what a question gets back.
class EasySearchFormTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        SetMessageHandler(&messages_);
    }
    void TearDown() override {
        // The window goes first, while the recorder and the sample folder's state are still in
        // place. The handler is then unset because messages_ dies with the fixture.
        form_.reset();
        MainState.Kensaku2OpenMode = 0;
        SetMessageHandler(nullptr);
        SampleFolderTest::TearDown();
    }
    // A window opened in a mode and activated as the modal loop would.
    TKensaku2Form& Open(int32_t mode) {
        // The previous window is destroyed here, so a reference returned by an earlier call must
        // not be used after the next one. The mode is set before the new window is built.
        form_.reset();
        MainState.Kensaku2OpenMode = mode;
        form_ = std::make_unique<TKensaku2Form>(nullptr);
        form_->FormActivarete();
        return *form_;
    }
    std::string DataDir() const { return Settings.DataDir.Str(); }

    std::unique_ptr<TKensaku2Form> form_;
    TRecordingMessageHandler messages_;
};

// FromQt gives CP932, the encoding of the plain string literals in these tests, so captions can be
// compared with them directly.
std::string Text(const QAbstractButton* b) { return FromQt(b->text()); }
std::string Text(const QLabel* l) { return FromQt(l->text()); }

TEST_F(EasySearchFormTest, ModeZeroShowsTheEightPanelsWithTheStoredCondition) {
    TKensaku2Form& f = Open(0);
    EXPECT_EQ(f.Panel1->height(), 2600);
    const std::pair<QGroupBox*, int> panels[] = {{f.JokenBox, 20},   {f.KabukaBox, 514},        {f.DekidakaBox, 1008},
                                                 {f.SinyoBox, 1114}, {f.KigyoBox, 1248},        {f.ChartAndSihyoBox, 1598},
                                                 {f.SisuBox, 1844},  {f.RankingBox, 2214}};
    // Open does not show the window, so isVisible would be false for every panel; isVisibleTo
    // tells whether a panel would appear once Panel1 does.
    for (const auto& [panel, top] : panels) {
        EXPECT_TRUE(panel->isVisibleTo(f.Panel1)) << panel->objectName().toStdString();
        EXPECT_EQ(panel->y(), top) << panel->objectName().toStdString();
    }
    EXPECT_FALSE(f.ipBox->isVisibleTo(f.Panel1));
    EXPECT_TRUE(f.SaveBtn->isVisibleTo(&f));
    EXPECT_FALSE(f.PageControl1->isTabVisible(2));
    // The sample folder's stored condition: market 東証1部, box 1 of the averages.
    EXPECT_TRUE(f.ChkSijo->isChecked());
    EXPECT_EQ(FromQt(f.SijoBox->currentText()), "東証1部");
    EXPECT_TRUE(f.ChkKabuIdo[1]->isChecked());
    EXPECT_FALSE(f.ChkKabuIdo[2]->isChecked());
    EXPECT_EQ(f.BuySell->checkedId(), 0);
    EXPECT_EQ(FromQt(f.BollinRate->text()), "13,2");
    const TSisuPeriodTable& p = SisuPeriodTable;
    // The averages field shows the three current periods, short to long, joined by commas.
    EXPECT_EQ(FromQt(f.KabuIdo->text()), std::to_string(p.KabukaIdoPeriod1) + "," + std::to_string(p.KabukaIdoPeriod2) +
                                             "," + std::to_string(p.KabukaIdoPeriod3));
    EXPECT_EQ(Text(f.chkBollinLabel), "σ以以下。");
    EXPECT_EQ(f.SisuBoxes[1]->count(), SisuJokenCount);
}

TEST_F(EasySearchFormTest, ModeOneShowsOnlyTheInstantProfitPanel) {
    TKensaku2Form& f = Open(1);
    EXPECT_EQ(f.Panel1->height(), 1500);
    EXPECT_TRUE(f.ipBox->isVisibleTo(f.Panel1));
    EXPECT_EQ(f.ipBox->y(), 530);
    for (QGroupBox* panel : {f.JokenBox, f.KabukaBox, f.DekidakaBox, f.SinyoBox, f.KigyoBox, f.ChartAndSihyoBox,
                             f.SisuBox, f.RankingBox})
        EXPECT_FALSE(panel->isVisibleTo(f.Panel1)) << panel->objectName().toStdString();
    // The hidden panels still carry the stored conditions the run reads.
    EXPECT_TRUE(f.ChkKabuIdo[1]->isChecked());
}

TEST_F(EasySearchFormTest, ModeTwoRunsAndClosesByItself) {
    // Open is not used here: the window is really shown, so that the run and the closing come from
    // its own events. qWaitFor keeps the event loop going until the window has gone or five
    // seconds have passed.
    MainState.Kensaku2OpenMode = 2;
    form_ = std::make_unique<TKensaku2Form>(nullptr);
    TKensaku2Form& f = *form_;
    f.show();
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }, 5000));
    for (QWidget* w : std::initializer_list<QWidget*>{f.SaveBtn, f.LoadBtn, f.AbortBtn, f.KabuIdo, f.DekidakaIdo})
        EXPECT_FALSE(w->isVisibleTo(&f)) << w->objectName().toStdString();
    EXPECT_TRUE(f.JokenBox->isVisibleTo(f.Panel1));
    EXPECT_FALSE(f.ipBox->isVisibleTo(f.Panel1));
    EXPECT_TRUE(f.ChkSijo->isChecked());
    EXPECT_EQ(f.BuySell->checkedId(), 0);
}

TEST_F(EasySearchFormTest, BuySellSwitchesCaptionsAndIndicatorLists) {
    TKensaku2Form& f = Open(0);
    // Stored indicator numbers count from 1 and list rows from 0, so number 3 is row 2 in box 2.
    // Likewise row 97 of box 4 holds name 98.
    Settings.sisu2no = 3;
    // A click is used, as a user would, so that the window's own reaction to the switch runs.
    // Button 1 is the sell side and is stored as 2, not as its button number.
    f.BuySell->button(1)->click();
    EXPECT_EQ(Settings.buysellkind, 2);
    EXPECT_EQ(Text(f.DekidakaLabel2), "万株以下。");
    EXPECT_EQ(Text(f.chkHLBand), "２．ＨＬバンド(チャンネルブレイクアウト)の陰転。");
    EXPECT_EQ(Text(f.chkBollinLabel), "σ以上。");
    EXPECT_EQ(Text(f.ChkKabuIdo[4]), "４．中、長期線が上昇中、短期線が下落中。");
    EXPECT_EQ(f.SisuBoxes[2]->currentIndex(), 2);
    EXPECT_EQ(FromQt(f.SisuBoxes[2]->currentText()), SisuJokenNamesSell[3]);
    EXPECT_EQ(FromQt(f.SisuBoxes[4]->itemText(97)), SisuJokenNamesSell[98]);
    EXPECT_EQ(f.SisuBoxes[1]->currentIndex(), -1);
    // An unsaved choice gives way to the stored one on the next switch.
    f.SisuBoxes[2]->setCurrentIndex(10);
    // Row 10 was picked in the list but not written to Settings, so refilling the list selects
    // number 3 again, now from the buy names.
    f.BuySell->button(0)->click();
    EXPECT_EQ(Text(f.DekidakaLabel2), "万株以上。");
    EXPECT_EQ(Text(f.chkItimoku), "１．一目均衡表抵抗帯上抜け");
    EXPECT_EQ(FromQt(f.SisuBoxes[2]->currentText()), SisuJokenNames[3]);
}

TEST_F(EasySearchFormTest, ExclusiveBoxes) {
    TKensaku2Form& f = Open(0);
    f.ChkKabuIdo[11]->click();
    f.ChkKabuIdo[14]->click();
    // Boxes 11 and 14 exclude each other, and the one clicked last stays.
    EXPECT_FALSE(f.ChkKabuIdo[11]->isChecked());
    EXPECT_TRUE(f.ChkKabuIdo[14]->isChecked());
    f.ChkKabuIdo[16]->click();
    EXPECT_FALSE(f.ChkKabuIdo[1]->isChecked());  // the stored box 1 gives way to falling
    f.ChkKabuIdo[16]->click();                   // unchecking changes nothing else
    EXPECT_FALSE(f.ChkKabuIdo[1]->isChecked());

    f.chkRank[2]->click();
    f.chkRank[12]->click();
    // Rankings 2 and 12 may stand together, while checking ranking 3 clears them both.
    EXPECT_TRUE(f.chkRank[2]->isChecked());
    EXPECT_TRUE(f.chkRank[12]->isChecked());
    f.chkRank[3]->click();
    EXPECT_FALSE(f.chkRank[2]->isChecked());
    EXPECT_FALSE(f.chkRank[12]->isChecked());
    EXPECT_TRUE(f.chkRank[3]->isChecked());
}

TEST_F(EasySearchFormTest, ClosingStoresWhatIsShownForTheNextOpening) {
    {
        // The block ends the use of this reference before the second Open destroys the window
        // behind it.
        TKensaku2Form& f = Open(0);
        f.SijoBox->setCurrentIndex(5);
        f.chkDeki1->setChecked(true);
        f.Deki1Rate->setText(QStringLiteral("2.5"));
        f.SearchAtDataAdd->setChecked(true);
        f.GyoshuBox[3]->setCurrentIndex(40);
        // The window closes as rejected, yet its conditions are stored all the same; the second
        // opening below depends on that.
        f.BitBtn3->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    Settings.simsijono = 0;  // the file, not the record, brings them back
    TKensaku2Form& f = Open(0);
    EXPECT_EQ(f.SijoBox->currentIndex(), 5);
    EXPECT_TRUE(f.chkDeki1->isChecked());
    EXPECT_EQ(FromQt(f.Deki1Rate->text()), "2.5");
    EXPECT_TRUE(f.SearchAtDataAdd->isChecked());
    EXPECT_EQ(f.GyoshuBox[3]->currentIndex(), 40);
}

TEST_F(EasySearchFormTest, ConditionFilesSaveAndLoad) {
    TKensaku2Form& f = Open(0);
    const std::string plan = DataDir() + "/plan";
    std::string chosen = plan + ".Srh";
    // The file dialog is replaced by one that returns chosen. It is captured by reference, so
    // assigning a new path later redirects the next save or load.
    TScopedDialogRunners runners([](QDialog&) { return int(QDialog::Rejected); },
                                 [&chosen](const TFileRequest&) { return chosen; });
    f.chkRank[7]->setChecked(true);
    f.SaveBtnClick();
    // The dialog gave the ending ".Srh"; SysPath finds the file whichever case the ending was
    // written in.
    ASSERT_TRUE(std::filesystem::exists(SysPath(plan + ".srh")));
    // Saving over it asks first; Cancel leaves the file alone.
    f.chkRank[7]->setChecked(false);
    // Box 7 is now unchecked, so if the file were overwritten despite the Cancel, the load at the
    // end would bring it back unchecked.
    messages_.Answers = {TMsgAnswer::Cancel};
    f.SaveBtnClick();
    EXPECT_EQ(messages_.Texts().back(), "同名のファイルがあります。\r\n上書きしてもいいですか？");

    // Loading the sample's file brings its conditions, but the automatic-run box stays as shown.
    f.SearchAtDataAdd->setChecked(true);
    // Set against what the sample file holds, so only the load can check it again.
    f.ChkSijo->setChecked(false);
    chosen = DataDir() + "/" + kSampleSearchFile;
    f.LoadBtnClick();
    EXPECT_TRUE(f.ChkSijo->isChecked());
    EXPECT_FALSE(f.chkRank[7]->isChecked());
    EXPECT_TRUE(f.SearchAtDataAdd->isChecked());
    // And the saved plan: ranking 7 checked as it was saved.
    chosen = plan + ".srh";
    f.LoadBtnClick();
    EXPECT_TRUE(f.chkRank[7]->isChecked());
}

TEST_F(EasySearchFormTest, ResultPagesShowAndCopyTheirRows) {
    TKensaku2Form& f = Open(0);
    // A grid cell is addressed by column, then row, and row 0 holds the headings. The table
    // therefore has 100 rows, and grid cell (1, 1) appears as item (0, 1).
    TTextGrid grid(6, 101);
    grid.Cell(1, 0) = "コード";
    grid.Cell(0, 1) = "   1";
    grid.Cell(1, 1) = "1301";
    grid.Cell(5, 1) = " 見本水産 ";
    f.ShowResultGrid(1, grid);
    EXPECT_EQ(f.ResultGrids[1]->rowCount(), 100);
    EXPECT_EQ(FromQt(f.ResultGrids[1]->item(0, 1)->text()), "1301");
    EXPECT_EQ(FromQt(f.ResultGrids[1]->horizontalHeaderItem(1)->text()), "コード");
    f.ResultOutBtns[1]->click();
    // The copy leaves out the line number in column 0, joins columns 1 to 5 with commas, trims the
    // spaces around each text and ends the row with CR LF. The three empty cells between code and
    // name give the four commas in a row.
    EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "1301,,,,見本水産\r\n");
    f.ResultOutBtns[2]->click();  // the second page has no rows
    // Copying a page without rows replaces the clipboard with empty text instead of leaving the
    // previous page's rows there.
    EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "");

    f.SetResultNum("検出数 : 1/40");
    EXPECT_EQ(Text(f.ResultNum), "検出数 : 1/40");
    // The button raises the shared abort flag, changes the prompt and clears the count set just
    // above.
    f.AbortBtnClick();
    EXPECT_TRUE(EasySearchAbortFlag);
    EXPECT_EQ(Text(f.Prompt), "中断...");
    EXPECT_EQ(Text(f.ResultNum), "");
}

TEST_F(EasySearchFormTest, PagesFollowTheSharedResultsOfARankingRun) {
    TKensaku2Form& f = Open(0);
    TEasySearchResults& r = EasySearchResults();
    PrepareEasySearchPages(r, true);
    // The results are filled in after the pages are prepared, because preparing them clears the
    // rows, as the plain run below shows for this same cell.
    r.ResultGrid.Cell(1, 1) = "1301";
    r.ResultNum = "検出数 : 0/40";
    f.ShowEasySearchResults();
    EXPECT_TRUE(f.PageControl1->isTabVisible(2));
    EXPECT_EQ(FromQt(f.PageControl1->tabText(1)), "  上　昇");
    EXPECT_EQ(FromQt(f.PageControl1->tabText(2)), "  下　落");
    EXPECT_EQ(FromQt(f.ResultGrids[1]->item(0, 0)->text()), "   1");
    EXPECT_EQ(FromQt(f.ResultGrids[1]->item(0, 1)->text()), "1301");
    // Line numbers are padded to four places on both ranking pages, so the fiftieth row, item 49,
    // reads "  50".
    EXPECT_EQ(FromQt(f.ResultGrids[2]->item(49, 0)->text()), "  50");
    EXPECT_EQ(Text(f.ResultNum), "検出数 : 0/40");

    // A plain run afterwards: one result page under its usual caption.
    PrepareEasySearchPages(r, false);
    f.ShowEasySearchResults();
    EXPECT_FALSE(f.PageControl1->isTabVisible(2));
    EXPECT_EQ(FromQt(f.PageControl1->tabText(1)), "検索結果");
    EXPECT_EQ(FromQt(f.ResultGrids[1]->item(0, 1)->text()), "");
    // The results object is shared by the whole program, so it is emptied again for the tests that
    // follow.
    ResetEasySearchResults(r);
}

TEST_F(EasySearchFormTest, MenuCommandOpensTheWindowForShareDataOnly) {
    TScopedModalForms scopedForms;
    // Registers the window for the menu command to open; scopedForms limits the registration to
    // this test.
    RegisterKensaku2Form(nullptr);
    int opened = 0;
    TScopedDialogRunners runners(
        [&opened](QDialog& dialog) {
            ++opened;
            EXPECT_NE(dynamic_cast<TKensaku2Form*>(&dialog), nullptr);
            EXPECT_EQ(MainState.Kensaku2OpenMode, 0);
            EXPECT_EQ(MainState.SuppressPaint, 1);
            return int(QDialog::Rejected);
        },
        {});
    // With data kind 0 the command only shows a message, and opened stays 0; kind 3 is accepted.
    Settings.DataKind = 0;
    MeigaraKensaku2Click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages_.Texts().back(), "株式(QPAC)専用です。");
    Settings.DataKind = 3;
    // A mode left over from another way of opening; the dialog runner above expects the menu
    // command to have put it back to 0.
    MainState.Kensaku2OpenMode = 1;
    MeigaraKensaku2Click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(MainState.SuppressPaint, 0);
}

}  // namespace
