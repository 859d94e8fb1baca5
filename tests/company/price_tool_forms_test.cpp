/*
 * Drives the data utility window and the price table window as a user would, by clicks, typed text
 * and emitted signals, and checks the widgets, the global Settings and MainState, the ini file and
 * the exported text that result. A utility form reads the ini when constructed and fills its
 * widgets in FormActivate, so a test sets Settings between the two. The price table is checked
 * twice: cell by cell through KabukaTableCell over a hand-made pack table, and as a modal window
 * that a dialog runner plays.
 */
#include "company/data_form.h"
#include "company/data_util_form.h"

#include "controls/dialog_runner.h"
#include "core/kensaku_ini.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "price_tool_fixture.h"
#include "state/main_window_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class PriceToolFormsTest : public PriceToolTest {
protected:
    // The parameters are set through a free function and would outlive the test. A later form
    // would then open with all its tabs visible, so they are cleared before the base class cleans
    // up.
    void TearDown() override {
        SetCommandLineParams({});
        PriceToolTest::TearDown();
    }
    // One entry per page in tab order, so a single comparison checks both the number of tabs and
    // which of them are visible.
    static std::vector<bool> VisibleTabs(const TDataUtilForm& form) {
        std::vector<bool> shown;
        for (int i = 0; i < form.PageControl1->count(); ++i) shown.push_back(form.PageControl1->isTabVisible(i));
        return shown;
    }
};

TEST_F(PriceToolFormsTest, ActivationShowsTheIssueTheTemporaryFolderAndOnlyTheFirstTabForUsers) {
    TDataUtilForm form;  // reads Quelba2.ini: set the fields after
    Settings.dataoutdrive = "/somewhere/else";
    Settings.dodeki1000 = true;
    Settings.usesubfolder = true;
    Settings.DataKind = 7;  // the text-series tab would be chosen, but users see only the first
    form.FormActivate();
    EXPECT_EQ(VisibleTabs(form), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(FromQt(form.PageControl1->tabText(1)), "ﾃｷｽﾄ->株価変換");
    EXPECT_EQ(FromQt(form.OutFolder->text()), Settings.TempDir.Str());
    EXPECT_EQ(FromQt(form.ToTextMeigaraCode->text()), "6758");
    EXPECT_TRUE(form.DoDeki1000->isChecked());
    EXPECT_TRUE(form.MakeSubFolder->isChecked() && form.UseSubFolder->isChecked());
    EXPECT_TRUE(form.ChgUSAData->isHidden());
    EXPECT_EQ(form.SelSijo->count(), 18);
    EXPECT_EQ(FromQt(form.SelSijo->itemText(9)), "注目C");
    form.reject();

    // With this parameter the five tabs and ChgUSAData become visible. DataKind is still 7, so the
    // tab at index 3 is now selected, where the first form had to stay on tab 0.
    SetCommandLineParams({"qorvamp"});
    TDataUtilForm developer;
    developer.FormActivate();
    EXPECT_EQ(VisibleTabs(developer), (std::vector<bool>(5, true)));
    EXPECT_EQ(developer.PageControl1->currentIndex(), 3);
    EXPECT_EQ(FromQt(developer.TextMeigaraName->text()), Settings.TextDir.Str() + "/ｿﾆｰ.csv");
    EXPECT_FALSE(developer.ChgUSAData->isHidden());
    developer.reject();
}

TEST_F(PriceToolFormsTest, TheTwoDateFormsExcludeEachOtherAndAChosenSelectionClearsTheCode) {
    TDataUtilForm form;
    form.FormActivate();
    form.show();
    QTest::mouseClick(form.DoDate6keta, Qt::LeftButton);
    // The second box is clicked while the first is checked: checking one has to uncheck the other,
    // in both directions.
    QTest::mouseClick(form.doExcelDateFormat, Qt::LeftButton);
    EXPECT_FALSE(form.DoDate6keta->isChecked());
    EXPECT_TRUE(form.doExcelDateFormat->isChecked());
    QTest::mouseClick(form.DoDate6keta, Qt::LeftButton);
    EXPECT_FALSE(form.doExcelDateFormat->isChecked());
    QTest::mouseClick(form.DoDate6keta, Qt::LeftButton);  // unchecking leaves the other alone
    EXPECT_FALSE(form.doExcelDateFormat->isChecked());
    EXPECT_FALSE(form.DoDate6keta->isChecked());

    ASSERT_FALSE(form.ToTextMeigaraCode->text().isEmpty());
    // QComboBox emits activated for a user's choice but not when code sets the index, so the
    // signal is sent by hand here. The assertion before it makes sure there is a code to clear.
    Q_EMIT form.SelSijo->activated(9);
    EXPECT_TRUE(form.ToTextMeigaraCode->text().isEmpty());

    // A pack name of three characters is upper-cased and its sizes shown.
    form.ChangeFname->setText(QStringLiteral("q0"));
    // Two characters are not yet a pack name, so nothing is looked up and no message appears.
    EXPECT_TRUE(form.txtNewNumP->text().isEmpty());
    form.ChangeFname->setText(QStringLiteral("q01"));
    EXPECT_EQ(form.ChangeFname->text(), QStringLiteral("Q01"));
    EXPECT_EQ(form.txtNewNumP->text(), QStringLiteral("4"));
    EXPECT_EQ(form.txtNewNumQ->text(), QStringLiteral("3"));
    // A complete name whose pack cannot be read gives a message. The recorder holds exactly this
    // one, so the two earlier names raised none.
    form.ChangeFname->setText(QStringLiteral("Q77"));
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"QPACﾌｧｲﾙを読めません。"});
    form.reject();
}

TEST_F(PriceToolFormsTest, RunningTheExportClosesTheWindowAndClosingSavesTheSevenKeys) {
    const std::string ini = Text(Program() / "Quelba2.ini");
    {
        TDataUtilForm form;
        form.FormActivate();
        form.show();
        form.OutFolder->setText(ToQt(Out()));
        // With the start date empty the export begins at 2001/12/28. The first 11 characters of
        // the file are that date and its comma, written with slashes because the Excel date box is
        // checked.
        form.StartDate->clear();
        QTest::mouseClick(form.doExcelDateFormat, Qt::LeftButton);
        QTest::mouseClick(form.Control<QPushButton>("OKBtn1"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(FilesUnder(Program() / "Out"), std::vector<std::string>{"6758.txt"});
        EXPECT_EQ(Read(Program() / "Out" / "6758.txt").substr(0, 11), "2001/12/28,");
        EXPECT_FALSE(form.ToTextPrompt->text().isEmpty());

        // These edits come after the export has already closed the window with Accepted, and the
        // ini must still hold them. The block ends the form's life before the file is read.
        form.StartDate->setText(QStringLiteral("020101"));
        form.InFolder->setText(QStringLiteral("/in"));
        QTest::mouseClick(form.DoDeki1000, Qt::LeftButton);
        form.MakeSubFolder->click();
    }
    // Each flag is read with a default opposite to the expected value, such as true for
    // dodate6keta, so a key that was never written fails the test instead of passing by its
    // default.
    TIniFile file(ini);
    EXPECT_EQ(file.ReadString("directory", "dataindrive", ""), "/in");
    EXPECT_EQ(file.ReadString("directory", "dataoutdrive", ""), Out());
    EXPECT_EQ(file.ReadString("data", "datautilstartdate", ""), "020101");
    EXPECT_TRUE(file.ReadBool("flag", "usesubfolder", false));
    EXPECT_TRUE(file.ReadBool("flag", "doexceldateformat", false));
    EXPECT_FALSE(file.ReadBool("flag", "dodate6keta", true));
    EXPECT_TRUE(file.ReadBool("flag", "dodeki1000", false));
    EXPECT_EQ(NowMeigaraNo, 0);
}

TEST_F(PriceToolFormsTest, TheStopButtonAndTheFinishButtonSetTheStopFlag) {
    TDataUtilForm form;
    form.FormActivate();
    form.show();
    QTest::mouseClick(form.Control<QPushButton>("Button3"), Qt::LeftButton);
    EXPECT_TRUE(form.Run.Stop);
    // The flag is cleared so that the second check sees what the finish button does and not what
    // is left from the stop button.
    form.Run.Stop = false;
    form.OutFolder->setText(QStringLiteral("/chosen"));
    QTest::mouseClick(form.Control<QPushButton>("CancelBtn1"), Qt::LeftButton);
    EXPECT_TRUE(form.Run.Stop);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Finishing counts as Rejected, yet the output folder typed in the window is still taken into
    // Settings.
    EXPECT_EQ(Settings.dataoutdrive.Str(), "/chosen");
}

TEST_F(PriceToolFormsTest, TheFileColumnNamesThePackOfEachBar) {
    Settings.QpacDayFile = "Q12-Q24";
    TPackTable& t = *PackTable;
    const char* ranges[][2] = {{"990104", "991230"}, {"000104", "001229"}, {"010104", "011228"}};
    for (int j = 1; j <= 3; ++j) {
        // Three packs, each covering one year of trading days. With FirstFileNumber 12 they stand
        // for Q12, Q13 and Q14.
        t.FirstDate[j] = ranges[j - 1][0];
        t.LastDate[j] = ranges[j - 1][1];
    }
    // The entry after the last pack has no first date, so a bar later than 011228 belongs to no
    // pack.
    t.FirstDate[4] = "";
    ClearBlock(*KabukaData);
    const char* dates[] = {"990105", "000105", "010105", "020105", "", "011228"};
    // Bars 1 and 3 fall in ranges 1 and 3, and bar 6 lies on the very last day of range 3, which
    // still counts as inside. Bar 4 comes after all the ranges and bar 5 has no date.
    for (int b = 1; b <= 6; ++b) {
        KabukaData->Rec[b].Date = dates[b - 1];
        KabukaData->Rec[b].Close = 100.0f * b;
    }
    TKabukaTable table;
    table.LastRow = 6;
    table.FirstFileNumber = 12;
    table.Kind = 3;
    // The file number is FirstFileNumber plus the range's position less one: bar 3 in range 3
    // gives 12 + 3 - 1 = 14. The colour is 28 plus the position, so 31 there and 28 without a
    // pack. Bar 4 keeps its number but shows no close, although 400 is stored; bar 5 shows nothing
    // at all.
    struct Case {
        int Row;
        const char* No;
        const char* File;
        const char* Close;
        int Color;
    } cases[] = {
        {1, "    1", " Q12", "100", 29}, {3, "    3", " Q14", "300", 31}, {4, "    4", "", "", 28},
        {5, "", "", "", 28},            {6, "    6", " Q14", "600", 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KabukaTableCell(table, c.Row, 0), c.No) << c.Row;
        EXPECT_EQ(KabukaTableCell(table, c.Row, 1), c.File) << c.Row;
        EXPECT_EQ(KabukaTableCell(table, c.Row, 6), c.Close) << c.Row;
        EXPECT_EQ(KabukaTableFileColor(c.Row), c.Color) << c.Row;
    }
    // For kind 5 the letter changes to K and FirstFileNumber no longer counts: the bar that gave
    // Q14 now gives K03.
    table.Kind = 5;
    EXPECT_EQ(KabukaTableCell(table, 3, 1), " K03");
    EXPECT_EQ(KabukaTableTitle(1, 5), " K**");
    EXPECT_EQ(KabukaTableTitle(7, 3), "出来高");
}

TEST_F(PriceToolFormsTest, ThePriceTableOpensOverTheWholeSeriesOfTheShownIssue) {
    // Both flags start as true so that the outcomes can be told apart: by the time the table is
    // shown the first must be off, while the second must still be on.
    Settings.ReadDataWithinChartFlag = true;
    Settings.HeikatuKenriFlag = true;
    MainState.mnHeikatuKenri = true;
    TScopedModalForms forms;
    RegisterDataForm(nullptr);
    int shown = 0;
    TScopedDialogRunners runners(
        [&](QDialog& dialog) {
            auto* form = dynamic_cast<TDataForm*>(&dialog);
            // The lambda returns int, and a GoogleTest ASSERT can only be used in a function
            // returning void. Hence the EXPECT followed by an explicit return on null.
            EXPECT_NE(form, nullptr);
            if (form == nullptr) return 0;
            ++shown;
            const QAbstractItemModel* model = form->DataGrid->model();
            EXPECT_EQ(model->rowCount(), 3);
            EXPECT_EQ(FromQt(model->headerData(1, Qt::Horizontal).toString()), " Q**");
            // Model rows count from 0, so row 2 is the third and last bar.
            EXPECT_EQ(FromQt(model->index(2, 1).data().toString()), " Q01");
            EXPECT_EQ(FromQt(model->index(2, 2).data().toString()), "240510");
            EXPECT_EQ(FromQt(model->index(2, 7).data().toString()), "2345678");
            EXPECT_EQ(FromQt(form->MeigaraName->text()), "ｿﾆｰ");
            EXPECT_EQ(FromQt(form->MeigaraCode->text()), "6758");
            EXPECT_FALSE(Settings.ReadDataWithinChartFlag);
            EXPECT_TRUE(MainState.mnHeikatuKenri) << "the check comes back from its setting";
            return 0;
        },
        {});
    // The runner answers 0, yet the call yields true: its result does not pass on the dialog's
    // answer. The counter proves that the runner was really entered.
    EXPECT_TRUE(ShowModalForm("TDataForm"));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(MainState.mnReadDataWithinChart);
    EXPECT_EQ(NowMeigaraNo, 0);
}

}  // namespace
