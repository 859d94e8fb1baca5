// The issue information editor "銘柄情報編集" and the sector dialog "業種の指定": the
// controls filled from the shown issue, OK storing them, the list file written on every
// close, the results download offered to an issue without a company record, the portal
// fetch clearing the delisting mark, and the removal of every delisted issue.
#include "lists/gyoshu_form.h"
#include "lists/meigara_form.h"
#include "lists/meigara_info_editor.h"

#include "data/kigyo_records.h"
#include "data/meigara_list_files.h"
#include "download/yahoo_issue_info.h"
#include "fixtures/recording_main_window_services.h"
#include "list_dialog_fixture.h"
#include "platform/window_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <filesystem>

namespace {

// Exercises issue editing at two levels: TMeigaraInfoEditor as a plain object whose fields stand
// for the controls, and the real dialogs run through Open. Activate comes first, taking the issue
// from MainState.MeigaraIndex and filling the fields; a test then changes fields and calls Ok,
// YahooFetch or DeleteAllJojoHaisi, and checks the tables and files behind them. MeigaraList and
// MeigaraInfo are parallel tables sharing one index, and most tests work on slot 2, code 1332.
// Tables, settings, command line and fetch hook outlive a single call, so SetUp establishes a
// known state and TearDown closes the company files and resets the hooks.
class MeigaraInfoEditorTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        const int16_t codes[] = {1301, 1332, 1605, 1801, 1925, 2502, 2914, 3382};
        for (int i = 1; i <= 8; ++i) {
            AddIssue(i, codes[i - 1], "見本", ("見本" + std::to_string(i)).c_str());
            // Tags the row in the second table with its own code, so a test can tell whether
            // MeigaraInfo moved together with MeigaraList.
            MeigaraInfo->Rec[i].UserInt = codes[i - 1];
        }
        // Sector codes count from 1 and combo items from 0, so code 5 must appear as item 4.
        MeigaraList->Rec[2].GyoshuCode = 5;
        MeigaraInfo->Rec[2].NikkeiKind = 3;
        MainState.MeigaraIndex = 2;
        SetCommandLineParams({});
    }
    void TearDown() override {
        CloseKigyoFiles();
        // The hook may still hold a lambda that captured locals of a finished test body, so it
        // must not survive into the next test.
        SetIssueEarningsFetch({});
        SetCommandLineParams({});
        ListDialogTest::TearDown();
    }
    // Kigyo.Dat with one empty record, linked to the shown issue when `linked`.
    void OpenCompanyFile(bool linked) {
        const std::filesystem::path gyoseki = Program() / "Gyoseki";
        std::filesystem::create_directories(gyoseki);
        Settings.GyosekiDir = PathText(gyoseki);
        Settings.KigyoDataFlag = true;
        // The zeroed record gives a trading unit of 0. A failing ASSERT here leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(WriteFileAtomically(gyoseki / "Kigyo.Dat", std::string(sizeof(TKigyoRec), '\0')));
        bool kigyo2 = false, kigyo3 = false;
        MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        ASSERT_TRUE(MainState.KigyoDataOpen);
        // Record numbers start at 1; 0 means that the issue has no company record.
        if (linked) MeigaraInfo->Rec[2].KigyoRecNo = 1;
    }
    int16_t UnitInFile() const {
        std::string bytes;
        ReadWholeFile(Program() / "Gyoseki" / "Kigyo.Dat", bytes);
        int16_t unit = 0;
        // The unit is a 16-bit value at byte 37 of the first record. That offset is odd, so the
        // bytes are copied rather than read through an int16_t pointer. The file must hold at
        // least 39 bytes.
        std::memcpy(&unit, bytes.data() + 37, sizeof unit);
        return unit;
    }

    TRecordingMainWindowServices window_;
    // Declared after window_ because it takes its address; members are destroyed in reverse order,
    // so the registration ends before the recorder goes away.
    TScopedMainWindowServices scopedWindow_{&window_};
};

TEST_F(MeigaraInfoEditorTest, ControlsShowTheIssueAndOkStoresThemWithTheTradingUnitUpTo1000) {
    OpenCompanyFile(true);
    MeigaraInfo->Rec[2].Sijo = 4;
    MeigaraList->Rec[2].Haishi = 1;
    TMeigaraInfoEditor editor;
    editor.Activate();
    EXPECT_EQ(editor.Index, 2);
    EXPECT_EQ(editor.InfoText, "1332  見本2  上場廃止");
    EXPECT_EQ(editor.GyoshuItem, 4);
    // Market 4 is not among the selectable items, so nothing is selected and its name is carried
    // as text instead.
    EXPECT_EQ(editor.SijoItem, -1);
    EXPECT_EQ(editor.SijoText, "マザーズ");
    EXPECT_EQ(editor.NikkeiText, "日経225/300");
    EXPECT_EQ(editor.BaikaiTani, "0");
    EXPECT_TRUE(editor.CheckJojoHaisi);
    EXPECT_FALSE(editor.DeleteAllVisible);

    // Item numbers are not market codes: item 8 stores 10, and in the dialog test item 1 stores 6.
    editor.SijoItem = 8;  // "ヘラクレス"
    editor.GyoshuItem = -1;
    editor.CheckJojoHaisi = false;
    editor.BaikaiTani = "1500";
    editor.Ok();
    EXPECT_EQ(int(MeigaraInfo->Rec[2].Sijo), 10);
    EXPECT_EQ(int(MeigaraList->Rec[2].GyoshuCode), 5);  // no sector chosen: kept
    EXPECT_EQ(int(MeigaraList->Rec[2].Haishi), 0);
    EXPECT_EQ(UnitInFile(), 0);  // 1500 is ignored
    // One Ok redraws the chart title once, even though the unit was refused.
    EXPECT_EQ(window_.Count("DrawChartTitle"), 1);

    // The second Ok works on the same editor without another Activate. Unit 500 is accepted, and
    // item 40 becomes sector code 41.
    editor.BaikaiTani = "500";
    editor.GyoshuItem = 40;
    editor.SijoItem = 12;  // an empty item stores nothing
    editor.Ok();
    EXPECT_EQ(UnitInFile(), 500);
    EXPECT_EQ(int(MeigaraList->Rec[2].GyoshuCode), 41);
    // Still the 10 from the first Ok, which shows that the empty item left the market alone.
    EXPECT_EQ(int(MeigaraInfo->Rec[2].Sijo), 10);
    EXPECT_EQ(std::string(SijoItems[8].Caption), "ヘラクレス");
}

TEST_F(MeigaraInfoEditorTest, DownloadIsOfferedToAnIssueWithoutACompanyRecord) {
    OpenCompanyFile(false);
    std::vector<std::string> fetched;
    SetIssueEarningsFetch([&](const std::string& code) {
        fetched.push_back(code);
        // Stands in for a successful download: linking the record is what lets the editor read the
        // unit once the fetch returns.
        MeigaraInfo->Rec[2].KigyoRecNo = 1;
    });
    MainState.mnDispKigyoGraph = true;
    Messages.Answers = {TMsgAnswer::Ok};
    TMeigaraInfoEditor editor;
    editor.Activate();
    EXPECT_EQ(Messages.Texts().at(0), "財務データがありません。\r\nダウンロードしますか？");
    // The hook is called once and receives the code as text, not the table index.
    EXPECT_EQ(fetched, std::vector<std::string>{"1332"});
    EXPECT_EQ(editor.BaikaiTani, "0");

    // With a record nothing is asked; a cancelled download still shows the unit.
    editor.Activate();
    EXPECT_EQ(Messages.Texts().size(), 1u);
    // Unlinks the record so that the question comes up again, this time with no fetch that could
    // link one.
    MeigaraInfo->Rec[2].KigyoRecNo = 0;
    SetIssueEarningsFetch({});
    Messages.Answers = {TMsgAnswer::Ok};
    editor.Activate();
    EXPECT_EQ(editor.BaikaiTani, "");  // the download brought no record
    Messages.Answers = {TMsgAnswer::Cancel};
    editor.Activate();
    EXPECT_EQ(editor.BaikaiTani, "0");
}

TEST_F(MeigaraInfoEditorTest, PortalFetchRefreshesTheFieldsAndClearsTheDelistingMark) {
    MeigaraList->Rec[2].Haishi = 1;
    TMeigaraInfoEditor editor;
    editor.Activate();
    int fetches = 0;
    // The callback changes only the name and the sector. The mark set above must therefore be
    // cleared by YahooFetch itself, which also refills the fields: sector 17 becomes item 16 and
    // the new formal name replaces the old one.
    editor.YahooFetch([&] {
        ++fetches;
        MeigaraList->Rec[2].FormalName = "新社名";
        MeigaraList->Rec[2].GyoshuCode = 17;
    });
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(editor.InfoText, "1332  新社名");
    EXPECT_EQ(editor.GyoshuItem, 16);
    EXPECT_EQ(int(MeigaraList->Rec[2].Haishi), 0);
    EXPECT_FALSE(editor.CheckJojoHaisi);
}

TEST_F(MeigaraInfoEditorTest, RemovingDelistedIssuesMovesBothTablesAndKeepsTheEditedIssue) {
    // Both delisted slots, 5 and 6, lie before the edited slot 7, so its index has to drop by two.
    MeigaraList->Rec[5].Haishi = 1;
    MeigaraList->Rec[6].Haishi = 1;
    MainState.MeigaraIndex = 7;
    // A command line parameter makes the delete-all button visible; with an empty parameter list,
    // as in the first test, it stays hidden.
    SetCommandLineParams({"x"});
    TMeigaraInfoEditor editor;
    editor.Activate();
    EXPECT_TRUE(editor.DeleteAllVisible);
    // Answers are used in order: the first call is cancelled and must leave slot 5 marked, the
    // second is confirmed.
    Messages.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Ok};
    editor.DeleteAllJojoHaisi();
    EXPECT_EQ(int(MeigaraList->Rec[5].Haishi), 1);
    editor.DeleteAllJojoHaisi();
    EXPECT_EQ(Messages.Texts().back(), "上場廃止銘柄を銘柄リスト(KABU.LST)からすべて削除します。\r\nいいですか？");
    EXPECT_EQ(MeigaraCount, 6);
    // Of eight issues six remain. Slot 7 (2914) moves to 5 and slot 8 (3382) to 6, while slot 7 is
    // left with code 0, which marks an empty slot.
    EXPECT_EQ(int(MeigaraList->Rec[5].Code), 2914);
    EXPECT_EQ(int(MeigaraInfo->Rec[5].UserInt), 2914);
    EXPECT_EQ(int(MeigaraList->Rec[6].Code), 3382);
    EXPECT_EQ(int(MeigaraList->Rec[7].Code), 0);
    // The editor's own index and the main window's must both follow the issue, or a later Ok would
    // store into another issue's row.
    EXPECT_EQ(editor.Index, 5);
    EXPECT_EQ(MainState.MeigaraIndex, 5);
    EXPECT_EQ(editor.InfoText, "2914  見本7");
    EXPECT_NE(ReadFile("kabu.lst").find("3382"), std::string::npos);
}

TEST_F(MeigaraInfoEditorTest, DialogWritesTheListFileWhicheverButtonClosesIt) {
    SetCommandLineParams({""});
    Open<TMeigaraForm>("TMeigaraForm", [&](TMeigaraForm& form) {
        EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(form.GyoshuBox->currentIndex(), 4);
        EXPECT_EQ(form.Sijo->currentIndex(), -1);
        EXPECT_EQ(form.Sijo->placeholderText(), Q("東証1部"));
        EXPECT_FALSE(form.DeleteAllJojoHaisi->isVisible());
        // Changed before cancelling, so that a dialog which stored its controls on every close
        // would be caught below.
        form.CheckJojoHaisi->setChecked(true);
        form.CanselBtn->click();
    });
    EXPECT_EQ(int(MeigaraList->Rec[2].Haishi), 0);  // "ｷｬﾝｾﾙ" stores nothing
    EXPECT_NE(ReadFile("kabu.lst").find("1332"), std::string::npos);

    Open<TMeigaraForm>("TMeigaraForm", [&](TMeigaraForm& form) {
        form.Sijo->setCurrentIndex(1);
        form.CheckJojoHaisi->setChecked(true);
        form.OKBtn->click();
    });
    EXPECT_EQ(int(MeigaraInfo->Rec[2].Sijo), 6);
    EXPECT_EQ(int(MeigaraList->Rec[2].Haishi), 1);
}

TEST_F(MeigaraInfoEditorTest, SectorDialogStoresTheChosenSectorOnly) {
    MeigaraList->Rec[2].GyoshuCode = 0;
    Open<TGyoshuForm>("TGyoshuForm", [&](TGyoshuForm& form) {
        EXPECT_EQ(form.GyoshuBox->count(), 41);
        EXPECT_EQ(form.GyoshuBox->currentIndex(), -1);
        EXPECT_EQ(form.GyoshuBox->placeholderText(), Q("業種選択"));
        // Confirming with nothing selected must neither overwrite the code nor report the lists as
        // changed.
        form.BitBtn1->click();
    });
    EXPECT_EQ(int(MeigaraList->Rec[2].GyoshuCode), 0);
    EXPECT_FALSE(MainState.ListsChanged);
    Open<TGyoshuForm>("TGyoshuForm", [&](TGyoshuForm& form) {
        // Item 10 is stored as code 11, the same offset of one as in the editor.
        form.GyoshuBox->setCurrentIndex(10);
        form.BitBtn1->click();
    });
    EXPECT_EQ(int(MeigaraList->Rec[2].GyoshuCode), 11);
    EXPECT_TRUE(MainState.ListsChanged);
}

}  // namespace
