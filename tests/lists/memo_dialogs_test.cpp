// The memo dialogs: "メモ入力" on the shown issue with its font size and colours, and the
// all-issue grid "メモの全銘柄編集" that writes back only what was edited.
#include "lists/memo_forms.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "data/market_codes.h"
#include "data/memo_files.h"
#include "fixtures/recording_main_window_services.h"
#include "list_dialog_fixture.h"
#include "lists/memo_edit.h"

#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <filesystem>

namespace {

// Checks memo handling from the storing function up to the dialogs. StoreMemo turns lines into a
// file named after the issue's code, such as 6758.MEM, and keeps HasMemo in step with it; the
// single-issue dialog and the all-issue grid are judged by the same two results. The grid goes
// through FillEditMemoGrid, changes to its cells and SaveEditMemoGrid, so memo files have to exist
// before the fill. Dialogs opened from inside other code are answered by scoped runners instead of
// a user, and the recording window shows which main window calls followed.
class MemoDialogsTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        AddIssue(1, 1301, "見本水産", "見本水産株式会社", 1);
        AddIssue(2, 6758, "ソニーＧ", "ソニーグループ", 1);
        AddIssue(3, 7203, "トヨタ", "トヨタ自動車", 1);
        MainState.MeigaraIndex = 2;
        Settings.MemoFontSize = 10;
    }
    // Memo files are looked up in the program folder, so the answer says nothing about a memo
    // written under another DataDir.
    bool Exists(const char* name) const { return std::filesystem::exists(Program() / name); }

    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scopedWindow_{&window_};
};

TEST_F(MemoDialogsTest, StoringAMemoWritesOrDeletesItsFileAndSetsTheFlag) {
    EXPECT_TRUE(StoreMemo(2, {"一行目", "", "三行目"}));
    // The blank middle line is dropped and each remaining line ends with CR LF.
    EXPECT_EQ(ReadFile("6758.MEM"), "一行目\r\n三行目\r\n");
    EXPECT_EQ(MeigaraList->Rec[2].HasMemo, 1);
    EXPECT_TRUE(MainState.ListsChanged);

    EXPECT_TRUE(StoreMemo(2, {"", ""}));  // emptied
    EXPECT_FALSE(Exists("6758.MEM"));
    EXPECT_EQ(MeigaraList->Rec[2].HasMemo, 0);
    EXPECT_TRUE(StoreMemo(3, {}));  // nothing there: no file is made
    EXPECT_FALSE(Exists("7203.MEM"));

    // The folder is never created, so the file cannot be opened. HasMemo is preset to 1 to make
    // visible that a failed store clears it, returns false and shows one message.
    Settings.DataDir = PathText(Program() / "missing");
    MeigaraList->Rec[2].HasMemo = 1;
    EXPECT_FALSE(StoreMemo(2, {"memo"}));
    EXPECT_EQ(MeigaraList->Rec[2].HasMemo, 0);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"MEMOをファイルへ出力出来ません。"});
}

TEST_F(MemoDialogsTest, TheMemoDialogEditsTheShownIssuesMemoAndShowsTheChartAgain) {
    WriteFile("6758.MEM", "前の行\r\n");
    Open<TMemoForm>("TMemoForm", [](TMemoForm& form) {
        EXPECT_EQ(form.windowTitle(), Q("メモ入力"));
        EXPECT_EQ(form.Memo->toPlainText(), Q("前の行"));
        EXPECT_EQ(form.Memo->font().pointSize(), 10);
        // The editor separates lines with LF alone; the file must come out with CR LF.
        form.Memo->setPlainText(Q("新しい行\n二行目"));
        form.OKBit->click();
    });
    EXPECT_EQ(ReadFile("6758.MEM"), "新しい行\r\n二行目\r\n");
    EXPECT_EQ(MeigaraList->Rec[2].HasMemo, 1);

    // The chart's memo box opens it the same way, and the chart is shown afterwards.
    window_.Clear();
    // Replaces the modal loop: the dialog is shown, emptied and confirmed by code, and its result
    // is handed back as if a user had closed it. An empty memo deletes the file.
    TScopedDialogRunners runners(
        [](QDialog& dialog) {
            dialog.show();
            if (auto* form = dynamic_cast<TMemoForm*>(&dialog)) {
                form->Memo->clear();
                form->OKBit->click();
            }
            return dialog.result();
        },
        {});
    OpenMemoForm();
    EXPECT_FALSE(Exists("6758.MEM"));
    EXPECT_EQ(MeigaraList->Rec[2].HasMemo, 0);
    EXPECT_EQ(window_.Calls, std::vector<std::string>{"ShowMeigaraChart"});
}

TEST_F(MemoDialogsTest, EqualColoursShowGreyTextAndBothSettingsKeepTheChoice) {
    // The two colours start out different, so the text is first drawn in its real colour.
    SetSettingColor(ciChartMemoStr, clBlack);
    SetSettingColor(97, clWhite);
    TMemoForm form;
    form.show();
    TColor chosen = 0x336699;
    // Tells the dialogs apart by type: the colour picker gets the chosen colour in its opened
    // cell, the font dialog gets 14 points, and everything else is rejected. Both colour buttons
    // therefore pick the same colour.
    TScopedDialogRunners runners(
        [&chosen](QDialog& dialog) {
            if (auto* picker = dynamic_cast<TColorPickerForm*>(&dialog)) {
                picker->Model.CellColors[OpenedCell] = chosen;
                return int(QDialog::Accepted);
            }
            if (auto* fonts = dynamic_cast<QFontDialog*>(&dialog)) {
                QFont font = fonts->currentFont();
                font.setPointSize(14);
                fonts->setCurrentFont(font);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        },
        {});
    form.bkColorBtn->click();
    EXPECT_EQ(form.Memo->palette().color(QPalette::Base), TColorToQColor(chosen));
    // Only the background has changed so far; black on the new colour is readable and stays.
    EXPECT_EQ(form.Memo->palette().color(QPalette::Text), TColorToQColor(clBlack));
    form.FontColorBtn->click();
    EXPECT_EQ(GetSettingColor(ciChartMemoStr), chosen);
    EXPECT_EQ(GetSettingColor(97), chosen);
    // With text and background both 0x336699 the memo would be unreadable, so it is drawn in grey.
    // The setting and the sample label keep the colour really chosen.
    EXPECT_EQ(form.Memo->palette().color(QPalette::Text), TColorToQColor(clGray));
    EXPECT_EQ(form.FontColorLabel->palette().color(QPalette::WindowText), TColorToQColor(chosen));
    form.FontSizeBtn->click();
    EXPECT_EQ(Settings.MemoFontSize, 14);
}

TEST_F(MemoDialogsTest, TheGridShowsThreeLinesAndWritesOnlyEditedRowsKeepingLaterLines) {
    WriteFile("1301.MEM", "一\r\n二\r\n三\r\n四\r\n五\r\n");
    WriteFile("6758.MEM", "消す\r\n");
    // Starts with two rows on purpose; filling must enlarge the grid to one heading row plus one
    // row per issue slot.
    TTextGrid grid(EditMemoGridCols, 2);
    FillEditMemoGrid(grid);
    ASSERT_EQ(grid.RowCount(), MaxMeigaraCount + 1);
    // At and Cell take the column first, then the row. Row 1 is issue 1; columns 0 to 3 identify
    // the issue and 4 to 6 hold the first three memo lines.
    EXPECT_EQ(grid.At(0, 1), "     1");
    EXPECT_EQ(grid.At(1, 1), "  " + GetSijoShortName(1));
    EXPECT_EQ(grid.At(2, 1), "  1301");
    EXPECT_EQ(grid.At(3, 1), " 見本水産");
    EXPECT_EQ(grid.At(4, 1), "一");
    EXPECT_EQ(grid.At(6, 1), "三");
    EXPECT_EQ(grid.At(0, 4), "");
    EXPECT_EQ(FindEditMemoRow(grid, "7203"), 3);
    // Row 0 is the heading, so it can serve as the result for an unknown code.
    EXPECT_EQ(FindEditMemoRow(grid, "9999"), 0);

    // Row 1 changes one line of a five-line memo: lines four and five are not in the grid and must
    // survive from the file. Row 2 loses its only line, so its file goes.
    grid.Cell(4, 1) = "いち";
    grid.Cell(4, 2).clear();
    EXPECT_TRUE(SaveEditMemoGrid(grid));
    EXPECT_EQ(ReadFile("1301.MEM"), "いち\r\n二\r\n三\r\n四\r\n五\r\n");
    EXPECT_EQ(MeigaraList->Rec[1].HasMemo, 1);
    EXPECT_FALSE(Exists("6758.MEM"));
    EXPECT_EQ(MeigaraList->Rec[2].HasMemo, 0);
    EXPECT_FALSE(Exists("7203.MEM"));  // an issue without memo gets no file
}

TEST_F(MemoDialogsTest, TheAllIssueDialogJumpsToACodeAndWritesOnOk) {
    WriteFile("7203.MEM", "古い\r\n");
    Open<TEditMemoForm>("TEditMemoForm", [](TEditMemoForm& form) {
        EXPECT_EQ(form.windowTitle(), Q("メモの全銘柄編集"));
        // The view's model leaves out the heading row, so its rows are one lower than grid rows:
        // 7203 is issue 3 but model row 2.
        EXPECT_EQ(form.MemoGrid->model()->rowCount(), MaxMeigaraCount);
        EXPECT_EQ(form.MemoGrid->model()->headerData(4, Qt::Horizontal).toString(), Q("１ 行 目"));
        form.Code->setText(QStringLiteral("7203"));
        form.CodeChange();
        EXPECT_EQ(form.MemoGrid->currentIndex().row(), 2);
        // Column 5 is the second memo line and accepts text, while column 3, the name, refuses it.
        form.MemoGrid->model()->setData(form.MemoGrid->model()->index(2, 5), Q("追加"));
        EXPECT_FALSE(form.MemoGrid->model()->setData(form.MemoGrid->model()->index(2, 3), Q("x")));
        form.BitBtn1->click();
    });
    EXPECT_EQ(ReadFile("7203.MEM"), "古い\r\n追加\r\n");
    EXPECT_EQ(MeigaraList->Rec[3].HasMemo, 1);
    // Pressing OK saves the edited row without creating files for issues that have no memo.
    EXPECT_FALSE(Exists("1301.MEM"));
}

}  // namespace
